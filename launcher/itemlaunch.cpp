// Start of a program or file through the shell, and its watch once a second.
#include "itemtile.h"

void CStaticBtn::LaunchModule() {
    Log(L"Load module " + m_launchFile + L" error");
    m_state = ITEM_BREAK;
    PostFinished();
}

void CStaticBtn::OnTimer(UINT_PTR id) { CStatic::OnTimer(id); }

void CStaticBtn::StopWatching(bool terminate) {
    (void)terminate;
    m_watching = 0;
}
