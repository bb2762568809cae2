// The health indicators of the main window (battery, recovery partition, BitLocker padlock): made
// once at the start, shown on the menu screen each by its setting, and their dialogs opened by the
// menu commands. They go by what they are handed: the settings, the settings file, whether the user
// is an administrator and the machine record; the window they sit on is only their parent.
#pragma once

#include <memory>

#include "common/dpiscale.h"
#include "fw/afx.h"
#include "settings.h"
#include "sysinfo/sysinfo.h"
#include "sysinfo/ui/batteryicon.h"
#include "sysinfo/ui/padlock.h"
#include "sysinfo/ui/recoveryicon.h"

class MainIndicators {
public:
    // Makes the indicators on window, their places in its design units scaled by scale. The battery
    // indicator is always made (battery_info only decides whether it shows); reading the physical
    // drives and the encryption state needs an administrator, so the recovery indicator and the
    // padlock are made for one only. configPath: the settings file (battery_life,
    // battery_info_name); record: the machine's (its Windows name).
    void Create(CWnd* window, const DpiScaled& scale, const LAUNCH_SETTINGS& settings, const CString& configPath,
                bool administrator, const SYSINF_INFO& record);
    // Shows each indicator that its setting shows (on the menu screen), or hides them all.
    void Show(bool show);
    // The dialog of the menu command "battery_info" or "recovery_info".
    void OpenDialog(const CString& command);

private:
    // The settings that show the indicators (recovery_info 2 and more: shown, in detail).
    int m_batteryInfo = 0;
    int m_recoveryInfo = 0;
    int m_bitlockerInfo = 0;
    // They live as long as the window object.
    std::unique_ptr<CBatteyIcon> m_battery;
    std::unique_ptr<bitIcon> m_bitLocker;
    std::unique_ptr<ParIcon> m_recovery;
};
