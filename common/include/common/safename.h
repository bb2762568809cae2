// Names of files that the programs make from outside texts (script names, models, serials).
#pragma once

#include "fw/strings.h"

// Makes text the name of one file in a folder, in place: the characters that may not stand in a
// file name replaced by their full-width forms and control characters by "_", the name cut so
// that it fits with "." and ext (the extension the caller appends; none when empty) into 255
// characters, keeping ext and the name's own extension, and a device name (CON, PRN, AUX, NUL,
// COM1, LPT1 ..., with any extension) renamed with a leading "_".
void MakeSafeFileName(CString& text, const CString& ext = CString());
