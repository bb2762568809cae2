/*
 * Creates the indicators' shared clickable static control.
 */
#include "sysinfo/ui/indicator.h"

BOOL CIndicator::CreateIndicatorControl(const CRect& rect, CWnd* parent, UINT id) {
    return Create(L"", WS_CHILD | WS_VISIBLE | SS_NOTIFY | SS_SIMPLE, rect, parent, id);
}
