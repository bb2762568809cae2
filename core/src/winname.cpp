/*
 * Builds Windows display names and reads raw registry values. A product name gets its service
 * pack, then a "Windows 10" to "Windows 11" rewrite on NT 10.0 builds above kLastWindows10Build,
 * then its display version. The other functions tag installed systems, parse leading numbers, name
 * ControlSet keys and decode REG text, and none of them shares state.
 */
#include "core/winname.h"

namespace {

bool IsAsciiLetterOrDigit(wchar_t c) {
    return (c >= L'0' && c <= L'9') || (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z');
}

// Windows 11 reports itself as NT 10.0 with builds from 22000 on.
const uint32_t kLastWindows10Build = 20000;

}  // namespace

// A match counts as a word only when no ASCII letter or digit touches it, and only then does its
// last '0' become '1': "Windows 10 Pro" gives "Windows 11 Pro", but "Windows 100" stays. The
// search resumes after each match.
std::wstring ReplaceWindows10Words(const std::wstring& text) {
    static const std::wstring kOld = L"Windows 10";
    std::wstring out;
    size_t from = 0;
    for (;;) {
        size_t at = text.find(kOld, from);
        if (at == std::wstring::npos) break;
        size_t end = at + kOld.size();
        bool word = (at == 0 || !IsAsciiLetterOrDigit(text[at - 1])) &&
                    (end == text.size() || !IsAsciiLetterOrDigit(text[end]));
        out.append(text, from, end - from);
        if (word) out[out.size() - 1] = L'1';
        from = end;
    }
    out.append(text, from, std::wstring::npos);
    return out;
}

std::wstring MakeWindowsName(const WindowsVersionFacts& facts) {
    std::wstring name = facts.productName;
    if (!facts.servicePack.empty()) name += L" " + facts.servicePack;
    if (facts.major == 10 && facts.minor == 0 && facts.build > kLastWindows10Build) name = ReplaceWindows10Words(name);
    if (!facts.displayVersion.empty()) name += L" [" + facts.displayVersion + L"]";
    return name;
}

std::wstring MakeInstalledWindowsName(const std::wstring& name, const std::wstring& releaseId, wchar_t letter) {
    std::wstring out = name;
    if (!releaseId.empty()) out += L" [" + releaseId + L"]";
    // Letter C adds nothing; D gives "name [D:]".
    if (letter != L'C') {
        out += L" [";
        out += letter;
        out += L":]";
    }
    return out;
}

// Only digits at the start count: "19045.1" gives 19045, and an empty text or a leading non-digit
// gives 0. A value past 32 bits returns 0xFFFFFFFF at once, before the 64-bit sum can overflow.
uint32_t LeadingDecimal(const std::wstring& text) {
    uint64_t value = 0;
    for (wchar_t c : text) {
        if (c < L'0' || c > L'9') break;
        value = value * 10 + static_cast<uint64_t>(c - L'0');
        if (value > 0xFFFFFFFFu) return 0xFFFFFFFFu;
    }
    return static_cast<uint32_t>(value);
}

std::wstring ControlSetKeyName(uint32_t current) {
    // Digits overwrite the zeros from the right, so 2 gives ControlSet002 and 15 gives
    // ControlSet015.
    if (current == 0 || current > 999) current = 1;
    std::wstring name = L"ControlSet000";
    for (size_t i = name.size(); current != 0; current /= 10) name[--i] = static_cast<wchar_t>(L'0' + current % 10);
    return name;
}

bool DecodeRegistryText(const uint8_t* data, size_t size, uint32_t type, std::wstring* out) {
    out->clear();
    if (type != kRegistryTextType && type != kRegistryExpandTextType) return false;
    if (!data) return true;
    // Each pair of bytes, low byte first, makes one unit. The first zero unit ends the text, and
    // an odd last byte is ignored.
    for (size_t i = 0; i + 1 < size; i += 2) {
        const wchar_t unit = static_cast<wchar_t>(data[i] | (data[i + 1] << 8));
        if (unit == 0) break;
        out->push_back(unit);
    }
    return true;
}
