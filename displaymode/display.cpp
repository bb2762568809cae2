/*
 * Passes both calls unchanged to the system for the primary display.
 */
#include "display.h"

bool SystemDisplay::Mode(DWORD index, DEVMODEW& mode) {
    return ::EnumDisplaySettingsW(nullptr, index, &mode) != FALSE;
}

LONG SystemDisplay::Change(DEVMODEW& mode) { return ::ChangeDisplaySettingsW(&mode, 0); }
