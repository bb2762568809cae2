// Names of files that the programs make from outside texts (script names, models, serials).
#pragma once

#include "fw/strings.h"

// Replaces the characters that may not stand in a file name (and control characters) in place.
void MakeSafeFileName(CString& text);
