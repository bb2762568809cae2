// Application object, threads and message boxes.
#pragma once

#include <windows.h>

#include "fw/strings.h"
#include "fw/wnd.h"

class CWinApp : public CCmdTarget {
public:
    explicit CWinApp(LPCWSTR appName = nullptr);
    ~CWinApp() override;

    // Runs after the framework's own start-up; a FALSE result ends the process.
    virtual BOOL InitInstance() { return TRUE; }
    virtual int ExitInstance() { return m_exitCode; }
    // The message loop, for an application that keeps running after InitInstance.
    virtual int Run();

    HINSTANCE m_hInstance = nullptr;
    LPWSTR m_lpCmdLine = nullptr;
    int m_nCmdShow = SW_SHOWNORMAL;
    LPCWSTR m_pszAppName = nullptr;
    LPCWSTR m_pszExeName = nullptr;
    CWnd* m_pMainWnd = nullptr;
    DWORD m_dwRestartManagerSupportFlags = 0;
    int m_exitCode = 0;

    // Only the help command of the message map; there is no help system.
    void OnHelp() {}
};

#ifndef AFX_RESTART_MANAGER_SUPPORT_RESTART
#define AFX_RESTART_MANAGER_SUPPORT_RESTART 0x01
#endif
#ifndef ID_HELP
#define ID_HELP 0xE146
#endif

CWinApp* AfxGetApp();
CWnd* AfxGetMainWnd();
HINSTANCE AfxGetInstanceHandle();
HINSTANCE AfxGetResourceHandle();
// Shows a message box owned by the active window of the application, titled with its name.
int AfxMessageBox(LPCWSTR text, UINT type = MB_OK, UINT helpId = 0);
int AfxMessageBox(UINT textId, UINT type = MB_OK, UINT helpId = UINT(-1));

// Threads. The object describes one worker; its handle (m_hThread) is the starter's to wait on
// and to close. The objects stay valid until the process ends, so a thread that finishes at once
// never leaves its starter with a dangling pointer.
typedef UINT (*AFX_THREADPROC)(LPVOID);
class CWinThread {
public:
    HANDLE m_hThread = nullptr;
    DWORD m_nThreadID = 0;
    BOOL m_bAutoDelete = TRUE;
    AFX_THREADPROC m_pfnThreadProc = nullptr;
    LPVOID m_pThreadParams = nullptr;
    DWORD ResumeThread() { return ::ResumeThread(m_hThread); }
    DWORD SuspendThread() { return ::SuspendThread(m_hThread); }
    BOOL SetThreadPriority(int priority) { return ::SetThreadPriority(m_hThread, priority); }
};
CWinThread* AfxBeginThread(AFX_THREADPROC proc, LPVOID param, int priority = THREAD_PRIORITY_NORMAL, UINT stackSize = 0,
                           DWORD createFlags = 0, LPSECURITY_ATTRIBUTES security = nullptr);

namespace fw {
// Program entry used by wWinMain: runs the application object's start-up.
int AppMain(HINSTANCE instance, LPWSTR cmdLine, int cmdShow);

// An exception never unwinds through the system's code: the framework's window and dialog
// procedures, thread entries and program entry catch it, write one line about it and end the
// process at once with this exit code (the code the run-time library's abort gives as well). No
// destructor runs after that: a tester's result block stays as it was, so its run reads as broken
// off, never as passed.
const int kFatalErrorExitCode = 3;

// Where that line goes. The default writes it with OutputDebugString; a program sets its own at
// start, before its first window or thread. Null puts the default back.
typedef void (*FatalErrorLogger)(const wchar_t* line);
void SetFatalErrorLogger(FatalErrorLogger logger);

// Called only inside a catch block: writes "Unhandled exception in <where>: <what>" through the
// logger and ends the process with kFatalErrorExitCode.
[[noreturn]] void EndOnException(const wchar_t* where) noexcept;
}
