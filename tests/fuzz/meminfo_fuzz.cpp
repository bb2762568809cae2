// The memory tester's inputs from outside: the raw SMBIOS table (module list), the registry's
// paging-file text and the manufacturer text of a module. The first byte picks the decoder.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/meminfo_decode.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const uint8_t* rest = data + 1;
    const size_t restSize = size - 1;
    switch (data[0] % 3) {
    case 0: {
        std::string text;
        (void)ListMemoryModules(rest, restSize, text);
        break;
    }
    case 1:
        (void)PagingFilesMaxMB(reinterpret_cast<const char*>(rest), restSize);
        break;
    default:
        (void)LookupJedecVendor(std::string(reinterpret_cast<const char*>(rest), restSize));
        break;
    }
    return 0;
}
