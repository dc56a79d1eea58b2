// Creates the address server through the registry, as the main program does,
// and prints its adapter list, one line per entry:
//   <position> TAB <name> TAB <address> TAB <hardware address> TAB <mask>
// after a first line "count <n>". Exit code 1 when the server is not made.
#include "ComRuntime.h"
#include "KXInterfaces.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (FAILED(CoInitialize(nullptr)))
        return 1;
    int result = 1;
    {
        KXComPtr<IIPAdrsAssign> server;
        if (SUCCEEDED(CoCreateInstance(CLSID_CAutoAssigner, nullptr, CLSCTX_INPROC_SERVER, IID_IIPAdrsAssign,
                                       server.putVoid()))) {
            LONG count = 0;
            server->GetAdapterCount(&count);
            std::printf("count %ld\n", long(count));
            for (LONG i = 0; i < count; ++i) {
                server->SelectAdapter(i);
                LONG selected = -1;
                char16_t name[ipAdapterNameBytes / 2] = {};
                DWORD ip = 0;
                BYTE mac[ipAdapterMacBytes] = {};
                DWORD mask = 0;
                server->GetAdapterInfo(&selected, name, &ip, mac, &mask);
                std::printf("%ld\t%s\t%08X\t%02X%02X%02X%02X%02X%02X\t%08X\n", long(selected),
                            QString::fromUtf16(name).toLocal8Bit().constData(), unsigned(ip), mac[0], mac[1], mac[2],
                            mac[3], mac[4], mac[5], unsigned(mask));
            }
            result = 0;
        }
    }
    CoUninitialize();
    return result;
}
