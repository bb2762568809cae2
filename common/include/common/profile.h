// Reading of the suite's settings files (INI) through the profile functions.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "fw/strings.h"

// Text of any length up to maxChars; def when the key is missing.
CString ReadProfileString(const CString& file, LPCWSTR section, LPCWSTR key, LPCWSTR def, DWORD maxChars = 2014);
int ReadProfileInt(const CString& file, LPCWSTR section, LPCWSTR key, int def);

// A settings file read a section at a time, for a reader of many keys: the first key asked of a
// section fetches the whole section (one access to the file) and its keys are answered from memory
// as ReadProfileString and ReadProfileInt answer them (names trimmed and matched without regard to
// case, the first of equal names). A value or default that the profile functions would treat in a
// way of their own (quotes around it, cut to fit, trailing blanks of a default, a number that is
// not plain decimal) is read by them after all, so that every answer is theirs. The file is read as
// it is when a section is first asked for; what changes later is not seen.
class ProfileReader {
public:
    explicit ProfileReader(const CString& file) : file_(file) {}
    // Settings may hold a password: what was read is wiped before it is freed.
    ~ProfileReader();
    ProfileReader(const ProfileReader&) = delete;
    ProfileReader& operator=(const ProfileReader&) = delete;
    CString String(LPCWSTR section, LPCWSTR key, LPCWSTR def, DWORD maxChars = 2014);
    int Int(LPCWSTR section, LPCWSTR key, int def);
    const CString& File() const { return file_; }

private:
    struct Entry {
        std::wstring name;
        std::wstring value;
        bool hasValue = false;  // a line without "=" has a name only
    };
    struct Section {
        std::wstring name;
        bool whole = false;  // false: too long to fetch at once, its keys are read one by one
        std::vector<Entry> entries;
    };
    const Section& Fetch(LPCWSTR section);
    // The entry of the key in the section; null when there is none. False when the answer must
    // come from the profile functions themselves.
    bool Find(LPCWSTR section, LPCWSTR key, const Entry*& entry);

    CString file_;
    std::vector<Section> sections_;
};
