/*
 * Reads INI settings through the profile functions, and ProfileReader keeps whole sections in
 * memory. Fetch loads a section once with GetPrivateProfileSection, growing its buffer until the
 * text fits, and splits it into name and value entries. Find looks a key up there, and String and
 * Int answer from that entry. Values that need the profile functions' own handling are passed on
 * to ReadProfileString or ReadProfileInt. Read buffers and stored entries are zeroed before they
 * are freed.
 */
#include "common/profile.h"

#include <algorithm>

CString ReadProfileString(const CString& file, LPCWSTR section, LPCWSTR key, LPCWSTR def, DWORD maxChars) {
    CString value;
    // The buffer has room for maxChars characters plus the NUL; n is the count copied, so
    // ReleaseBuffer sets the length without scanning.
    DWORD n = ::GetPrivateProfileStringW(section, key, def, value.GetBufferSetLength(static_cast<int>(maxChars) + 1),
                                         maxChars + 1, file);
    value.ReleaseBuffer(static_cast<int>(n));
    return value;
}

int ReadProfileInt(const CString& file, LPCWSTR section, LPCWSTR key, int def) {
    return static_cast<int>(::GetPrivateProfileIntW(section, key, def, file));
}

namespace {

// The blanks the profile functions trim from names and values (the end-of-file mark included).
bool IsProfileSpace(wchar_t ch) { return ch == 0x1A || ::iswspace(ch); }

// A null text trims to an empty string.
std::wstring Trimmed(const wchar_t* text) {
    std::wstring s = text ? text : L"";
    size_t first = 0;
    while (first < s.size() && IsProfileSpace(s[first])) ++first;
    size_t last = s.size();
    while (last > first && IsProfileSpace(s[last - 1])) --last;
    return s.substr(first, last - first);
}

// Case-insensitive ordinal comparison, with no locale rules.
bool SameName(const std::wstring& a, const std::wstring& b) {
    return ::CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(), static_cast<int>(b.size()), TRUE) ==
           CSTR_EQUAL;
}

bool IsQuote(wchar_t ch) { return ch == L'"' || ch == L'\''; }

// Blanks, an optional sign and one to nine decimal digits: a number every reader of the profile
// reads alike, without overflow.
bool IsPlainNumber(const std::wstring& text, int& number) {
    size_t i = 0;
    while (i < text.size() && (text[i] == L' ' || text[i] == L'\t')) ++i;
    bool minus = false;
    if (i < text.size() && (text[i] == L'+' || text[i] == L'-')) minus = text[i++] == L'-';
    const size_t first = i;
    int value = 0;
    for (; i < text.size() && text[i] >= L'0' && text[i] <= L'9'; ++i) value = value * 10 + (text[i] - L'0');
    // Nine digits at most keep the value below 1,000,000,000, so it cannot overflow. Leading
    // blanks pass but trailing ones do not: "+7" gives 7, while "12 " fails.
    if (i == first || i != text.size() || i - first > 9) return false;
    number = minus ? -value : value;
    return true;
}

// The profile functions' limit of one section's text.
const DWORD kMaxSectionChars = 32767;

}  // namespace

namespace {
// Zeroes the characters in place before the string's memory is released.
void Wipe(std::wstring& text) {
    if (!text.empty()) ::SecureZeroMemory(&text[0], text.size() * sizeof(wchar_t));
}
}  // namespace

ProfileReader::~ProfileReader() {
    for (Section& s : sections_) {
        for (Entry& e : s.entries) {
            Wipe(e.name);
            Wipe(e.value);
        }
    }
}

const ProfileReader::Section& ProfileReader::Fetch(LPCWSTR section) {
    // Sections are matched by trimmed names without regard to case, so " Main " and "main" share
    // one fetch.
    const std::wstring name = Trimmed(section);
    for (const Section& s : sections_)
        if (SameName(s.name, name)) return s;

    Section s;
    s.name = name;
    std::vector<wchar_t> buffer(4096);
    for (;;) {
        const DWORD size = static_cast<DWORD>(buffer.size());
        DWORD n = ::GetPrivateProfileSectionW(name.c_str(), buffer.data(), size, file_);
        // A return of size - 2 means the section was cut off; any other count means it fit whole.
        // With 4096 characters, a return of 4094 retries at 16384 and then at 32767.
        if (size < 2 || n != size - 2) {
            s.whole = true;
            // "name=value" strings, each ended by a NUL, the list by another.
            const wchar_t* text = buffer.data();
            for (size_t at = 0; at < n && text[at] != L'\0';) {
                const size_t length = wcsnlen(text + at, n - at);
                // The first "=" splits the line, so "a=b=c" gives name "a" and value "b=c"; a
                // string without "=" becomes a name-only entry.
                const wchar_t* equals = std::find(text + at, text + at + length, L'=');
                s.entries.emplace_back();
                Entry& e = s.entries.back();
                e.name.assign(text + at, equals);
                if (equals != text + at + length) {
                    e.hasValue = true;
                    e.value.assign(equals + 1, text + at + length);
                }
                at += length + 1;
            }
            break;
        }
        ::SecureZeroMemory(buffer.data(), buffer.size() * sizeof(wchar_t));
        if (size >= kMaxSectionChars) break;  // cut off: the keys are read one by one
        buffer.resize(std::min<size_t>(buffer.size() * 4, kMaxSectionChars));
    }
    ::SecureZeroMemory(buffer.data(), buffer.size() * sizeof(wchar_t));
    sections_.push_back(std::move(s));
    // The reference points into sections_, and a later push_back may move it, so it is used only
    // before the next Fetch.
    return sections_.back();
}

bool ProfileReader::Find(LPCWSTR section, LPCWSTR key, const Entry*& entry) {
    entry = nullptr;
    const Section& s = Fetch(section);
    const std::wstring name = Trimmed(key);
    // A name like a comment line is looked up among the comments, which a section leaves out.
    if (!s.whole || name.empty() || name[0] == L';') return false;
    for (const Entry& e : s.entries) {
        if (!SameName(e.name, name)) continue;
        entry = &e;
        // The first matching name wins; a name-only line sends the reading to the profile
        // functions.
        return e.hasValue;
    }
    // A key absent from a whole section gives true with a null entry, so the default answers
    // without touching the file.
    return true;
}

CString ProfileReader::String(LPCWSTR section, LPCWSTR key, LPCWSTR def, DWORD maxChars) {
    const Entry* entry = nullptr;
    if (Find(section, key, entry)) {
        const std::wstring text = entry ? entry->value : std::wstring(def ? def : L"");
        // Quoted text, text longer than maxChars and a default ending in a blank are left to
        // ReadProfileString. A value "abc" is returned as it is; a default "x " is not.
        const bool plain = text.size() <= maxChars && (text.empty() || (!IsQuote(text[0]) && (entry || text.back() != L' ')));
        if (plain) return CString(text);
    }
    return ReadProfileString(file_, section, key, def, maxChars);
}

int ProfileReader::Int(LPCWSTR section, LPCWSTR key, int def) {
    const Entry* entry = nullptr;
    if (Find(section, key, entry)) {
        // A missing key or an empty value gives def without reading the file.
        if (!entry || entry->value.empty()) return def;
        int number = 0;
        // Values such as 0x10 or 12abc are not plain and go to GetPrivateProfileIntW.
        if (IsPlainNumber(entry->value, number)) return number;
    }
    return ReadProfileInt(file_, section, key, def);
}
