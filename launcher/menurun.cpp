/*
 * Runs a menu program hidden on a worker thread and tells the window of its end with one posted
 * message. Start makes the result block and a manual-reset stop event before the worker starts, so
 * the worker's wait can always see the event. The destructor signals that event and then joins, so
 * the worker does not outlive the run. MenuProgramErrorText turns a failed start's error code into
 * the text the window shows.
 */
#include "menurun.h"

#include <vector>

#include "resource.h"
#include "sharemem.h"

MenuProgramRun::~MenuProgramRun() {
    // Without this signal, Join would block until the program itself ended, since the worker waits
    // on both.
    if (m_stop) ::SetEvent(m_stop.Get());
    m_worker.Join();
}

bool MenuProgramRun::Start(const CString& commandLine, const wchar_t* blockName, HWND window) {
    m_commandLine = commandLine;
    // The block is made for the program to write into; the launcher does not read it back.
    m_block = CreateSharedMemory(blockName, kShareBlockSize, kShareMarker, sizeof(kShareMarker));
    m_stop.Reset(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
    // Returning here, before the worker starts, means nothing is ever posted for this run.
    if (!m_stop) return false;
    return m_worker.Start([this, window] { Work(window); });
}

void MenuProgramRun::Work(HWND window) {
    // CreateProcessW may write into its command line: the worker's own copy.
    std::vector<wchar_t> line(m_commandLine.GetString(), m_commandLine.GetString() + m_commandLine.GetLength() + 1);
    STARTUPINFOW si{};
    si.cb = sizeof(si);
    si.dwFlags = STARTF_USESHOWWINDOW;
    si.wShowWindow = SW_HIDE;
    PROCESS_INFORMATION pi{};
    ::SetLastError(0);
    if (!::CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, CREATE_DEFAULT_ERROR_MODE | NORMAL_PRIORITY_CLASS,
                          nullptr, nullptr, &si, &pi)) {
        // A zero error becomes ERROR_GEN_FAILURE, because a wParam of 0 means the program ran and
        // ended.
        DWORD error = ::GetLastError();
        ::PostMessageW(window, WM_MENU_PROGRAM_ENDED, error ? error : ERROR_GEN_FAILURE, 0);
        return;
    }
    fw::Handle process(pi.hProcess);
    fw::Handle thread(pi.hThread);
    // The process comes first, so WAIT_OBJECT_0 means it ended; the stop event gives WAIT_OBJECT_0
    // + 1.
    HANDLE waitFor[2] = {process.Get(), m_stop.Get()};
    // Stopped: the window is going and nobody waits for the message; the program runs on.
    if (::WaitForMultipleObjects(2, waitFor, FALSE, INFINITE) != WAIT_OBJECT_0) return;
    DWORD code = 0;
    ::GetExitCodeProcess(process.Get(), &code);
    ::PostMessageW(window, WM_MENU_PROGRAM_ENDED, 0, static_cast<LPARAM>(code));
}

CString MenuProgramErrorText(const CString& commandLine, DWORD error) {
    wchar_t* system = nullptr;
    ::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error,
                     MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), reinterpret_cast<LPWSTR>(&system), 0, nullptr);
    CString reason = system ? system : L"";
    if (system) ::LocalFree(system);
    reason.TrimRight();
    // When the system has no text for the code, the reason is the code in decimal.
    if (reason.IsEmpty()) reason.Format(L"%lu", error);
    CString text;
    text.Format(IDS_MENU_PROGRAM_NOT_STARTED, commandLine, reason);
    return text;
}
