// The suite's fonts. Every window draws in one face; each size is made once and kept for the
// life of the process, so paint handlers never make fonts of their own.
#pragma once

#include "fw/gdi.h"

// The face the suite draws its texts in.
extern const wchar_t kSuiteFontFace[];

// The suite's font of the given size in tenths of a point (110: 11 pt). Only the thread that owns
// the windows asks for fonts.
CFont& SuiteFont(int pointTenths);
