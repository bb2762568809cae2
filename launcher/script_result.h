// The run-result record that the main window owns and the script window fills.
#pragma once

#include <windows.h>

struct SCRIPT_RESULT {
    UINT32 result = 0;     // 0 none or broken off, 1 pass, 2 fail
    UINT32 auto_exit = 0;
    UINT32 autolog = 0;
    wchar_t logfile[256] = {};
};

// The launcher's one record, zeroed before every script run.
extern SCRIPT_RESULT g_ScriptResult;
