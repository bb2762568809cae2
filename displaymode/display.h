// The display as the display mode tool sees it: its offered modes, its current mode and the
// change. The tool reaches the display only through this, so that its tests hand it a display
// of their own.
#pragma once

#include <windows.h>

class DisplayAccess {
public:
    virtual ~DisplayAccess() = default;
    // Mode number index of the primary display (ENUM_CURRENT_SETTINGS: the mode in use) as
    // EnumDisplaySettingsW fills it; false past the last mode. The caller sets the record's size.
    virtual bool Mode(DWORD index, DEVMODEW& mode) = 0;
    // ChangeDisplaySettingsW with flags 0: a change for this session, not stored in the registry.
    virtual LONG Change(DEVMODEW& mode) = 0;
};

// The primary display of this machine.
class SystemDisplay : public DisplayAccess {
public:
    bool Mode(DWORD index, DEVMODEW& mode) override;
    LONG Change(DEVMODEW& mode) override;
};
