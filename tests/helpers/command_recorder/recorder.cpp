// The recorder of the test build of the launcher. With QZ_RECORDED_COMMANDS naming a file, every
// command that would start a system tool, shut the machine down or switch an adapter is written
// to that file (UTF-8, one line each) in place of being run:
//   WinExec | <command line> | <show>
//   ShellExecute | <verb> | <file> | <parameters> | <show>
//   Run | <program> | <arguments>
// A run of netsh answers as QZ_NETSH_ANSWER says: "exit <code>" (default "exit 0"), or
// "error <code>" for a program that does not start. Without QZ_RECORDED_COMMANDS the system's
// functions stay.
#include <windows.h>

#include <cstdlib>
#include <string>

#include "syscommands.h"

namespace {

std::wstring Environment(const wchar_t* name) {
    wchar_t value[MAX_PATH] = {};
    DWORD n = ::GetEnvironmentVariableW(name, value, MAX_PATH);
    return (n > 0 && n < MAX_PATH) ? std::wstring(value) : std::wstring();
}

void Record(const std::wstring& line) {
    const std::wstring path = Environment(L"QZ_RECORDED_COMMANDS");
    HANDLE file = ::CreateFileW(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return;
    const std::wstring text = line + L"\r\n";
    int bytes = ::WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<size_t>(bytes), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), &utf8[0], bytes, nullptr, nullptr);
    DWORD written = 0;
    ::WriteFile(file, utf8.data(), static_cast<DWORD>(utf8.size()), &written, nullptr);
    ::CloseHandle(file);
}

std::wstring Text(LPCWSTR s) { return s ? s : L""; }

UINT RecordWinExec(LPCSTR commandLine, UINT show) {
    std::wstring line = L"WinExec | ";
    for (const char* p = commandLine; p && *p; ++p) line += static_cast<wchar_t>(static_cast<unsigned char>(*p));
    Record(line + L" | " + std::to_wstring(show));
    return 33;
}

HINSTANCE RecordShellExecute(LPCWSTR verb, LPCWSTR file, LPCWSTR parameters, int show) {
    Record(L"ShellExecute | " + Text(verb) + L" | " + Text(file) + L" | " + Text(parameters) + L" | " +
           std::to_wstring(show));
    return reinterpret_cast<HINSTANCE>(static_cast<INT_PTR>(42));
}

HiddenRun RecordRun(const CString& program, const CString& arguments) {
    Record(L"Run | " + program.str() + L" | " + arguments.str());
    HiddenRun run;
    run.started = true;
    const std::wstring answer = Environment(L"QZ_NETSH_ANSWER");
    const DWORD code = answer.empty() ? 0 : static_cast<DWORD>(std::wcstoul(answer.c_str() + answer.find(L' ') + 1, nullptr, 10));
    if (answer.rfind(L"error ", 0) == 0) {
        run.started = false;
        run.error = code;
    } else {
        run.exitCode = code;
    }
    return run;
}

struct Install {
    Install() {
        if (Environment(L"QZ_RECORDED_COMMANDS").empty()) return;
        g_WinExecSource = RecordWinExec;
        g_ShellExecuteSource = RecordShellExecute;
        g_RunHiddenSource = RecordRun;
    }
} g_install;

}  // namespace
