/*
 * Implements the control wrappers' message handling and list-view calls. The three control classes
 * route WM_DRAWITEM to their DrawItem through one shared helper. Each list-control call fills an
 * LVCOLUMNW or LVITEMW on the stack and sends it to the control.
 */
#include "fw/controls.h"

namespace {
// Owner-drawn controls get their WM_DRAWITEM as a call of DrawItem, unless the message map
// of the control takes it.
template <class Control>
BOOL DrawItemNotify(Control* c, UINT msg, WPARAM wp, LPARAM lp, LRESULT* result) {
    // The control's own message map is asked first; only when it does not take the notification is
    // a WM_DRAWITEM turned into a DrawItem call, whose result is reported as TRUE.
    if (c->CWnd::OnChildNotify(msg, wp, lp, result)) return TRUE;
    if (msg != WM_DRAWITEM) return FALSE;
    c->DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lp));
    if (result) *result = TRUE;
    return TRUE;
}
}  // namespace

BOOL CStatic::OnChildNotify(UINT msg, WPARAM wp, LPARAM lp, LRESULT* result) { return DrawItemNotify(this, msg, wp, lp, result); }
BOOL CButton::OnChildNotify(UINT msg, WPARAM wp, LPARAM lp, LRESULT* result) { return DrawItemNotify(this, msg, wp, lp, result); }
BOOL CListCtrl::OnChildNotify(UINT msg, WPARAM wp, LPARAM lp, LRESULT* result) { return DrawItemNotify(this, msg, wp, lp, result); }

int CListCtrl::InsertColumn(int col, LPCWSTR heading, int format, int width, int subItem) {
    LVCOLUMNW c{};
    c.mask = LVCF_FMT | LVCF_TEXT;
    c.fmt = format;
    c.pszText = const_cast<LPWSTR>(heading);
    // -1 leaves the width out of the mask so the control uses its default; -1 for subItem below
    // likewise leaves the sub-item out.
    if (width != -1) {
        c.mask |= LVCF_WIDTH;
        c.cx = width;
    }
    if (subItem != -1) {
        c.mask |= LVCF_SUBITEM;
        c.iSubItem = subItem;
    }
    return static_cast<int>(SendMessage(LVM_INSERTCOLUMNW, static_cast<WPARAM>(col), reinterpret_cast<LPARAM>(&c)));
}

int CListCtrl::InsertItem(int item, LPCWSTR text) {
    LVITEMW it{};
    it.mask = LVIF_TEXT;
    it.iItem = item;
    it.pszText = const_cast<LPWSTR>(text);
    return static_cast<int>(SendMessage(LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&it)));
}

BOOL CListCtrl::SetItemText(int item, int subItem, LPCWSTR text) {
    LVITEMW it{};
    // LVM_SETITEMTEXTW takes the item index in wParam and reads iSubItem and pszText, so no mask
    // is set.
    it.iSubItem = subItem;
    it.pszText = const_cast<LPWSTR>(text);
    return static_cast<BOOL>(SendMessage(LVM_SETITEMTEXTW, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&it)));
}

CString CListCtrl::GetItemText(int item, int subItem) const {
    CString text;
    // Starts at 256 characters and doubles while the returned length fills the buffer, since a
    // full buffer may mean cut text; 300 characters come back as 255 at size 256 and whole at 512.
    // The loop stops at 1,048,576 characters whatever comes back.
    for (int size = 256;; size *= 2) {
        LVITEMW it{};
        it.iSubItem = subItem;
        it.cchTextMax = size;
        it.pszText = text.GetBufferSetLength(size);
        int n = static_cast<int>(SendMessage(LVM_GETITEMTEXTW, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&it)));
        if (n < size - 1 || size >= (1 << 20)) {
            // A negative count is treated as empty text.
            text.ReleaseBuffer(n < 0 ? 0 : n);
            return text;
        }
    }
}

BOOL CListCtrl::SetItemData(int item, DWORD_PTR data) {
    LVITEMW it{};
    it.mask = LVIF_PARAM;
    it.iItem = item;
    it.lParam = static_cast<LPARAM>(data);
    return static_cast<BOOL>(SendMessage(LVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&it)));
}

DWORD_PTR CListCtrl::GetItemData(int item) const {
    LVITEMW it{};
    it.mask = LVIF_PARAM;
    it.iItem = item;
    // The result of the send is not checked; lParam starts at zero and is returned as the control
    // left it.
    SendMessage(LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&it));
    return static_cast<DWORD_PTR>(it.lParam);
}
