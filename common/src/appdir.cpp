/*
 * Finds the folder of the running executable once and keeps it, and reads the FileVersion string
 * of the executable's own version resource through the first entry of its translation table.
 */
#include "common/appdir.h"

#include <windows.h>
#include <vector>

const CString& GetAppDirectory() {
    static CString cache;
    // An empty cache is not kept as a result: a failed lookup is tried again on the next call.
    if (!cache.IsEmpty()) return cache;
    std::vector<wchar_t> path(MAX_PATH);
    for (;;) {
        DWORD n = ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (n == 0) return cache;
        // A return equal to the buffer size means the path was cut off, so the buffer doubles from
        // MAX_PATH (260, 520, 1040 ...) and gives up once it has reached 32768 characters.
        if (n < path.size()) break;
        if (path.size() >= 32768) return cache;
        path.resize(path.size() * 2);
    }
    CString full(path.data());
    int slash = full.ReverseFind(L'\\');
    int slash2 = full.ReverseFind(L'/');
    // Both separators count and the later one wins, so "C:\a/b.exe" gives "C:\a/".
    if (slash2 > slash) slash = slash2;
    if (slash < 0) return cache;
    cache = full.Left(slash + 1);
    return cache;
}

int GetModuleFileVersion(CString& out) {
    wchar_t path[MAX_PATH] = {};
    if (!::GetModuleFileNameW(nullptr, path, MAX_PATH)) return 1;
    DWORD handle = 0;
    DWORD size = ::GetFileVersionInfoSizeW(path, &handle);
    if (size == 0) return 1;
    std::vector<BYTE> buffer(size + 1);
    if (!::GetFileVersionInfoW(path, 0, size, buffer.data())) return 1;

    struct Translation {
        WORD language;
        WORD codePage;
    };
    Translation* translation = nullptr;
    UINT length = 0;
    // Only the first language and code-page pair of the table is used.
    if (!::VerQueryValueW(buffer.data(), L"\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translation), &length) ||
        !translation || length < sizeof(Translation))
        return 1;
    CString key;
    // Language 0x0411 with code page 0x04b0 gives the key \StringFileInfo\041104b0\FileVersion.
    key.Format(L"\\StringFileInfo\\%04x%04x\\%s", translation->language, translation->codePage, L"FileVersion");
    wchar_t* value = nullptr;
    length = 0;
    // wcsnlen keeps the copy within length characters even when the value has no closing NUL; a
    // missing FileVersion empties out.
    if (::VerQueryValueW(buffer.data(), key, reinterpret_cast<void**>(&value), &length) && value && length > 0)
        out = CString(value, static_cast<int>(wcsnlen(value, length)));
    else
        out.Empty();
    return 1;
}
