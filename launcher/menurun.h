// A program started from a menu button, from its start to its end.
//
// The run owns the result block that the program may write into and the thread that starts the
// program (hidden) and waits for it. It posts exactly one message to the window that started it:
// when the program has ended, or when it could not be started. The window shows what that means;
// the worker never touches a window. A run that goes while its program still runs lets go of the
// program without killing it: the worker stops waiting and ends, and nothing is posted.
#pragma once

#include <windows.h>

#include "fw/afx.h"
#include "fw/handle.h"
#include "fw/worker.h"

// Posted by a menu-program run to its window, once: wParam 0 when the program ran and ended (lParam
// its exit code), else the system's error code of the failed start (lParam 0).
const UINT WM_MENU_PROGRAM_ENDED = WM_APP + 20;

class MenuProgramRun {
public:
    MenuProgramRun() = default;
    // Stops waiting for the program (which goes on running) and waits for the worker to end.
    ~MenuProgramRun();
    MenuProgramRun(const MenuProgramRun&) = delete;
    MenuProgramRun& operator=(const MenuProgramRun&) = delete;

    // Makes the named result block and starts the worker on the command line; its message goes to
    // window. False when the worker cannot be started: then nothing is posted.
    bool Start(const CString& commandLine, const wchar_t* blockName, HWND window);
    const CString& CommandLine() const { return m_commandLine; }

private:
    void Work(HWND window);

    CString m_commandLine;
    fw::Handle m_block;
    fw::Handle m_stop;
    fw::WorkerThread m_worker;
};

// The message the window shows for a menu command that could not be started: the command line and
// the system's text for the error.
CString MenuProgramErrorText(const CString& commandLine, DWORD error);
