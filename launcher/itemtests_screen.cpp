#include "itemtests_screen.h"

#include <cstdlib>

#include "controls/pfdialog.h"
#include "itemrun.h"
#include "resource.h"

INT_PTR AskShownRight(const CStaticBtn& tile) {
    cPFDialog question;
    question.m_question.LoadString(IDS_SHOWN_RIGHT);
    question.m_scalingMode = tile.m_scalingMode;
    return question.DoModal();
}

namespace {

// The state after a screen test that the dialog let pass: the technician's answer when the item
// asks for one.
int AfterScreenTest(CStaticBtn& tile, int state) {
    if (state != ITEM_PASS || tile.m_askResult != 1) return state;
    return AskShownRight(tile) == 1 ? ITEM_PASS : ITEM_FAIL;
}

}  // namespace

int RunMonitorItem(CStaticBtn& tile, const std::function<void(MonTest&)>& prepare) {
    MonTest dlg;
    dlg.m_pRunLog = tile.m_pRunLog;
    // The option's number as _wtoi reads it: leading blanks and a sign ("+3") are part of it.
    dlg.m_autoAdvance = _wtoi(tile.m_option);
    if (prepare) prepare(dlg);
    const INT_PTR r = dlg.DoModal();
    return AfterScreenTest(tile, MapModalResult(L"tMONITOR", r));
}

int RunVideoItem(CStaticBtn& tile, const std::function<void(videoTest&)>& prepare) {
    videoTest dlg;
    dlg.m_pRunLog = tile.m_pRunLog;
    dlg.m_number = LeadingNumber(tile.m_option);
    if (prepare) prepare(dlg);
    const INT_PTR r = dlg.DoModal();
    return AfterScreenTest(tile, MapModalResult(L"tVIDEO", r));
}

int RunMonitorItem(CStaticBtn& tile) { return RunMonitorItem(tile, nullptr); }

int RunVideoItem(CStaticBtn& tile) { return RunVideoItem(tile, nullptr); }
