// The running program's folder and its file version.
#pragma once

#include "fw/strings.h"

// Program folder with a trailing backslash; empty when the module path is unavailable.
const CString& GetAppDirectory();

// FileVersion of this program's version resource into out; out stays unchanged when the
// program has no translation table. Always returns 1.
int GetModuleFileVersion(CString& out);
