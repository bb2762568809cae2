// What the disk tester's run tests share: the result block as the launcher makes it, environment
// variables for one test, and texts in the code pages the report is written in.
#pragma once

#include <windows.h>

#include <string>

namespace platterun_e2e {

// The result block as the launcher creates it: 17 bytes, "QZ" and a NUL at the start.
class ResultBlock {
public:
    ResultBlock() {
        static int counter = 0;
        name = L"QZ_PLATTERUN_E2E_" + std::to_wstring(::GetCurrentProcessId()) + L"_" + std::to_wstring(++counter);
        mapping_ = ::CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 17, name.c_str());
        if (BYTE* view = static_cast<BYTE*>(::MapViewOfFile(mapping_, FILE_MAP_WRITE, 0, 0, 17))) {
            ::ZeroMemory(view, 17);
            view[0] = 'Q';
            view[1] = 'Z';
            ::UnmapViewOfFile(view);
        }
    }
    ~ResultBlock() {
        if (mapping_) ::CloseHandle(mapping_);
    }
    ResultBlock(const ResultBlock&) = delete;
    ResultBlock& operator=(const ResultBlock&) = delete;
    // The 17 bytes as they are now.
    std::string Bytes() const {
        std::string bytes(17, '\0');
        if (BYTE* view = static_cast<BYTE*>(::MapViewOfFile(mapping_, FILE_MAP_READ, 0, 0, 17))) {
            bytes.assign(reinterpret_cast<const char*>(view), 17);
            ::UnmapViewOfFile(view);
        }
        return bytes;
    }
    std::wstring name;

private:
    HANDLE mapping_ = nullptr;
};

// Sets an environment variable of this process (and so of the programs it starts) for a while.
class Environment {
public:
    Environment(const wchar_t* name, const std::wstring& value) : name_(name) {
        wchar_t old[4096];
        DWORD length = ::GetEnvironmentVariableW(name, old, 4096);
        had_ = length > 0 && length < 4096;
        if (had_) old_.assign(old, length);
        ::SetEnvironmentVariableW(name, value.c_str());
    }
    ~Environment() { ::SetEnvironmentVariableW(name_.c_str(), had_ ? old_.c_str() : nullptr); }
    Environment(const Environment&) = delete;
    Environment& operator=(const Environment&) = delete;

private:
    std::wstring name_;
    bool had_ = false;
    std::wstring old_;
};

// An environment variable of this process; empty when it is not set (or too long).
inline std::wstring FromEnvironment(const wchar_t* name) {
    wchar_t value[1024];
    const DWORD n = ::GetEnvironmentVariableW(name, value, 1024);
    return n > 0 && n < 1024 ? std::wstring(value, n) : std::wstring();
}

// Whether the status panel shows the verdict of an ended run.
inline bool IsVerdict(const std::wstring& status) {
    return status == L"PASS" || status == L"Fail" || status == L"警告" || status == L"未テスト";
}

// The tester's window has taken its final layout: shortly after its start it drops its caption,
// and every control moves up on the screen by the caption's height once the frame is drawn anew;
// then its client area starts at the window's own top left corner (it has no border).
inline bool LayoutSettled(HWND window) {
    if (::GetWindowLongW(window, GWL_STYLE) & WS_CAPTION) return false;
    RECT outer{};
    POINT client{0, 0};
    return ::GetWindowRect(window, &outer) && ::ClientToScreen(window, &client) && client.x == outer.left &&
           client.y == outer.top;
}

// Text in a code page (the report's fixed labels are code page 932).
inline std::string InCodePage(const std::wstring& text, UINT codePage) {
    int n = ::WideCharToMultiByte(codePage, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(n > 0 ? n : 0), '\0');
    if (n > 0) ::WideCharToMultiByte(codePage, 0, text.c_str(), static_cast<int>(text.size()), &out[0], n, nullptr, nullptr);
    return out;
}
inline std::string Sjis(const std::wstring& text) { return InCodePage(text, 932); }
inline std::string Utf8(const std::wstring& text) { return InCodePage(text, CP_UTF8); }

// "0a 1b ..." of bytes, for messages.
inline std::string Hex(const std::string& bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
        out += ' ';
    }
    return out;
}

}  // namespace platterun_e2e
