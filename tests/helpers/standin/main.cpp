// Stand-in tester: plays a test program that the launcher starts and watches.
//
//   standin.exe [switch ...]
//
// The switches run one after another, in the order given:
//   /r<name>    the result block that later /w switches write (default QZ_TEST_SHARE)
//   /w<hex>     writes these bytes (two hexadecimal digits each) at the start of the block;
//               a block that cannot be opened ends the program with exit code 2
//   /s<ms>      sleeps this many milliseconds
//   /e<name>    waits (at most two minutes) until the named event is set; creates it if needed
//   /o<file>    writes the program's whole command line (UTF-8) into the file
//   /b<args>    starts another stand-in with these arguments (one argument: quote it when it holds
//               blanks) and goes on without waiting for it; exit code 4 when it cannot be started
//   /i<file>    writes the process id of the stand-in last started by /b (decimal) into the file
//   /g<name>    sets the named event (creates it if needed; it stays open until the program ends)
//   /c          crashes with an access violation (no error box: the exit code is 0xC0000005)
//   /x<code>    ends at once with this exit code (decimal)
// Without /x the program ends with exit code 0 after its last switch. An unknown switch ends it
// with exit code 3.
#include <windows.h>
#include <shellapi.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "fw/handle.h"

namespace {

LONG WINAPI EndOnCrash(EXCEPTION_POINTERS* info) {
    ::ExitProcess(info->ExceptionRecord->ExceptionCode);
}

bool ParseHex(const std::wstring& text, std::vector<BYTE>& out) {
    if (text.size() % 2) return false;
    for (size_t i = 0; i < text.size(); i += 2) {
        wchar_t* end = nullptr;
        std::wstring pair = text.substr(i, 2);
        unsigned long v = wcstoul(pair.c_str(), &end, 16);
        if (!end || *end) return false;
        out.push_back(static_cast<BYTE>(v));
    }
    return true;
}

bool WriteBlock(const std::wstring& name, const std::vector<BYTE>& bytes) {
    HANDLE mapping = ::OpenFileMappingW(FILE_MAP_ALL_ACCESS, FALSE, name.c_str());
    if (!mapping) return false;
    void* view = ::MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, bytes.size());
    if (view) {
        memcpy(view, bytes.data(), bytes.size());
        ::UnmapViewOfFile(view);
    }
    ::CloseHandle(mapping);
    return view != nullptr;
}

void WriteCommandLine(const std::wstring& file) {
    const wchar_t* line = ::GetCommandLineW();
    int n = ::WideCharToMultiByte(CP_UTF8, 0, line, -1, nullptr, 0, nullptr, nullptr);
    std::string utf8(n > 0 ? n - 1 : 0, '\0');
    if (n > 1) ::WideCharToMultiByte(CP_UTF8, 0, line, -1, &utf8[0], n, nullptr, nullptr);
    HANDLE h = ::CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return;
    DWORD done = 0;
    ::WriteFile(h, utf8.data(), static_cast<DWORD>(utf8.size()), &done, nullptr);
    ::CloseHandle(h);
}

// Starts this program again with args; its process id, or 0 when it could not be started.
DWORD StartAnother(const std::wstring& args) {
    wchar_t self[MAX_PATH] = {};
    ::GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring line = L"\"" + std::wstring(self) + L"\" " + args;
    std::vector<wchar_t> buffer(line.begin(), line.end());
    buffer.push_back(0);
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION started{};
    if (!::CreateProcessW(self, buffer.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &started))
        return 0;
    fw::Handle process(started.hProcess), thread(started.hThread);
    return started.dwProcessId;
}

void WriteText(const std::wstring& file, const std::string& text) {
    fw::Handle h(::CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    DWORD done = 0;
    if (h) ::WriteFile(h.Get(), text.data(), static_cast<DWORD>(text.size()), &done, nullptr);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, LPWSTR, int) {
    int argc = 0;
    LPWSTR* argv = ::CommandLineToArgvW(::GetCommandLineW(), &argc);
    std::wstring block = L"QZ_TEST_SHARE";
    DWORD started = 0;
    std::vector<fw::Handle> events;  // set events stay until the end
    for (int i = 1; i < argc; ++i) {
        std::wstring arg = argv[i];
        if (arg.size() < 2 || arg[0] != L'/') return 3;
        std::wstring value = arg.substr(2);
        switch (arg[1]) {
            case L'r':
                block = value;
                break;
            case L'w': {
                std::vector<BYTE> bytes;
                if (!ParseHex(value, bytes)) return 3;
                if (!WriteBlock(block, bytes)) return 2;
                break;
            }
            case L's':
                ::Sleep(static_cast<DWORD>(wcstoul(value.c_str(), nullptr, 10)));
                break;
            case L'e': {
                HANDLE event = ::CreateEventW(nullptr, TRUE, FALSE, value.c_str());
                if (event) {
                    ::WaitForSingleObject(event, 120000);
                    ::CloseHandle(event);
                }
                break;
            }
            case L'o':
                WriteCommandLine(value);
                break;
            case L'b':
                started = StartAnother(value);
                if (!started) return 4;
                break;
            case L'i':
                WriteText(value, std::to_string(started ? started : ::GetCurrentProcessId()));
                break;
            case L'g': {
                fw::Handle event(::CreateEventW(nullptr, TRUE, FALSE, value.c_str()));
                if (event) ::SetEvent(event.Get());
                events.push_back(std::move(event));
                break;
            }
            case L'c':
                ::SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
                ::SetUnhandledExceptionFilter(EndOnCrash);
                {
                    int* volatile nowhere = nullptr;
                    *nowhere = 1;
                }
                break;
            case L'x':
                return static_cast<int>(wcstoul(value.c_str(), nullptr, 10));
            default:
                return 3;
        }
    }
    return 0;
}
