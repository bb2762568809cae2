// A framework program that lets an exception out of its own code:
//
//   fatalchild.exe <where> <log> [file]
//
// <where>: window    a message handler of a window throws
//          nonstd    the same with an exception that is not a std::exception
//          dialog    OnInitDialog of a modal dialog throws
//          thread    the function of an AfxBeginThread thread throws
//          worker    the work of a fw::WorkerThread throws
//          startup   InitInstance throws
// <log>:   file      the line goes to [file] (UTF-8, one line each)
//          debuglog  the line goes to the debug log with enable 1, as the launcher sets it
//          default   no logger is set
// The framework must end the program with its fatal-error exit code; when the exception is lost
// instead, the program ends with exit code 0.
#include <windows.h>
#include <shellapi.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "common/debuglog.h"
#include "fw/afx.h"
#include "fw/worker.h"

namespace {

std::wstring g_logFile;

void LogToFile(const wchar_t* line) {
    HANDLE h = ::CreateFileW(g_logFile.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_ALWAYS, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return;
    std::string text = fw::Narrow(line, -1, CP_UTF8) + "\r\n";
    DWORD done = 0;
    ::WriteFile(h, text.data(), static_cast<DWORD>(text.size()), &done, nullptr);
    ::CloseHandle(h);
}

void LogToDebugLog(const wchar_t* line) { DebugLog(line, 1); }

class Thrower : public CWnd {
public:
    bool nonStandard = false;
    LRESULT OnThrow(WPARAM, LPARAM) {
        if (nonStandard) throw 42;
        throw std::runtime_error("thrown by a message handler");
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(Thrower, CWnd)
    ON_MESSAGE(WM_APP, OnThrow)
END_MESSAGE_MAP()

class ThrowingDialog : public CDialog {
public:
    ThrowingDialog() : CDialog(100) {}
    BOOL OnInitDialog() override { throw std::runtime_error("thrown by OnInitDialog"); }
};

UINT ThrowingThread(LPVOID) { throw std::runtime_error("thrown by a thread"); }

class FatalChildApp : public CWinApp {
public:
    FatalChildApp() : CWinApp(L"fatalchild") {}
    BOOL InitInstance() override {
        std::vector<std::wstring> args;
        int argc = 0;
        LPWSTR* argv = ::CommandLineToArgvW(::GetCommandLineW(), &argc);
        for (int i = 1; argv && i < argc; ++i) args.emplace_back(argv[i]);
        if (argv) ::LocalFree(argv);
        if (args.size() < 2) return FALSE;
        const std::wstring& where = args[0];
        const std::wstring& log = args[1];
        if (log == L"file" && args.size() >= 3) {
            g_logFile = args[2];
            fw::SetFatalErrorLogger(LogToFile);
        } else if (log == L"debuglog") {
            fw::SetFatalErrorLogger(LogToDebugLog);
        }

        if (where == L"window" || where == L"nonstd") {
            Thrower window;
            window.nonStandard = where == L"nonstd";
            window.CreateEx(0, nullptr, L"thrower", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0);
            window.PostMessage(WM_APP);
            window.PostMessage(WM_QUIT);
            Run();
        } else if (where == L"dialog") {
            ThrowingDialog dlg;
            dlg.DoModal();
        } else if (where == L"thread") {
            CWinThread* thread = AfxBeginThread(ThrowingThread, nullptr);
            if (thread) ::WaitForSingleObject(thread->m_hThread, 30000);
        } else if (where == L"worker") {
            fw::WorkerThread worker;
            worker.Start([] { throw std::runtime_error("thrown by a worker"); });
            worker.Join();
        } else if (where == L"startup") {
            throw std::runtime_error("thrown by InitInstance");
        }
        return FALSE;
    }
};

FatalChildApp theApp;

}  // namespace
