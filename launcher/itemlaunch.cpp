// Start of a program (held in a job with everything it starts) or of a file through the shell,
// and its watch once a second.
#include <shlwapi.h>

#include <vector>

#include "common/debuglog.h"
#include "core/launchrules.h"
#include "core/sharedecode.h"
#include "itemtile.h"
#include "controls/pfdialog.h"
#include "sharemem.h"

namespace {

// The full path of file; false when it cannot be had or is longer than MAX_PATH - 1 characters
// (a cut path would name another file).
bool FullPathOf(const CString& file, CString& out) {
    wchar_t buf[MAX_PATH];
    DWORD n = ::GetFullPathNameW(file, MAX_PATH, buf, nullptr);
    if (n == 0 || n >= MAX_PATH) return false;
    out = CString(buf, static_cast<int>(n));
    return true;
}

// A program of the system folder, or false when the folder cannot be had.
bool SystemProgram(const wchar_t* name, wchar_t (&out)[260]) {
    wchar_t dir[MAX_PATH];
    UINT n = ::GetSystemDirectoryW(dir, MAX_PATH);
    if (n == 0 || n >= MAX_PATH) return false;
    CString path;
    path.Format(L"%s\\%s", dir, name);
    if (path.GetLength() >= 260) return false;
    wcscpy(out, path);
    return true;
}

// Programs are started suspended, so that they are in the item's job before they run; other files
// go through the shell, which picks the program for them.
bool IsProgramFile(const CString& file) {
    const wchar_t* ext = ::PathFindExtensionW(file);
    return _wcsicmp(ext, L".exe") == 0 || _wcsicmp(ext, L".com") == 0;
}

// Starts a program suspended, puts it into the job and lets it run. False with the error when it
// could not be started.
bool StartInJob(const CString& file, const CString& params, int show, ItemProcesses& job, fw::Handle& process,
                DWORD& error) {
    CString line = L"\"" + file + L"\"";
    if (!params.IsEmpty()) line += L" " + params;
    std::vector<wchar_t> buffer(line.GetString(), line.GetString() + line.GetLength() + 1);
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = static_cast<WORD>(show);
    PROCESS_INFORMATION started{};
    // A new console, as the shell gives a console program it starts.
    const DWORD flags = CREATE_SUSPENDED | CREATE_NEW_CONSOLE | CREATE_UNICODE_ENVIRONMENT;
    if (!::CreateProcessW(file, buffer.data(), nullptr, nullptr, FALSE, flags, nullptr, nullptr, &startup, &started)) {
        error = ::GetLastError();
        return false;
    }
    fw::Handle thread(started.hThread);
    process.Reset(started.hProcess);
    if (job.Held() && !job.Add(process.Get())) {
        CString text;
        text.Format(L"Program not held with its children (%lu): %s", static_cast<unsigned long>(::GetLastError()),
                    file);
        DebugLog(text, 0);
    }
    if (::ResumeThread(thread.Get()) == static_cast<DWORD>(-1)) {
        error = ::GetLastError();
        ::TerminateProcess(process.Get(), 0);
        process.Reset();
        return false;
    }
    return true;
}

// ERROR_ELEVATION_REQUIRED, which these headers lack.
const DWORD kElevationRequired = 740;

// How long the end of an item waits for the processes it ends to be gone.
const DWORD kEndWaitMs = 5000;

}  // namespace

void CStaticBtn::FailStart() {
    m_hShare.Reset();
    m_processes.Close();
    m_process.Reset();
    m_watching = 0;
    m_state = ITEM_BREAK;
    PostFinished();
    if (m_hWnd) Invalidate(FALSE);
}

void CStaticBtn::LaunchModule() {
    m_stopped = 0;
    m_exitCode = 0;
    m_startPath[0] = 0;
    m_processes.Close();
    m_process.Reset();
    if (!::PathFileExistsW(m_launchFile) || ::PathIsDirectoryW(m_launchFile)) {
        // A folder is not started either: the shell would only open a folder window.
        DebugLog(L"File not found: " + m_launchFile, 0);
        FailStart();
        return;
    }
    LaunchKind kind = ClassifyLaunchFile(m_launchFile.str());
    m_reg = kind == LaunchKind::Registry ? 1 : 0;
    m_inf = kind == LaunchKind::Driver ? 1 : 0;

    m_hShare = CreateSharedMemory(m_shareName, kShareBlockSize, kShareMarker, sizeof(kShareMarker));
    if (!m_hShare) {
        DebugLog(L"Result block not created: " + m_shareName, 0);
        FailStart();
        return;
    }

    CString file = m_launchFile;
    CString params = m_launchParams;
    if (m_reg || m_inf) {
        CString full;
        if (!FullPathOf(m_launchFile, full)) {
            DebugLog(L"Path too long: " + m_launchFile, 0);
            FailStart();
            return;
        }
        if (!SystemProgram(m_reg ? L"reg.exe" : L"InfDefaultInstall.exe", m_startPath)) {
            FailStart();
            return;
        }
        if (m_inf && !::PathFileExistsW(m_startPath)) {
            DebugLog(CString(L"Not found: ") + m_startPath, 0);
            FailStart();
            return;
        }
        file = m_startPath;
        // A shown registry item is imported the same way; only its window shows.
        params = (m_reg ? L"import \"" : L"\"") + full + L"\"";
    }

    // The program and everything it starts end with the item.
    if (!m_processes.Create()) DebugLog(L"No job for the item's programs: " + file, 0);
    m_launch = SHELLEXECUTEINFOW{};
    m_launch.cbSize = sizeof(m_launch);
    // No error box of the shell may stop an unattended run.
    m_launch.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_FLAG_NO_UI;
    m_launch.hwnd = nullptr;
    m_launch.lpVerb = L"OPEN";
    m_launch.lpDirectory = nullptr;
    m_launch.nShow = m_launchShow ? SW_SHOWNORMAL : SW_MINIMIZE;
    DWORD error = 0;
    bool started = false;
    bool throughShell = !IsProgramFile(file);
    if (!throughShell) {
        started = StartInJob(file, params, m_launch.nShow, m_processes, m_process, error);
        // A program that asks for more rights than the launcher has is started by the shell, which
        // asks for them.
        throughShell = !started && error == kElevationRequired;
    }
    if (throughShell) {
        m_launch.lpFile = file;
        m_launch.lpParameters = params;
        started = ::ShellExecuteExW(&m_launch) != FALSE;
        error = ::GetLastError();
        m_launch.lpFile = m_launch.lpParameters = nullptr;
        m_process.Reset(m_launch.hProcess);
        m_launch.hProcess = nullptr;
        // The shell has let the program run already: what it starts before this line stays outside
        // the job.
        if (m_process && m_processes.Held() && !m_processes.Add(m_process.Get())) {
            CString text;
            text.Format(L"Program not held with its children (%lu): %s",
                        static_cast<unsigned long>(::GetLastError()), file);
            DebugLog(text, 0);
        }
    }
    m_launch.lpVerb = nullptr;
    if (!started || !m_process) {
        // Without a process handle the file went to a program that was already running: nothing
        // can be watched, so the item did not start.
        CString text;
        text.Format(L"Program not started (%lu): %s %s", started ? 0ul : static_cast<unsigned long>(error),
                    file, params);
        DebugLog(text, 0);
        FailStart();
        return;
    }
    m_watching = 1;
    m_state = ITEM_RUNNING;
    SetTimer(1, 1000);
    if (m_hWnd) Invalidate(FALSE);
}

void CStaticBtn::OnTimer(UINT_PTR id) {
    if (id != 1) {
        CStatic::OnTimer(id);
        return;
    }
    m_elapsed = ElapsedMinutes(m_startTick, m_clock());
    ++m_ticks;
    if (m_watching) WatchProgram();
    if (m_hWnd) Invalidate(FALSE);
}

void CStaticBtn::WatchProgram() {
    HANDLE process = m_process.Get();
    const bool ended = ::WaitForSingleObject(process, 0) != WAIT_TIMEOUT;
    const bool breakRequested = m_pRunState && *m_pRunState == RUN_BREAK_REQUESTED;
    if (breakRequested && !ended) {
        EndPrograms(kEndWaitMs);
        m_stopped = 1;
    }
    // The item's time-out breaks off the whole run; the program goes at the next tick.
    if (TimeoutReached(m_timeout, m_elapsed) && m_pRunState) *m_pRunState = RUN_BREAK_REQUESTED;

    DWORD code = 0;
    if (!::GetExitCodeProcess(process, &code)) {
        // The program cannot be watched any more: it ends as a break.
        DebugLog(L"Exit code not read: " + m_launchFile, 0);
        m_stopped = 1;
    } else if (code == STILL_ACTIVE) {
        // A program that ended with code 259 counts as running until Break or the time-out.
        if (!(ended && breakRequested)) return;
        m_stopped = 1;
    }
    m_exitCode = code;
    FinishProgram();
}

void CStaticBtn::FinishProgram() {
    if (m_hWnd) KillTimer(1);
    // The item is over with its program: whatever the program left running goes before the block
    // is read, so that nothing of this item can write into the block of the next one.
    EndPrograms(kEndWaitMs);
    m_processes.Close();
    m_process.Reset();
    // A read that fails must not leave the previous item's result here.
    memset(m_result, 0, sizeof(m_result));
    memcpy(m_result, kShareMarker, sizeof(kShareMarker));
    ShareMemCopy(m_shareName, m_result, kShareBlockSize, 1);
    m_hShare.Reset();
    m_watching = 0;

    Log(L"  End module");
    Log(CString(FormatShareBytes(m_result, sizeof(m_result))));
    ShareDecodeResult decoded = DecodeShareBlock(m_result, sizeof(m_result), m_type.str(), m_lightCount, m_lights);
    for (const auto& line : decoded.lines) Log(CString(line));
    for (int i = 0; i < kMaxLights; ++i) m_lights[i] = decoded.lights[i];

    const bool stopped = m_stopped != 0;
    int answer = 0;
    if (AsksPassFail(m_askResult, stopped)) {
        m_state = decoded.state;
        if (m_hWnd) Invalidate(FALSE);
        cPFDialog question;
        question.m_question = m_caption;
        question.m_scalingMode = m_scalingMode;
        answer = static_cast<int>(question.DoModal());
    }
    m_state = ProgramEndState(decoded.state, m_type.str(), m_exitCode, m_askResult, stopped, answer);
    PostFinished();
}

void CStaticBtn::EndPrograms(DWORD ms) {
    if (!m_processes.EndAll(ms)) DebugLog(L"Programs of the item still running: " + m_launchFile, 0);
    // The program itself, in case it could not be put into the job.
    if (m_process && ::WaitForSingleObject(m_process.Get(), 0) == WAIT_TIMEOUT) {
        ::TerminateProcess(m_process.Get(), 0);
        ::WaitForSingleObject(m_process.Get(), ms);
    }
}

void CStaticBtn::StopWatching() {
    if (m_hWnd) KillTimer(1);
    EndPrograms(kEndWaitMs);
    m_processes.Close();
    m_process.Reset();
    m_hShare.Reset();
    m_watching = 0;
}
