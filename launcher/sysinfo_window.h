// The main window's System information window: one modeless window for the whole run, and modal
// ones of the moment. It goes by the settings it is handed and the window that owns it.
#pragma once

#include "fw/afx.h"
#include "settings.h"

// How the window is asked for: the modeless one toggled (by the logo, or sysinf_open at the
// start), or a modal one for the I key or the WinPE menu.
enum SysInfoOpening { SYSINFO_TOGGLE, SYSINFO_KEY, SYSINFO_MENU };

// Opens the window for owner: the modeless one toggled (opened at (x, y) when x is 0 or more), or
// a modal one. The battery line follows battery_info (the WinPE menu's always shows it); the drive
// lines' detail follows storage_if.
void OpenSystemInformation(CWnd* owner, const LAUNCH_SETTINGS& settings, int x, int y, SysInfoOpening how);
