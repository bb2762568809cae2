#include "common/system.h"

#include <shlwapi.h>
#include <vector>

namespace {
// "C:\..." or "\\server\share...": a folder that does not depend on the current drive or folder.
bool IsFullyQualified(const CString& path) {
    if (path.GetLength() >= 3 && iswalpha(path[0]) && path[1] == L':' && (path[2] == L'\\' || path[2] == L'/')) return true;
    return path.GetLength() >= 3 && path[0] == L'\\' && path[1] == L'\\' && path[2] != L'\\';
}
}  // namespace

bool FindFileOnPath(const CString& file, CString& out) {
    DWORD n = ::GetEnvironmentVariableW(L"path", nullptr, 0);
    CString value;
    if (n > 0) {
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

namespace {
const int kClipboardTries = 20;
const DWORD kClipboardPauseMs = 50;
}  // namespace

bool WaitForBusyClipboard(int failures) {
    if (failures >= kClipboardTries) return false;
    ::Sleep(kClipboardPauseMs);
    return true;
}

bool CopyToClipboard(const CString& text, HWND owner, const ClipboardBusyWait& busy) {
    for (int failures = 0; !::OpenClipboard(owner);)
        if (!busy || !busy(++failures)) return false;
    bool placed = false;
    ::EmptyClipboard();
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
    input.ki.dwFlags = KEYEVENTF_EXTENDEDKEY;
    input.ki.time = 0;
    input.ki.dwExtraInfo = static_cast<ULONG_PTR>(::GetMessageExtraInfo());
    ::SendInput(1, &input, sizeof(INPUT));
    if (keepDown == 0) {
        input.ki.dwFlags = KEYEVENTF_EXTENDEDKEY | KEYEVENTF_KEYUP;
        ::SendInput(1, &input, sizeof(INPUT));
    }
}

bool GetDeviceRegistryString(HDEVINFO set, SP_DEVINFO_DATA* device, DWORD property, CString* out) {
    return FetchDevicePropertyString(
        [&](DWORD* type, BYTE* buffer, DWORD size, DWORD* required) -> DWORD {
            if (::SetupDiGetDeviceRegistryPropertyW(set, device, property, type, buffer, size, required))
                return ERROR_SUCCESS;
            DWORD error = ::GetLastError();
            return error != ERROR_SUCCESS ? error : ERROR_GEN_FAILURE;
        },
        out);
}

bool FetchDevicePropertyString(const DevicePropertyQuery& query, CString* out) {
    if (!out) return false;
    out->Empty();
    const DWORD kMaxBytes = 1u << 20;
    DWORD type = 0;
    DWORD required = 0;
    DWORD error = query(&type, nullptr, 0, &required);
    if (error == ERROR_SUCCESS) return false;
    std::vector<BYTE> buffer;
    DWORD size = 0;
    // The property may grow between two calls: every round takes the size that the last call
    // reported. A device that keeps asking for more, or for an absurd size, gives no text.
    for (int round = 0; round < 8 && error == ERROR_INSUFFICIENT_BUFFER; ++round) {
        if (required == 0 || required > kMaxBytes) return false;
        size = required;
        // Zeroed, with room for a NUL behind the property.
        buffer.assign(size + sizeof(wchar_t), 0);
        required = 0;
        error = query(&type, buffer.data(), size, &required);
    }
    if (error != ERROR_SUCCESS) return false;
    if (type == REG_SZ || type == REG_EXPAND_SZ || type == REG_MULTI_SZ) {
        // Registry strings need not end in NUL: never read past what the call filled.
        DWORD filled = (required != 0 && required < size) ? required : size;
        const wchar_t* text = reinterpret_cast<const wchar_t*>(buffer.data());
        *out = CString(text, static_cast<int>(wcsnlen(text, filled / sizeof(wchar_t))));
    }
    return true;
}
