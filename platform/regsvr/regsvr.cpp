// regsvr [/u] [/s] <server library>...
// Registers (or with /u unregisters) in-process servers in the registry named
// by TARNEL_REGISTRY. Loading the named library is the tool's job: it is run by
// the build and by installers on the suite's own libraries.

#include "ComRuntime.h"

#include <QFileInfo>
#include <QString>

#include <cstdio>
#include <cstring>
#include <dlfcn.h>

int main(int argc, char** argv)
{
    bool unregister = false;
    bool silent = false;
    int failures = 0;
    int libraries = 0;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "/u") == 0 || std::strcmp(argv[i], "-u") == 0) {
            unregister = true;
            continue;
        }
        if (std::strcmp(argv[i], "/s") == 0 || std::strcmp(argv[i], "-s") == 0) {
            silent = true;
            continue;
        }
        ++libraries;
        const QString path = QFileInfo(QString::fromLocal8Bit(argv[i])).absoluteFilePath();
        void* handle = dlopen(path.toLocal8Bit().constData(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            std::fprintf(stderr, "regsvr: cannot load %s: %s\n", argv[i], dlerror());
            ++failures;
            continue;
        }
        const char* entry = unregister ? "DllUnregisterServer" : "DllRegisterServer";
        auto fn = reinterpret_cast<PFN_DllRegisterServer>(dlsym(handle, entry));
        if (!fn) {
            std::fprintf(stderr, "regsvr: %s has no %s\n", argv[i], entry);
            ++failures;
        } else {
            const HRESULT hr = fn();
            if (FAILED(hr)) {
                std::fprintf(stderr, "regsvr: %s of %s failed: 0x%08X\n", entry, argv[i], static_cast<unsigned>(hr));
                ++failures;
            } else if (!silent) {
                std::printf("regsvr: %s of %s succeeded\n", entry, argv[i]);
            }
        }
        dlclose(handle);
    }
    if (libraries == 0) {
        std::fprintf(stderr, "usage: regsvr [/u] [/s] <server library>...\n");
        return 2;
    }
    return failures ? 1 : 0;
}
