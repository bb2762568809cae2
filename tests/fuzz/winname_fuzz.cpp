// Registry texts of an installed Windows, as its hive files hold them. The first byte picks the
// value type; the rest are the value's bytes, decoded and then used as the names and numbers
// are.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/winname.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const uint32_t type = data[0] % 8;
    std::wstring text;
    const bool isText = DecodeRegistryText(data + 1, size - 1, type, &text);
    if (isText != (type == kRegistryTextType || type == kRegistryExpandTextType)) __builtin_trap();
    if (text.size() > (size - 1) / 2) __builtin_trap();
    if (text.find(L'\0') != std::wstring::npos) __builtin_trap();

    LeadingDecimal(text);
    // The correction changes "10" into "11" in place and nothing else.
    const std::wstring corrected = ReplaceWindows10Words(text);
    if (corrected.size() != text.size()) __builtin_trap();
    for (size_t i = 0; i < text.size(); ++i)
        if (corrected[i] != text[i] && !(text[i] == L'0' && corrected[i] == L'1')) __builtin_trap();
    if (ReplaceWindows10Words(corrected) != corrected) __builtin_trap();

    WindowsVersionFacts facts;
    facts.major = 10;
    facts.build = 22631;
    facts.productName = text;
    facts.displayVersion = text;
    if (MakeWindowsName(facts).size() < text.size()) __builtin_trap();
    MakeInstalledWindowsName(text, text, static_cast<wchar_t>(L'C' + data[0] % 21));
    return 0;
}
