// File names made from outside texts. The first byte picks the extension that the caller appends;
// the rest is the text as UTF-16LE code units.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/safename.h"

namespace {

// A high surrogate needs a low one right after it, and a low surrogate alone is lone: D800 DC00
// passes as a pair, while DC00 D800 fails on its first unit.
bool HasLoneSurrogate(const std::wstring& s) {
    for (size_t i = 0; i < s.size(); ++i) {
        const uint32_t c = static_cast<uint32_t>(s[i]);
        if (c >= 0xD800 && c <= 0xDBFF) {
            if (i + 1 < s.size() && static_cast<uint32_t>(s[i + 1]) >= 0xDC00 && static_cast<uint32_t>(s[i + 1]) <= 0xDFFF)
                ++i;
            else
                return true;
        } else if (c >= 0xDC00 && c <= 0xDFFF) {
            return true;
        }
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    std::wstring ext;
    switch (data[0] % 6) {
        case 0: break;
        case 1: ext = L"csv"; break;
        case 2: ext = L"txt"; break;
        case 3: ext = L"detail"; break;
        // An extension that leaves little or no room.
        case 4: ext = std::wstring(data[0] / 6 + 215, L'e'); break;
        default: ext = L"AUX"; break;
    }
    std::wstring text;
    // Byte pairs are read as little-endian units; an odd last byte is dropped.
    for (size_t i = 1; i + 1 < size; i += 2) text += static_cast<wchar_t>(data[i] | (data[i + 1] << 8));

    const std::wstring name = SafeFileName(text, ext);
    const std::wstring full = ext.empty() ? name : name + L"." + ext;
    const size_t extUnits = ext.empty() ? 0 : ext.size() + 1;
    // If the extension alone fits, the whole name must fit; if it does not, the name must be
    // empty.
    if (extUnits < kMaxFileNameUnits && Utf16Length(full) > kMaxFileNameUnits) __builtin_trap();
    if (extUnits >= kMaxFileNameUnits && !name.empty()) __builtin_trap();
    if (IsDeviceFileName(full)) __builtin_trap();
    for (wchar_t c : name)
        if (static_cast<uint32_t>(c) < 0x20 || std::wstring(L"\\/:*?\"<>|").find(c) != std::wstring::npos)
            __builtin_trap();
    // SafeFileName may leave lone surrogates only when character replacement already left them.
    if (!HasLoneSurrogate(ReplaceFileNameCharacters(text)) && HasLoneSurrogate(name)) __builtin_trap();
    // Making a name safe a second time must change nothing.
    if (SafeFileName(name, ext) != name) __builtin_trap();
    return 0;
}
