// The result block that a started program leaves behind. The first byte picks the item type and
// the second the number of sub-lights; the rest is the block, of any length.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/sharedecode.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    static const wchar_t* const kTypes[] = {L"tHDD", L"tCOM", L"tMEMORY", L"tEXT"};
    const std::wstring type = kTypes[data[0] % 4];
    const int lightCount = static_cast<int8_t>(data[1]);
    int lights[kMaxLights] = {};
    ShareDecodeResult r = DecodeShareBlock(data + 2, size - 2, type, lightCount, lights);
    if (r.state != ITEM_BREAK && r.state != ITEM_PASS && r.state != ITEM_FAIL) __builtin_trap();
    (void)FormatShareBytes(data + 2, size - 2);
    return 0;
}
