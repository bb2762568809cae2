#include "common/profile.h"

CString ReadProfileString(const CString& file, LPCWSTR section, LPCWSTR key, LPCWSTR def, DWORD maxChars) {
    CString value;
    DWORD n = ::GetPrivateProfileStringW(section, key, def, value.GetBufferSetLength(static_cast<int>(maxChars) + 1),
                                         maxChars + 1, file);
    value.ReleaseBuffer(static_cast<int>(n));
    return value;
}

int ReadProfileInt(const CString& file, LPCWSTR section, LPCWSTR key, int def) {
    return static_cast<int>(::GetPrivateProfileIntW(section, key, def, file));
}
