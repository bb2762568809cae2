/*
 * Runs the application object's message loop and supplies the global helpers around it. The
 * application registers itself when constructed. AppMain fills in its start-up values, calls
 * InitInstance and then Run, which pumps messages through fw::PreTranslate until WM_QUIT. Threads
 * from AfxBeginThread are kept in a locked list and enter through a wrapper that turns an escaping
 * exception into EndOnException. EndOnException builds its report in a fixed buffer, hands it to
 * the installed logger or to the debugger output, then ends the process with kFatalErrorExitCode.
 */
#include "fw/app.h"

#include <commctrl.h>

#include <atomic>
#include <cstring>
#include <exception>
#include <memory>
#include <mutex>
#include <vector>

namespace {
// Set by the most recently constructed CWinApp and cleared only by that same object's destructor;
// AfxGetApp and AppMain read it, so the application object must exist before AppMain runs.
CWinApp* g_app = nullptr;

std::mutex g_threadsLock;
// A function-local static, so the list exists whenever AfxBeginThread first runs, whatever the
// static initialisation order; each entry owns its CWinThread, and callers touch the list only
// under g_threadsLock.
std::vector<std::unique_ptr<CWinThread>>& Threads() {
    static std::vector<std::unique_ptr<CWinThread>> threads;
    return threads;
}

DWORD WINAPI ThreadEntry(LPVOID p) {
    try {
        auto* t = static_cast<CWinThread*>(p);
        return t->m_pfnThreadProc(t->m_pThreadParams);
    } catch (...) {
        fw::EndOnException(L"a thread of AfxBeginThread");
    }
}

std::atomic<fw::FatalErrorLogger> g_fatalLogger{nullptr};

void DebugOutput(const wchar_t* line) {
    ::OutputDebugStringW(line);
    ::OutputDebugStringW(L"\n");
}

// Text in a fixed buffer: the line about an exception is made without taking memory, which may be
// what ran out.
class FixedLine {
public:
    // Copies until the source ends or only the terminator's slot is left, so with kSize 1024 at
    // most 1023 characters are kept and the rest is cut off silently.
    void Append(const wchar_t* s) {
        while (s && *s && length_ + 1 < kSize) text_[length_++] = *s++;
        text_[length_] = 0;
    }
    const wchar_t* Text() const { return text_; }

private:
    static const size_t kSize = 1024;
    wchar_t text_[kSize] = {};
    size_t length_ = 0;
};

// A message box is owned by the active window's last active popup, so one raised over a modal
// dialog sits above that dialog; without an active window it falls back to the main window's
// popup, then to no owner.
HWND MessageBoxOwner() {
    HWND active = ::GetActiveWindow();
    if (active) return ::GetLastActivePopup(active);
    CWnd* main = AfxGetMainWnd();
    return main && main->m_hWnd ? ::GetLastActivePopup(main->m_hWnd) : nullptr;
}
}  // namespace

CWinApp::CWinApp(LPCWSTR appName) : m_pszAppName(appName) { g_app = this; }

CWinApp::~CWinApp() {
    // Clears the pointer only while it still names this object, so destroying an older application
    // object does not hide a newer one.
    if (g_app == this) g_app = nullptr;
}

int CWinApp::Run() {
    MSG msg;
    // GetMessageW returns -1 on error and 0 for WM_QUIT; testing for a positive value ends the
    // loop on both.
    while (::GetMessageW(&msg, nullptr, 0, 0) > 0) {
        if (!fw::PreTranslate(&msg)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
    }
    return ExitInstance();
}

CWinApp* AfxGetApp() { return g_app; }
CWnd* AfxGetMainWnd() { return g_app ? g_app->m_pMainWnd : nullptr; }
HINSTANCE AfxGetInstanceHandle() { return ::GetModuleHandleW(nullptr); }
HINSTANCE AfxGetResourceHandle() { return fw::ResourceHandle(); }

int AfxMessageBox(LPCWSTR text, UINT type, UINT helpId) {
    (void)helpId;
    const wchar_t* title = g_app && g_app->m_pszAppName ? g_app->m_pszAppName : L"";
    return ::MessageBoxW(MessageBoxOwner(), text, title, type);
}

int AfxMessageBox(UINT textId, UINT type, UINT helpId) {
    CString text;
    text.LoadString(textId);
    return AfxMessageBox(text, type, helpId);
}

CWinThread* AfxBeginThread(AFX_THREADPROC proc, LPVOID param, int priority, UINT stackSize, DWORD createFlags,
                           LPSECURITY_ATTRIBUTES security) {
    // Listed before the thread exists, so the list owns the object from the start and the pointer
    // handed back stays owned by the list.
    auto* t = new CWinThread;
    t->m_pfnThreadProc = proc;
    t->m_pThreadParams = param;
    {
        std::lock_guard<std::mutex> lock(g_threadsLock);
        Threads().emplace_back(t);
    }
    // Always created suspended so the priority is set before the procedure runs; it is resumed
    // afterwards unless the caller asked for CREATE_SUSPENDED.
    t->m_hThread = ::CreateThread(security, stackSize, ThreadEntry, t, CREATE_SUSPENDED, &t->m_nThreadID);
    if (!t->m_hThread) return nullptr;
    if (priority != THREAD_PRIORITY_NORMAL) ::SetThreadPriority(t->m_hThread, priority);
    if (!(createFlags & CREATE_SUSPENDED)) ::ResumeThread(t->m_hThread);
    return t;
}

namespace fw {
int AppMain(HINSTANCE instance, LPWSTR cmdLine, int cmdShow) {
    try {
        CWinApp* app = AfxGetApp();
        if (!app) return 1;
        app->m_hInstance = instance;
        app->m_lpCmdLine = cmdLine;
        app->m_nCmdShow = cmdShow;
        // A failed InitInstance still goes through ExitInstance, whose value becomes the process
        // result, just as after the loop.
        if (!app->InitInstance()) return app->ExitInstance();
        return app->Run();
    } catch (...) {
        EndOnException(L"the program's main thread");
    }
}

void SetFatalErrorLogger(FatalErrorLogger logger) { g_fatalLogger = logger; }

void EndOnException(const wchar_t* where) noexcept {
    // Another thread that fails at the same time waits here while the first one ends the process.
    static std::atomic<bool> ending{false};
    // exchange returns the previous value, so exactly one caller sees false and goes on; every
    // later caller sleeps until the process is torn down.
    if (ending.exchange(true)) {
        for (;;) ::Sleep(INFINITE);
    }
    wchar_t what[512] = L"an exception that is not a std::exception";
    try {
        // Rethrows the exception being handled so its type can be tested; this function must
        // therefore be called from inside a catch block.
        throw;
    } catch (const std::exception& e) {
        const char* text = e.what();
        int length = text ? static_cast<int>(strnlen(text, 500)) : 0;
        // At most 500 bytes are converted into 511 wide slots, leaving room for the terminator; on
        // failure n is 0 and the text becomes empty.
        int n = ::MultiByteToWideChar(CP_ACP, 0, text, length, what, 511);
        what[n > 0 ? n : 0] = 0;
    } catch (...) {
    }
    FixedLine line;
    line.Append(L"Unhandled exception in ");
    line.Append(where);
    line.Append(L": ");
    line.Append(what);
    FatalErrorLogger logger = g_fatalLogger.load();
    // A logger that throws is caught and the line goes to the debugger instead, so the process
    // still ends below.
    try {
        (logger ? logger : DebugOutput)(line.Text());
    } catch (...) {
        DebugOutput(line.Text());
    }
    ::TerminateProcess(::GetCurrentProcess(), kFatalErrorExitCode);
    ::ExitProcess(kFatalErrorExitCode);
}
}  // namespace fw
