// Dialogs: CDialog and CDialogEx, modal through our own message loop.
//
// DoModal creates the dialog modeless from its template and runs the loop here, so that
// PreTranslateMessage sees every message before the dialog manager does. The owner (the given
// parent, else the last active popup of the main window) is disabled while the dialog runs and
// enabled again after it. EndDialog called from OnInitDialog ends the dialog before it shows.
// DoModal returns -1 when the template is missing or the window cannot be created.
#pragma once

#include "fw/wnd.h"

class CDialog : public CWnd {
public:
    CDialog() = default;
    explicit CDialog(UINT templateId, CWnd* parent = nullptr);
    explicit CDialog(LPCWSTR templateName, CWnd* parent = nullptr);

    virtual INT_PTR DoModal();
    // Modeless creation.
    virtual BOOL Create(UINT templateId, CWnd* parent = nullptr);
    virtual BOOL OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel();
    void EndDialog(int result);

    bool IsDialogWindow() const override { return true; }
    // The dialog manager (Tab, arrows, Enter as IDOK, Esc as IDCANCEL, mnemonics).
    BOOL PreTranslateMessage(MSG* msg) override;
    BOOL OnWndMsg(UINT msg, WPARAM wp, LPARAM lp, LRESULT* result) override;

    void NextDlgCtrl() const { ::SendMessageW(m_hWnd, WM_NEXTDLGCTL, 0, 0); }
    void GotoDlgCtrl(CWnd* control) { ::SendMessageW(m_hWnd, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(control->m_hWnd), 1); }
    void SetDefID(UINT id) { ::SendMessageW(m_hWnd, DM_SETDEFID, id, 0); }
    void MapDialogRect(LPRECT rect) const { ::MapDialogRect(m_hWnd, rect); }

    UINT m_nIDHelp = 0;
    LPCWSTR m_lpszTemplateName = nullptr;
    CWnd* m_pParentWnd = nullptr;

    // True while DoModal's loop runs.
    bool IsModalRunning() const { return m_bInModal; }
    INT_PTR GetModalResult() const { return m_nModalResult; }

    DECLARE_MESSAGE_MAP()

protected:
    INT_PTR m_nModalResult = -1;
    bool m_bInModal = false;
    bool m_bEnded = false;

private:
    bool CreateFromTemplate(HWND owner, bool modal);
};

// The dialog with a settable background colour.
class CDialogEx : public CDialog {
public:
    CDialogEx() = default;
    explicit CDialogEx(UINT templateId, CWnd* parent = nullptr) : CDialog(templateId, parent) {}
    void SetBackgroundColor(COLORREF colour, BOOL repaint = TRUE);

    BOOL OnEraseBkgnd(CDC* dc);
    HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor);

    DECLARE_MESSAGE_MAP()

private:
    CBrush m_backgroundBrush;
};
