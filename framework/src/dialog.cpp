/*
 * Runs dialogs built from resource templates through the framework's window objects. Create and
 * DoModal both go through CreateFromTemplate, which copies the template and installs the creation
 * hook so the new window reaches its CDialog before WM_INITDIALOG, with FwDlgProc as the fallback.
 * DoModal disables the owner, runs its own message loop until EndDialog sets m_bEnded, then hides
 * the dialog, gives the owner back its state and destroys the window. CDialogEx adds a solid
 * background brush, used for erasing and for the dialog's own control colour.
 */
#include "fw/dialog.h"

#include <vector>

#include "fw/app.h"

namespace {

INT_PTR CALLBACK FwDlgProc(HWND hWnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg != WM_INITDIALOG) return FALSE;
    // Normally the creation hook has already routed the window through its object and this
    // procedure never sees WM_INITDIALOG; this is the fallback.
    CDialog* dlg = reinterpret_cast<CDialog*>(lp);
    // lp carries the CDialog passed to CreateDialogIndirectParamW; a window that already has a
    // permanent object was routed by the hook, so nothing more is done here.
    if (!dlg || CWnd::FromHandlePermanent(hWnd)) return TRUE;
    try {
        dlg->SubclassWindow(hWnd);
        return dlg->WindowProc(WM_INITDIALOG, wp, lp);
    } catch (...) {
        fw::EndOnException(L"the dialog procedure (WM_INITDIALOG)");
    }
}

// Copies the template and takes WS_VISIBLE off it: the loop shows the dialog itself, and only
// when OnInitDialog has not already ended it.
bool LoadTemplate(LPCWSTR name, std::vector<BYTE>& out) {
    HINSTANCE inst = fw::ResourceHandle();
    HRSRC res = ::FindResourceW(inst, name, RT_DIALOG);
    if (!res) return false;
    HGLOBAL h = ::LoadResource(inst, res);
    DWORD size = ::SizeofResource(inst, res);
    const BYTE* data = h ? static_cast<const BYTE*>(::LockResource(h)) : nullptr;
    if (!data || size < sizeof(DLGTEMPLATE)) return false;
    out.assign(data, data + size);
    const WORD* words = reinterpret_cast<const WORD*>(out.data());
    // An extended template begins with version 1 and signature 0xFFFF, which puts the style 12
    // bytes in; a plain DLGTEMPLATE begins with its style.
    size_t styleOffset = (words[0] == 1 && words[1] == 0xFFFF) ? 12 : 0;  // DLGTEMPLATEEX: version, signature, helpID, exStyle
    if (out.size() < styleOffset + sizeof(DWORD)) return false;
    DWORD style;
    memcpy(&style, out.data() + styleOffset, sizeof(style));
    style &= ~static_cast<DWORD>(WS_VISIBLE);
    memcpy(out.data() + styleOffset, &style, sizeof(style));
    return true;
}

}  // namespace

BEGIN_MESSAGE_MAP(CDialog, CWnd)
    ON_COMMAND(IDOK, OnOK)
    ON_COMMAND(IDCANCEL, OnCancel)
END_MESSAGE_MAP()

CDialog::CDialog(UINT templateId, CWnd* parent)
    : m_lpszTemplateName(MAKEINTRESOURCEW(templateId)), m_pParentWnd(parent) {}

CDialog::CDialog(LPCWSTR templateName, CWnd* parent) : m_lpszTemplateName(templateName), m_pParentWnd(parent) {}

bool CDialog::CreateFromTemplate(HWND owner, bool modal) {
    std::vector<BYTE> tmpl;
    if (!LoadTemplate(m_lpszTemplateName, tmpl)) return false;
    if (!modal) {
        // A modeless dialog keeps the template's own visibility.
        HRSRC res = ::FindResourceW(fw::ResourceHandle(), m_lpszTemplateName, RT_DIALOG);
        const BYTE* data = static_cast<const BYTE*>(::LockResource(::LoadResource(fw::ResourceHandle(), res)));
        tmpl.assign(data, data + ::SizeofResource(fw::ResourceHandle(), res));
    }
    // Reset before creation because OnInitDialog, which runs inside the create call, may already
    // end the dialog.
    m_bEnded = false;
    m_nModalResult = -1;
    // The hook wraps exactly the create call, so WM_INITDIALOG and the messages before it reach
    // this object's handlers.
    fw::HookWindowCreate(this);
    HWND h = ::CreateDialogIndirectParamW(fw::ResourceHandle(), reinterpret_cast<LPCDLGTEMPLATEW>(tmpl.data()), owner,
                                          FwDlgProc, reinterpret_cast<LPARAM>(this));
    fw::UnhookWindowCreate();
    if (!h) {
        // On failure a window the hook had already attached is released, leaving the object
        // without a handle.
        if (m_hWnd) UnsubclassWindow();
        return false;
    }
    // Needed only when neither the hook nor FwDlgProc attached the window.
    if (!m_hWnd) SubclassWindow(h);
    return true;
}

INT_PTR CDialog::DoModal() {
    HWND owner = m_pParentWnd ? m_pParentWnd->m_hWnd : nullptr;
    if (!owner) {
        CWnd* main = AfxGetMainWnd();
        // With no parent, the dialog is owned by the main window's last active popup, so stacked
        // modal dialogs each block the one beneath; the main window is skipped when it is this
        // dialog.
        if (main && main != this && main->m_hWnd) owner = ::GetLastActivePopup(main->m_hWnd);
    }
    bool enableOwner = false;
    // Only an owner that was enabled is disabled and later re-enabled, so an owner already
    // disabled by an outer modal dialog stays disabled when this one ends.
    if (owner && ::IsWindowEnabled(owner)) {
        ::EnableWindow(owner, FALSE);
        enableOwner = true;
    }

    m_bInModal = true;
    if (!CreateFromTemplate(owner, true)) {
        m_bInModal = false;
        if (enableOwner) ::EnableWindow(owner, TRUE);
        return -1;
    }

    // If OnInitDialog already called EndDialog, the window is never shown and the loop is skipped.
    if (!m_bEnded) {
        ::ShowWindow(m_hWnd, SW_SHOWNORMAL);
        while (!m_bEnded) {
            MSG msg;
            BOOL got = ::GetMessageW(&msg, nullptr, 0, 0);
            if (got == 0) {
                // WM_QUIT: end the dialog and leave the quit for the outer loop.
                ::PostQuitMessage(static_cast<int>(msg.wParam));
                m_nModalResult = -1;
                break;
            }
            if (got == -1) break;
            if (!fw::PreTranslate(&msg)) {
                ::TranslateMessage(&msg);
                ::DispatchMessageW(&msg);
            }
        }
    }
    m_bInModal = false;

    HWND self = m_hWnd;
    // The dialog is hidden without activating anything before the owner is re-enabled, and
    // activation goes to the owner only if the dialog still held it.
    if (self) ::SetWindowPos(self, nullptr, 0, 0, 0, 0,
                             SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE | SWP_NOZORDER);
    if (enableOwner) ::EnableWindow(owner, TRUE);
    if (owner && self && ::GetActiveWindow() == self) ::SetActiveWindow(owner);
    DestroyWindow();
    return m_nModalResult;
}

BOOL CDialog::Create(UINT templateId, CWnd* parent) {
    m_lpszTemplateName = MAKEINTRESOURCEW(templateId);
    m_pParentWnd = parent;
    return CreateFromTemplate(parent ? parent->m_hWnd : nullptr, false) ? TRUE : FALSE;
}

BOOL CDialog::OnInitDialog() {
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::OnOK() {
    if (!UpdateData(TRUE)) return;
    EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

void CDialog::EndDialog(int result) {
    m_nModalResult = result;
    m_bEnded = true;
    // In a modal loop the flag alone ends it; a modeless dialog is only hidden here, not
    // destroyed.
    if (m_bInModal) {
        // Wake the loop so it sees the end at once.
        if (m_hWnd) ::PostMessageW(m_hWnd, WM_NULL, 0, 0);
    } else if (m_hWnd) {
        ::ShowWindow(m_hWnd, SW_HIDE);
    }
}

BOOL CDialog::PreTranslateMessage(MSG* msg) {
    if (CWnd::PreTranslateMessage(msg)) return TRUE;
    // IsDialogMessageW gives Tab, arrow keys, Enter and Escape their dialog meaning; IsWindow
    // skips a handle whose window is already gone.
    return m_hWnd && ::IsWindow(m_hWnd) && ::IsDialogMessageW(m_hWnd, msg) ? TRUE : FALSE;
}

BOOL CDialog::OnWndMsg(UINT msg, WPARAM wp, LPARAM lp, LRESULT* result) {
    if (msg == WM_INITDIALOG) {
        // OnInitDialog's return goes back as the message result, which tells the system whether to
        // set the default focus.
        BOOL r = OnInitDialog();
        if (result) *result = r;
        return TRUE;
    }
    return CWnd::OnWndMsg(msg, wp, lp, result);
}

BEGIN_MESSAGE_MAP(CDialogEx, CDialog)
    ON_WM_ERASEBKGND()
    ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

void CDialogEx::SetBackgroundColor(COLORREF colour, BOOL repaint) {
    // The old brush is freed before a new one is made, so repeated calls do not pile up brushes.
    m_backgroundBrush.DeleteObject();
    m_backgroundBrush.CreateSolidBrush(colour);
    if (repaint && m_hWnd) Invalidate();
}

BOOL CDialogEx::OnEraseBkgnd(CDC* dc) {
    if (m_backgroundBrush.m_hObject) {
        CRect r;
        GetClientRect(&r);
        dc->FillRect(&r, &m_backgroundBrush);
        return TRUE;
    }
    return CDialog::OnEraseBkgnd(dc);
}

HBRUSH CDialogEx::OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) {
    // Only the dialog's own background uses the brush; its controls keep the base class colours.
    if (m_backgroundBrush.m_hObject && ctlColor == CTLCOLOR_DLG) return m_backgroundBrush;
    return CDialog::OnCtlColor(dc, wnd, ctlColor);
}
