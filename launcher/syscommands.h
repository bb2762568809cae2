// The commands by which the launcher starts a system tool or changes the machine (the WinPE
// system menu, the shutdown, the Wi-Fi switch). Each goes through one of these pointers, which
// point at the system's functions; a test build of the launcher points them at a recorder, so that
// no test shuts a machine down or switches its adapters.
#pragma once

#include <windows.h>

#include "fw/strings.h"

// WinExec: a program by its command line.
extern UINT (*g_WinExecSource)(LPCSTR commandLine, UINT show);
// ShellExecuteW without an owner window: a program started, a document opened.
extern HINSTANCE (*g_ShellExecuteSource)(LPCWSTR verb, LPCWSTR file, LPCWSTR parameters, int show);

// How a program run to its end went.
struct HiddenRun {
    bool started = false;
    DWORD error = 0;     // why it did not start, or WAIT_TIMEOUT when it did not end in time
    DWORD exitCode = 0;  // when it started and ended
    bool Succeeded() const { return started && error == 0 && exitCode == 0; }
};
// Runs program (a full path) with the arguments, without a console window, and waits for its end.
extern HiddenRun (*g_RunHiddenSource)(const CString& program, const CString& arguments);

// The full path of a program in the system folder (System32).
CString SystemProgramPath(const wchar_t* name);

// How long a hidden run may take before the launcher goes on without it.
const DWORD kHiddenRunMs = 60000;
