#include "GpiPorts.h"

namespace {

constexpr LONG kAlertFunction = 6;

} // namespace

GpiOutPorts::GpiOutPorts(int portCount) : GpiPortTable(portCount)
{
    for (int port = 0; port < portCount; ++port) {
        tagKXGPI_OUT record{};
        record.port = DWORD(port);
        record.function = kAlertFunction;
        record.threshold.type = KXPrmType::Int16;
        insertRecord(port, record);
    }
}
