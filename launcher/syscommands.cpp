/*
 * Points the launcher's three command pointers at the system's own WinExec, ShellExecuteW and a
 * hidden, waited-for CreateProcessW run, and builds System32 paths. The hidden run fills a
 * HiddenRun in steps: error when the process cannot be made, started once it is, WAIT_TIMEOUT past
 * kHiddenRunMs, otherwise the exit code.
 */
#include "syscommands.h"

#include <shellapi.h>

#include "fw/handle.h"

namespace {

UINT SystemWinExec(LPCSTR commandLine, UINT show) { return ::WinExec(commandLine, show); }

HINSTANCE SystemShellExecute(LPCWSTR verb, LPCWSTR file, LPCWSTR parameters, int show) {
    return ::ShellExecuteW(nullptr, verb, file, parameters, nullptr, show);
}

HiddenRun SystemRunHidden(const CString& program, const CString& arguments) {
    HiddenRun run;
    CString commandLine;
    // The program is quoted so that a path with spaces stays one argument; CreateProcessW may
    // write into the command line, hence the writable buffer.
    commandLine.Format(L"\"%s\" %s", program, arguments);
    STARTUPINFOW si{};
    si.cb = sizeof(si);
    PROCESS_INFORMATION pi{};
    if (!::CreateProcessW(program, commandLine.GetBuffer(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, nullptr,
                          &si, &pi)) {
        run.error = ::GetLastError();
        commandLine.ReleaseBuffer();
        return run;
    }
    commandLine.ReleaseBuffer();
    fw::Handle process(pi.hProcess);
    fw::Handle thread(pi.hThread);
    run.started = true;
    if (::WaitForSingleObject(process.Get(), kHiddenRunMs) != WAIT_OBJECT_0) {
        run.error = WAIT_TIMEOUT;
        return run;
    }
    if (!::GetExitCodeProcess(process.Get(), &run.exitCode)) run.error = ::GetLastError();
    return run;
}

}  // namespace

UINT (*g_WinExecSource)(LPCSTR, UINT) = SystemWinExec;
HINSTANCE (*g_ShellExecuteSource)(LPCWSTR, LPCWSTR, LPCWSTR, int) = SystemShellExecute;
HiddenRun (*g_RunHiddenSource)(const CString&, const CString&) = SystemRunHidden;

CString SystemProgramPath(const wchar_t* name) {
    wchar_t folder[MAX_PATH] = {};
    UINT n = ::GetSystemDirectoryW(folder, MAX_PATH);
    // A result of 0 is a failure and one of MAX_PATH or more is the size needed, so either falls
    // back to the fixed folder.
    CString path = (n > 0 && n < MAX_PATH) ? CString(folder) : CString(L"C:\\Windows\\System32");
    if (path.Right(1) != L"\\") path += L"\\";
    return path + name;
}
