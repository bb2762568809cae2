// Helpers of the end-to-end tests that look at the whole screen: the screen tests' windows, which
// cover it, and the colour they fill it with.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "e2e/e2e_util.h"

namespace e2e {

// The virtual screen, in screen coordinates.
RECT VirtualScreen();
// A visible dialog of the program that has no control of its own and lies exactly at rect (the
// monitor and video tests' windows), waited for until the deadline; null when none came.
HWND FindBareDialogAt(const Program& p, const RECT& rect, DWORD ms);
// The screen shows one colour (0x00RRGGBB) edge to edge: every pixel of a band 60 pixels wide
// along all four edges (the monitor test's help text in the middle never reaches it), and nine
// tenths of the whole. seen, when given, tells what the screen showed.
bool ShowsColour(uint32_t rgb, std::string* seen = nullptr);

}  // namespace e2e
