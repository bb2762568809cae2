// Data exchange: a window's values to and from its controls (UpdateData, DoDataExchange and the
// DDX_ and DDV_ functions it calls).
#include "fw/wnd.h"

#include "fw/app.h"

// Builds a one-off exchange context in the given direction and runs the window's DoDataExchange
// over it; the first DDX or DDV call that fails sets m_bFailed, and every later one returns at
// once, so the first bad field stops the rest.
BOOL CWnd::UpdateData(BOOL saveAndValidate) {
    CDataExchange dx(this, saveAndValidate);
    DoDataExchange(&dx);
    return dx.m_bFailed ? FALSE : TRUE;
}

HWND CDataExchange::PrepareCtrl(int id) {
    // Remembered so a following Fail or DDV_MaxChars acts on the control of the most recent
    // exchange call.
    m_hLastControl = ::GetDlgItem(m_pDlgWnd->m_hWnd, id);
    return m_hLastControl;
}

void CDataExchange::Fail() {
    m_bFailed = true;
    // Focuses the offending control and selects all its text, so the user can retype the value at
    // once.
    if (m_hLastControl) {
        ::SetFocus(m_hLastControl);
        ::SendMessageW(m_hLastControl, EM_SETSEL, 0, -1);
    }
}

void DDX_Text(CDataExchange* dx, int id, CString& value) {
    if (dx->m_bFailed) return;
    HWND h = dx->PrepareCtrl(id);
    if (!h) return;
    if (dx->m_bSaveAndValidate) {
        // Length plus one for the terminator; ReleaseBuffer then cuts the string to the count
        // actually copied.
        int n = ::GetWindowTextLengthW(h);
        wchar_t* buf = value.GetBufferSetLength(n + 1);
        int got = ::GetWindowTextW(h, buf, n + 1);
        value.ReleaseBuffer(got < 0 ? 0 : got);
    } else {
        ::SetWindowTextW(h, value);
    }
}

void DDX_Text(CDataExchange* dx, int id, int& value) {
    if (dx->m_bFailed) return;
    HWND h = dx->PrepareCtrl(id);
    if (!h) return;
    if (dx->m_bSaveAndValidate) {
        BOOL ok = FALSE;
        // Signed parse: text such as -12 is accepted, while empty or non-numeric text leaves ok
        // FALSE and shows the message.
        int v = static_cast<int>(::GetDlgItemInt(dx->m_pDlgWnd->m_hWnd, id, &ok, TRUE));
        if (!ok) {
            AfxMessageBox(L"Please enter an integer.", MB_OK | MB_ICONEXCLAMATION);
            dx->Fail();
            return;
        }
        value = v;
    } else {
        ::SetDlgItemInt(dx->m_pDlgWnd->m_hWnd, id, static_cast<UINT>(value), TRUE);
    }
}

void DDX_Text(CDataExchange* dx, int id, UINT& value) {
    if (dx->m_bFailed) return;
    HWND h = dx->PrepareCtrl(id);
    if (!h) return;
    if (dx->m_bSaveAndValidate) {
        BOOL ok = FALSE;
        // Unsigned parse, so text with a leading minus sign fails the check.
        UINT v = ::GetDlgItemInt(dx->m_pDlgWnd->m_hWnd, id, &ok, FALSE);
        if (!ok) {
            AfxMessageBox(L"Please enter a positive integer.", MB_OK | MB_ICONEXCLAMATION);
            dx->Fail();
            return;
        }
        value = v;
    } else {
        ::SetDlgItemInt(dx->m_pDlgWnd->m_hWnd, id, value, FALSE);
    }
}

void DDX_Check(CDataExchange* dx, int id, int& value) {
    if (dx->m_bFailed) return;
    HWND h = dx->PrepareCtrl(id);
    if (!h) return;
    if (dx->m_bSaveAndValidate) value = static_cast<int>(::SendMessageW(h, BM_GETCHECK, 0, 0));
    else ::SendMessageW(h, BM_SETCHECK, static_cast<WPARAM>(value), 0);
}

void DDX_Control(CDataExchange* dx, int id, CWnd& control) {
    if (dx->m_bFailed) return;
    if (control.m_hWnd == nullptr) {
        HWND h = dx->PrepareCtrl(id);
        if (h) control.SubclassWindow(h);
    } else {
        // A control already attached is not subclassed again, but it still becomes the last
        // control for a following DDV call.
        dx->m_hLastControl = control.m_hWnd;
    }
}

void DDV_MaxChars(CDataExchange* dx, const CString& value, int maxChars) {
    if (dx->m_bFailed) return;
    // On save the length is checked; on load the same limit is set on the control, so a limit of
    // 20 stops typing after 20 characters.
    if (dx->m_bSaveAndValidate) {
        if (value.GetLength() > maxChars) {
            CString text;
            text.Format(L"Enter no more than %d characters.", maxChars);
            AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
            dx->Fail();
        }
    } else if (dx->m_hLastControl) {
        ::SendMessageW(dx->m_hLastControl, EM_LIMITTEXT, static_cast<WPARAM>(maxChars), 0);
    }
}
