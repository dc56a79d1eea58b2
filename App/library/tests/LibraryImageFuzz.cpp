// Random bytes through the library image's reader, as a device may send them.

#include "ComRuntime.h"
#include "LibraryData.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CLibraryData reader;
    if (reader.readImage(data, DWORD(size))) {
        for (int i = 0; i < reader.itemCount(); ++i) {
            BYTE* block = nullptr;
            DWORD length = 0;
            if (reader.copyItemData(i, &block, &length))
                CoTaskMemFree(block);
        }
    }
    return 0;
}
