#include "itemtests_optical.h"

#include "hwtests/odd.h"
#include "itemrun.h"

// The read count is the option's leading decimal number (0, no read test, when it has none);
// bit 0 of ask_result keeps the dialog open after the run, bit 1 opens the tray at the end.
int RunOpticalTest(CStaticBtn& tile) {
    CODD dlg;
    dlg.m_pRunLog = tile.m_pRunLog;
    dlg.m_readCount = LeadingNumber(tile.m_option);
    dlg.m_stayOpen = tile.m_askResult & 1;
    dlg.m_eject = (tile.m_askResult & 2) ? 1 : 0;
    return MapModalResult(tile.m_module, dlg.DoModal());
}
