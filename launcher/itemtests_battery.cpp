#include "itemtests_battery.h"

#include "hwtests/batterytest.h"
#include "itemrun.h"

// The thresholds come from the option ("80 /u95 /d60 /a1"); what it leaves out keeps the dialog's
// default (no lower limit, an upper limit of 100, no wear check). An ask_result of 0 runs the test
// unattended: nobody is asked to plug in the AC power.
int RunBatteryItem(CStaticBtn& tile) {
    const BatteryOptions options = ParseBatteryOptions(tile.m_option);
    CBattery dlg;
    dlg.m_pRunLog = tile.m_pRunLog;
    dlg.m_noPrompt = tile.m_askResult == 0 ? 1 : 0;
    if (options.lower >= 0) dlg.m_lowerLimit = options.lower;
    if (options.upper >= 0) dlg.m_upperLimit = options.upper;
    if (options.deterioration >= 0) dlg.m_deterioration = options.deterioration;
    dlg.m_noInformationSkip = options.noInfoIsSkip;
    return MapModalResult(tile.m_module, dlg.DoModal());
}
