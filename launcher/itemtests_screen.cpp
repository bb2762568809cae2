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

// Runs a screen test's dialog, its option already given: the tile's run log, the caller's own
// preparation, the modal run, then the pass/fail question.
template <class Dialog>
int RunScreenDialog(CStaticBtn& tile, const wchar_t* module, Dialog& dlg, const std::function<void(Dialog&)>& prepare) {
    dlg.m_pRunLog = tile.m_pRunLog;
    if (prepare) prepare(dlg);
    const INT_PTR r = dlg.DoModal();
    return AfterScreenTest(tile, MapModalResult(module, r));
}

}  // namespace

int RunMonitorItem(CStaticBtn& tile, const std::function<void(MonTest&)>& prepare) {
    MonTest dlg;
    // The option's number as _wtoi reads it: leading blanks and a sign ("+3") are part of it.
    dlg.m_autoAdvance = _wtoi(tile.m_option);
    return RunScreenDialog(tile, L"tMONITOR", dlg, prepare);
}

int RunVideoItem(CStaticBtn& tile, const std::function<void(videoTest&)>& prepare) {
    videoTest dlg;
    dlg.m_number = LeadingNumber(tile.m_option);
    return RunScreenDialog(tile, L"tVIDEO", dlg, prepare);
}

int RunMonitorItem(CStaticBtn& tile) { return RunMonitorItem(tile, nullptr); }

int RunVideoItem(CStaticBtn& tile) { return RunVideoItem(tile, nullptr); }
