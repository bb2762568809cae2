// The result screen: its controls, made after the first paint as the template would have made
// them, the banner and status button above them, and their places.
#include "common/fonts.h"
#include "maindlg.h"
#include "resource.h"

void CqzlaunchDlg::CreateResultControls() {
    // As the dialog manager makes a template's controls: places in dialog units, the dialog's
    // font, a bordered control with the sunken edge. LayoutResultScreen moves them into place.
    struct LateControl {
        int id;
        const wchar_t* className;
        DWORD style;
        DWORD exStyle;
        RECT units;
    };
    const DWORD edit = WS_CHILD | WS_TABSTOP | ES_LEFT | ES_AUTOHSCROLL;
    const DWORD button = WS_CHILD | WS_TABSTOP | BS_PUSHBUTTON;
    const DWORD label = WS_CHILD | SS_LEFT;
    const LateControl controls[] = {
        {IDC_INPUT1, L"Edit", edit, WS_EX_CLIENTEDGE, {414, 113, 584, 126}},
        {IDC_INPUT2, L"Edit", edit, WS_EX_CLIENTEDGE, {414, 133, 584, 146}},
        {IDC_RESULT_LIST, WC_LISTVIEWW, WS_CHILD | WS_TABSTOP | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS,
         WS_EX_CLIENTEDGE, {18, 109, 324, 282}},
        {IDC_SAVE, L"Button", button, 0, {522, 253, 592, 279}},
        {IDC_MAIN_MENU, L"Button", button, 0, {522, 225, 592, 251}},
        {IDC_LABEL1, L"Static", label, 0, {348, 114, 408, 126}},
        {IDC_LABEL2, L"Static", label, 0, {348, 133, 408, 145}},
    };
    const WPARAM font = static_cast<WPARAM>(SendMessage(WM_GETFONT));
    for (const LateControl& c : controls) {
        if (::GetDlgItem(m_hWnd, c.id)) continue;
        CRect r(c.units);
        MapDialogRect(&r);
        HWND h = ::CreateWindowExW(c.exStyle | WS_EX_NOPARENTNOTIFY, c.className, L"", c.style, r.left, r.top,
                                   r.Width(), r.Height(), m_hWnd,
                                   reinterpret_cast<HMENU>(static_cast<INT_PTR>(c.id)), fw::ResourceHandle(), nullptr);
        if (h) ::SendMessageW(h, WM_SETFONT, font, FALSE);
    }
    // The summary's value is its field's text (both are set together), so the whole exchange
    // leaves it as it is.
    UpdateData(FALSE);
}

void CqzlaunchDlg::BuildResultScreen() {
    CreateResultControls();
    InitResultList();
    FillResultList();

    m_pBanner = std::make_unique<CStaticRegion>();
    m_pBanner->m_scalingMode = m_scaling;
    m_pBanner->Create(L"", WS_CHILD | SS_SIMPLE, Scaled(590, 390, 800, 495), this, IDC_BANNER);

    m_pStatusButton = std::make_unique<scriptbtn>();
    m_pStatusButton->m_backColour = m_buttonColour;
    m_pStatusButton->m_normalColour = m_buttonColour;
    m_pStatusButton->m_scalingMode = m_scaling;
    CRect client;
    GetClientRect(&client);
    client.DeflateRect(ScaleX(200), ScaleY(200));
    CString text;
    text.LoadString(IDS_RUNNING);
    m_pStatusButton->Create(text, WS_CHILD | SS_SIMPLE, client, this, IDC_STATUS_BUTTON);
    m_pStatusButton->SetWindowPos(reinterpret_cast<CWnd*>(HWND_NOTOPMOST), 0, 0, 0, 0,
                                  SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE);
    // The close button stays above them, first in the tab order.
    m_closeButton.SetWindowPos(reinterpret_cast<CWnd*>(HWND_TOP), 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE);

    // The result screen's buttons: their texts here, their fonts with their places.
    text.LoadString(IDS_MAIN_MENU);
    m_mainMenuButton.SetWindowText(text);
    text.LoadString(IDS_SAVE);
    m_saveButton.SetWindowText(text);
    LayoutResultScreen();
    // The field labels come from the settings: they fit their places in the face actually selected.
    FitSuiteFont({&m_label1, &m_label2}, 120);
    m_reportNote.Create(L"", WS_CHILD | SS_LEFT, Scaled(580, 262, 984, 322), this, IDC_REPORT_NOTE);
    m_reportNote.SetFont(&SuiteFont(90));
}

void CqzlaunchDlg::LayoutResultScreen() {
    const CWnd* bottom = reinterpret_cast<const CWnd*>(HWND_BOTTOM);
    m_label1.SetWindowPos(bottom, ScaleX(580), ScaleY(190), 0, 0, SWP_HIDEWINDOW | SWP_NOSIZE);
    m_label2.SetWindowPos(bottom, ScaleX(580), ScaleY(221), 0, 0, SWP_HIDEWINDOW | SWP_NOSIZE);
    m_input1Edit.SetWindowPos(bottom, ScaleX(690), ScaleY(189), ScaleX(284), ScaleY(21), SWP_HIDEWINDOW);
    m_input2Edit.SetWindowPos(bottom, ScaleX(690), ScaleY(222), ScaleX(284), ScaleY(21), SWP_HIDEWINDOW);
    m_saveButton.SetWindowPos(bottom, ScaleX(870), ScaleY(422), ScaleX(117), ScaleY(44), SWP_HIDEWINDOW);
    m_mainMenuButton.SetWindowPos(bottom, ScaleX(870), ScaleY(375), ScaleX(117), ScaleY(44), SWP_HIDEWINDOW);
    FitSuiteFont({&m_saveButton, &m_mainMenuButton}, 110);
    m_resultList.SetWindowPos(bottom, ScaleX(30), ScaleY(182), ScaleX(511), ScaleY(288), SWP_HIDEWINDOW);
}
