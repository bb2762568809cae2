// The debug log: dated lines in hvrlog1.txt in the program folder, written only once switched on.
#pragma once

#include "fw/strings.h"

// 1 once the debug log has been switched on; it stays on for the life of the process.
extern int g_DebugLogOn;

// Appends "%Y/%m/%d %H:%M:%S  <text>" to hvrlog1.txt in the program folder. enable 1 switches
// the log on; any other call writes only while it is on.
void DebugLog(const CString& text, int enable);
