#include "core/safename.h"

#include <cstdint>

namespace {

uint32_t Code(wchar_t c) { return static_cast<uint32_t>(c); }
size_t Units(wchar_t c) { return Code(c) > 0xFFFF ? 2 : 1; }
bool IsHighSurrogate(wchar_t c) { return Code(c) >= 0xD800 && Code(c) <= 0xDBFF; }
bool IsLowSurrogate(wchar_t c) { return Code(c) >= 0xDC00 && Code(c) <= 0xDFFF; }

// The longest head of text of at most units code units that does not end inside a pair.
std::wstring Head(const std::wstring& text, size_t units) {
    size_t used = 0, i = 0;
    for (; i < text.size(); ++i) {
        if (used + Units(text[i]) > units) break;
        used += Units(text[i]);
    }
    if (i > 0 && i < text.size() && IsHighSurrogate(text[i - 1]) && IsLowSurrogate(text[i])) --i;
    return text.substr(0, i);
}

wchar_t AsciiUpper(wchar_t c) { return (c >= L'a' && c <= L'z') ? static_cast<wchar_t>(c - L'a' + L'A') : c; }

}  // namespace

size_t Utf16Length(const std::wstring& text) {
    size_t units = 0;
    for (wchar_t c : text) units += Units(c);
    return units;
}

std::wstring ReplaceFileNameCharacters(std::wstring text) {
    static const struct {
        wchar_t from;
        wchar_t to;
    } kTable[] = {
        {L'\\', L'\xFFE5'}, {L'/', L'\xFF0F'}, {L':', L'\xFF1A'}, {L'*', L'\xFF0A'}, {L'?', L'\xFF1F'},
        {L'"', L'\x201D'},  {L'<', L'\xFF1C'}, {L'>', L'\xFF1E'}, {L'|', L'\xFF5C'},
    };
    for (wchar_t& c : text) {
        for (const auto& row : kTable)
            if (c == row.from) c = row.to;
        // Firmware and device texts reach file names and command lines: no control characters.
        if (Code(c) < 0x20) c = L'_';
    }
    return text;
}

bool IsDeviceFileName(const std::wstring& name) {
    // Windows drops trailing dots and blanks, then looks at the part before the first dot (or
    // stream colon) without its trailing blanks.
    size_t end = name.find_last_not_of(L". ");
    if (end == std::wstring::npos) return false;
    std::wstring base = name.substr(0, end + 1);
    base = base.substr(0, base.find_first_of(L".:"));
    size_t last = base.find_last_not_of(L' ');
    base = last == std::wstring::npos ? std::wstring() : base.substr(0, last + 1);
    for (wchar_t& c : base) c = AsciiUpper(c);

    if (base == L"CON" || base == L"PRN" || base == L"AUX" || base == L"NUL") return true;
    if (base.size() == 4 && (base.compare(0, 3, L"COM") == 0 || base.compare(0, 3, L"LPT") == 0)) {
        wchar_t n = base[3];
        return (n >= L'0' && n <= L'9') || n == L'\x00B9' || n == L'\x00B2' || n == L'\x00B3';
    }
    return false;
}

std::wstring FitFileName(const std::wstring& name, const std::wstring& ext) {
    const size_t extUnits = ext.empty() ? 0 : 1 + Utf16Length(ext);
    if (Utf16Length(name) + extUnits <= kMaxFileNameUnits) return name;
    const size_t room = extUnits < kMaxFileNameUnits ? kMaxFileNameUnits - extUnits : 0;
    size_t dot = name.rfind(L'.');
    if (dot != std::wstring::npos && dot > 0) {
        const std::wstring own = name.substr(dot);
        const size_t ownUnits = Utf16Length(own);
        if (ownUnits < room) return Head(name.substr(0, dot), room - ownUnits) + own;
    }
    return Head(name, room);
}

std::wstring SafeFileName(const std::wstring& text, const std::wstring& ext) {
    std::wstring name = FitFileName(ReplaceFileNameCharacters(text), ext);
    // A cut can leave a device name behind, so the check follows it. No device name begins with
    // "_", so the renamed name stays a file when it has to be cut once more.
    if (IsDeviceFileName(ext.empty() ? name : name + L"." + ext)) name = FitFileName(L"_" + name, ext);
    return name;
}
