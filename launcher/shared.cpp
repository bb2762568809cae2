/*
 * Win32 helpers for the launcher's windows. DebugLog appends only after some call has set
 * g_DebugLogOn, writing into the folder that GetAppDirectory finds once and caches. The clipboard,
 * key, PATH and device-property helpers each wrap one system call sequence with size and failure
 * handling. ComputeDpiScale holds the scaling rule as plain arithmetic; DpiScaled::CalcDpiScale
 * feeds it screen metrics once per object, and DrawBackgroundPicture tries GDI+ before falling
 * back to StretchBlt.
 */
#include "shared.h"

#include <shlwapi.h>
#include <objidl.h>
#include <gdiplus.h>

#include <vector>

#include "fw/file.h"
#include "fw/image.h"

int g_DebugLogOn = 0;

void DebugLog(const CString& text, int enable) {
    // An enable of 1 turns the log on for the rest of the process; with any other value the call
    // is dropped unless an earlier call turned it on.
    if (enable == 1) g_DebugLogOn = 1;
    else if (g_DebugLogOn != 1) return;

    CStdioFile file;
    // modeCreate with modeNoTruncate creates the file when it is missing and keeps its contents
    // otherwise; if the open fails, the line is silently dropped.
    if (!file.Open(GetAppDirectory() + L"hvrlog1.txt",
                   CFile::modeCreate | CFile::modeNoTruncate | CFile::modeReadWrite | CFile::shareDenyNone | CFile::typeText))
        return;
    file.SeekToEnd();
    SYSTEMTIME t;
    ::GetLocalTime(&t);
    CString line;
    line.Format(L"%04d/%02d/%02d %02d:%02d:%02d  %s\n", t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond, text);
    file.WriteString(line);
    file.Close();
}

void MakeSafeFileName(CString& text) {
    static const struct {
        wchar_t from;
        wchar_t to;
    } kTable[] = {
        {L'\\', L'\xFFE5'}, {L'/', L'\xFF0F'}, {L':', L'\xFF1A'}, {L'*', L'\xFF0A'}, {L'?', L'\xFF1F'},
        {L'"', L'\x201D'},  {L'<', L'\xFF1C'}, {L'>', L'\xFF1E'}, {L'|', L'\xFF5C'},
    };
    // Each reserved character becomes the wide character paired with it in kTable; control
    // characters below 0x20 become underscores afterwards.
    for (const auto& row : kTable) text.Replace(row.from, row.to);
    // Firmware and device texts reach file names and command lines: no control characters.
    for (int i = 0; i < text.GetLength(); ++i)
        if (text[i] < 0x20) text.SetAt(i, L'_');
}

const CString& GetAppDirectory() {
    static CString cache;
    // An empty cache means "not found yet", so a failed lookup is retried on the next call.
    if (!cache.IsEmpty()) return cache;
    std::vector<wchar_t> path(MAX_PATH);
    for (;;) {
        DWORD n = ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (n == 0) return cache;
        // A result equal to the buffer size means the path was cut off. The buffer doubles (260,
        // 520, ...) until the path fits or the size reaches 32768.
        if (n < path.size()) break;
        if (path.size() >= 32768) return cache;
        path.resize(path.size() * 2);
    }
    CString full(path.data());
    int slash = full.ReverseFind(L'\\');
    int slash2 = full.ReverseFind(L'/');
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
    // Only the first language/code-page pair is used.
    if (!::VerQueryValueW(buffer.data(), L"\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translation), &length) ||
        !translation || length < sizeof(Translation))
        return 1;
    CString key;
    // For example, language 0x0409 and code page 0x04B0 give \StringFileInfo\040904b0\FileVersion.
    key.Format(L"\\StringFileInfo\\%04x%04x\\%s", translation->language, translation->codePage, L"FileVersion");
    wchar_t* value = nullptr;
    length = 0;
    // wcsnlen bounds the copy by the returned length; when the FileVersion string is missing, out
    // is emptied.
    if (::VerQueryValueW(buffer.data(), key, reinterpret_cast<void**>(&value), &length) && value && length > 0)
        out = CString(value, static_cast<int>(wcsnlen(value, length)));
    else
        out.Empty();
    return 1;
}

int SplitString(CStringArray& array, const CString& text, const CString& delimiters) {
    int start = 0;
    CString token = text.Tokenize(delimiters, start);
    int count = 0;
    // Tokenize skips runs of delimiters and returns empty at the end, so "a; b;;c" with ";" yields
    // a, b and c with a count of 3. A token of only spaces is trimmed to empty but still added.
    while (!token.IsEmpty()) {
        token.Trim();
        array.Add(token);
        ++count;
        token = text.Tokenize(delimiters, start);
    }
    return count;
}

namespace {
// "C:\..." or "\\server\share...": a folder that does not depend on the current drive or folder.
bool IsFullyQualified(const CString& path) {
    // The separator after the colon is required, so drive-relative forms such as C:foo are
    // rejected.
    if (path.GetLength() >= 3 && iswalpha(path[0]) && path[1] == L':' && (path[2] == L'\\' || path[2] == L'/')) return true;
    // In the UNC form, exactly two leading backslashes are accepted.
    return path.GetLength() >= 3 && path[0] == L'\\' && path[1] == L'\\' && path[2] != L'\\';
}
}  // namespace

bool FindFileOnPath(const CString& file, CString& out) {
    DWORD n = ::GetEnvironmentVariableW(L"path", nullptr, 0);
    CString value;
    if (n > 0) {
        // The first call returns the size including the NUL, and the second returns the characters
        // copied without it. If the variable grew in between (got >= n), the value is released as
        // empty and nothing is found.
        DWORD got = ::GetEnvironmentVariableW(L"path", value.GetBufferSetLength(static_cast<int>(n)), n);
        value.ReleaseBuffer(got < n ? static_cast<int>(got) : 0);
    }
    // Every element, including the last one and empty ones; empty and relative ones are
    // skipped, so a file planted in the current folder is never picked up.
    int from = 0;
    for (;;) {
        int semi = value.Find(L';', from);
        CString element = semi < 0 ? value.Mid(from) : value.Mid(from, semi - from);
        element.Trim();
        // Quotes around an element are stripped before the test.
        if (element.GetLength() >= 2 && element[0] == L'"' && element[element.GetLength() - 1] == L'"')
            element = element.Mid(1, element.GetLength() - 2);
        if (IsFullyQualified(element)) {
            if (element[element.GetLength() - 1] != L'\\') element += L'\\';
            CString candidate = element + file;
            if (::PathFileExistsW(candidate)) {
                out = candidate;
                return true;
            }
        }
        if (semi < 0) break;
        from = semi + 1;
    }
    return false;
}

bool CopyToClipboard(const CString& text, HWND owner) {
    if (!::OpenClipboard(owner)) return false;
    bool placed = false;
    ::EmptyClipboard();
    // The size covers the terminating NUL, which memcpy copies along with the text.
    SIZE_T bytes = (static_cast<SIZE_T>(text.GetLength()) + 1) * sizeof(wchar_t);
    HGLOBAL mem = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, bytes);
    if (mem) {
        void* p = ::GlobalLock(mem);
        if (p) {
            memcpy(p, text.GetString(), bytes);
            ::GlobalUnlock(mem);
            // After a successful SetClipboardData the memory belongs to the clipboard.
            placed = ::SetClipboardData(CF_UNICODETEXT, mem) != nullptr;
        }
        // The block is freed only when the clipboard did not take it; CloseClipboard runs on every
        // path after a successful open.
        if (!placed) ::GlobalFree(mem);
    }
    ::CloseClipboard();
    return placed;
}

void SendKeyInput(WORD vk, int keepDown) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = vk;
    input.ki.wScan = static_cast<WORD>(::MapVirtualKeyW(vk, MAPVK_VK_TO_VSC));
    // The extended-key flag is set on both the press and the release.
    input.ki.dwFlags = KEYEVENTF_EXTENDEDKEY;
    input.ki.time = 0;
    input.ki.dwExtraInfo = static_cast<ULONG_PTR>(::GetMessageExtraInfo());
    ::SendInput(1, &input, sizeof(INPUT));
    // With keepDown non-zero, the key stays down until the caller sends a release.
    if (keepDown == 0) {
        input.ki.dwFlags = KEYEVENTF_EXTENDEDKEY | KEYEVENTF_KEYUP;
        ::SendInput(1, &input, sizeof(INPUT));
    }
}

bool GetDeviceRegistryString(HDEVINFO set, SP_DEVINFO_DATA* device, DWORD property, CString* out) {
    if (!out) return false;
    out->Empty();
    DWORD type = 0;
    DWORD size = 0;
    // The probe without a buffer succeeds only when no buffer is needed, which counts as
    // unavailable; otherwise it reports the needed size.
    if (::SetupDiGetDeviceRegistryPropertyW(set, device, property, &type, nullptr, 0, &size)) return false;
    std::vector<BYTE> buffer;
    bool ok = false;
    // The size may change between calls; a few rounds are enough for any real property.
    for (int round = 0; round < 4 && ::GetLastError() == ERROR_INSUFFICIENT_BUFFER; ++round) {
        // One extra zeroed wide character beyond the reported size keeps wcsnlen inside the
        // buffer.
        buffer.assign(size + sizeof(wchar_t), 0);
        DWORD got = 0;
        if (::SetupDiGetDeviceRegistryPropertyW(set, device, property, &type, buffer.data(), size, &got)) {
            ok = true;
            size = got < size ? got : size;
            break;
        }
    }
    if (!ok) return false;
    // For a multi-string, wcsnlen stops at the first NUL and so gives the first string; other
    // value types return true with out empty.
    if (type == REG_SZ || type == REG_EXPAND_SZ || type == REG_MULTI_SZ) {
        // Registry strings need not end in NUL: never read past the returned size.
        const wchar_t* text = reinterpret_cast<const wchar_t*>(buffer.data());
        size_t chars = size / sizeof(wchar_t);
        *out = CString(text, static_cast<int>(wcsnlen(text, chars)));
    }
    return true;
}

DpiScaleResult ComputeDpiScale(int mode, int horzRes, int logPixelsX, int logPixelsY) {
    DpiScaleResult r;
    // In modes 1 and 2, small screens scale by width against 1000 design units: 800 pixels gives
    // 0.8, and 500 would give 0.5, raised to the floor of 0.6. Otherwise the factors are DPI over
    // 96, so 144 DPI gives 1.5.
    if (horzRes < 900 && (mode == 1 || mode == 2)) {
        r.x = r.y = horzRes / 1000.0;
        if (r.x < 0.6) r.x = r.y = 0.6;
    } else {
        r.x = logPixelsX / 96.0;
        r.y = logPixelsY / 96.0;
    }
    // Mode 2 doubles the factors when the screen is still wider than 2600 design units. 3840
    // pixels at 96 DPI gives 3840 and a multiplier of 2 (factor 2.0); at 144 DPI it gives 2560 and
    // stays 1. The r.x check avoids dividing by zero.
    if (mode == 2 && r.x > 0.0 && horzRes / r.x > 2600.0) r.multiplier = 2;
    r.x *= r.multiplier;
    r.y *= r.multiplier;
    return r;
}

void DpiScaled::CalcDpiScale(int mode) {
    // A non-zero m_scaleX marks the factors as already computed.
    if (m_scaleX != 0.0) return;
    HDC dc = ::GetDC(nullptr);
    DpiScaleResult r = ComputeDpiScale(mode, ::GetDeviceCaps(dc, HORZRES), ::GetDeviceCaps(dc, LOGPIXELSX),
                                       ::GetDeviceCaps(dc, LOGPIXELSY));
    ::ReleaseDC(nullptr, dc);
    m_scaleX = r.x;
    m_scaleY = r.y;
    m_scaleMultiplier = r.multiplier;
}

void DrawBackgroundPicture(CDC& dc, CBitmap& picture, const CRect& to, bool smooth, int stretchMode) {
    BITMAP bm{};
    if (!picture.m_hObject || !picture.GetBitmap(&bm)) return;
    if (smooth && fw::EnsureGdiplus()) {
        Gdiplus::GpBitmap* image = nullptr;
        Gdiplus::GpGraphics* graphics = nullptr;
        bool drawn = false;
        // Both GDI+ objects are released whether or not drawing worked, and any failure falls
        // through to the GDI path.
        if (Gdiplus::DllExports::GdipCreateBitmapFromHBITMAP(picture, nullptr, &image) == Gdiplus::Ok &&
            Gdiplus::DllExports::GdipCreateFromHDC(dc, &graphics) == Gdiplus::Ok) {
            Gdiplus::DllExports::GdipSetInterpolationMode(graphics, Gdiplus::InterpolationModeHighQualityBicubic);
            drawn = Gdiplus::DllExports::GdipDrawImageRectI(graphics, image, to.left, to.top, to.Width(), to.Height()) ==
                    Gdiplus::Ok;
        }
        if (graphics) Gdiplus::DllExports::GdipDeleteGraphics(graphics);
        if (image) Gdiplus::DllExports::GdipDisposeImage(image);
        if (drawn) return;
    }
    CDC mem;
    mem.CreateCompatibleDC(&dc);
    CBitmap* old = mem.SelectObject(&picture);
    dc.SetStretchBltMode(stretchMode);
    ::SetBrushOrgEx(dc, 0, 0, nullptr);
    dc.StretchBlt(to.left, to.top, to.Width(), to.Height(), &mem, 0, 0, bm.bmWidth, bm.bmHeight, SRCCOPY);
    // The previous bitmap is selected back, so the memory DC no longer holds the picture when it
    // is destroyed.
    mem.SelectObject(old);
}
