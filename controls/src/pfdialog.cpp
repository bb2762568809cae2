/*
 * Shows the question with two flat buttons in place of the template's OK and Cancel, which are
 * hidden. A click on either button reaches OnNoProblem or OnProblem as a command and ends the
 * dialog with 1 or 0. The left and right arrows highlight a button, and Space ends the dialog with
 * 1 or 2 for the highlighted one. Return and Escape are swallowed, and closing the window ends the
 * dialog with 2.
 */
#include "controls/pfdialog.h"

#include "common/fonts.h"
#include "resource.h"

BEGIN_MESSAGE_MAP(cPFDialog, CDialogEx)
    ON_COMMAND(IDC_NO_PROBLEM, OnNoProblem)
    ON_COMMAND(IDC_PROBLEM, OnProblem)
    ON_WM_SYSCOMMAND()
    ON_WM_PAINT()
    ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

cPFDialog::cPFDialog(CWnd* parent) : CDialogEx(IDD, parent) {
    m_backBrush.CreateSolidBrush(0x00F5C878);
}

void cPFDialog::CreateFlatButton(scriptbtn& button, UINT textId, int left, int top, int right, int bottom,
                                 COLORREF hover, UINT id) {
    CString text;
    text.LoadString(textId);
    // Copied before Create, which computes the button's scale from it.
    button.m_scalingMode = m_scalingMode;
    button.m_textFormat = DT_CENTER | DT_VCENTER;
    button.m_textIndent = 0;
    button.m_tracking = 1;
    button.SetColors(0x00E1E1E1, hover);
    // SS_NOTIFY makes a click send the dialog a command with the button's id.
    button.Create(text, WS_CHILD | WS_VISIBLE | WS_TABSTOP | SS_NOTIFY | SS_OWNERDRAW,
                  CRect(ScaleX(left), ScaleY(top), ScaleX(right), ScaleY(bottom)), this, id);
}

BOOL cPFDialog::OnInitDialog() {
    CDialogEx::OnInitDialog();
    // Must come before CreateFlatButton, which places the buttons through ScaleX and ScaleY.
    CalcDpiScale(m_scalingMode);

    for (int id : {IDOK, IDCANCEL}) {
        if (CWnd* button = GetDlgItem(id)) {
            button->SetFont(&SuiteFont(120));
            button->ShowWindow(SW_HIDE);
        }
    }
    if (CWnd* question = GetDlgItem(IDC_PF_QUESTION)) {
        question->SetWindowText(m_question);
        FitSuiteFont(*question, 120);
    }

    CreateFlatButton(m_noProblemButton, IDS_PF_NO_PROBLEM, 37, 73, 171, 132, 0x0000C800, IDC_NO_PROBLEM);
    CreateFlatButton(m_problemButton, IDS_PF_PROBLEM, 211, 73, 345, 132, 0x000000C8, IDC_PROBLEM);
    return FALSE;  // no control gets the focus
}

void cPFDialog::OnNoProblem() { EndDialog(1); }

void cPFDialog::OnProblem() { EndDialog(0); }

void cPFDialog::OnSysCommand(UINT id, LPARAM lp) {
    // The low four bits of the command id belong to the system, so they are masked before
    // comparing.
    if ((id & 0xFFF0) == SC_CLOSE) EndDialog(2);
    CDialogEx::OnSysCommand(id, lp);
}

void cPFDialog::Highlight(int selection) {
    m_selection = selection;
    // Any selection other than 1 highlights the problem button.
    scriptbtn& on = selection == 1 ? m_noProblemButton : m_problemButton;
    scriptbtn& off = selection == 1 ? m_problemButton : m_noProblemButton;
    off.Deselect();
    on.Select();
}

BOOL cPFDialog::PreTranslateMessage(MSG* msg) {
    if (msg->message == WM_KEYDOWN) {
        switch (msg->wParam) {
            case VK_RETURN:
            case VK_ESCAPE:
                return TRUE;  // neither presses a button nor closes the window
            case VK_LEFT:
                Highlight(1);
                return TRUE;
            case VK_RIGHT:
                Highlight(2);
                return TRUE;
            case VK_SPACE:
                // With no highlight yet (0), Space does nothing.
                if (m_selection == 1) EndDialog(1);
                else if (m_selection == 2) EndDialog(2);
                return TRUE;
            default:
                break;
        }
    } else if (msg->message == WM_SYSKEYDOWN && msg->wParam == VK_MENU) {
        // Alt goes straight to the window, past the dialog manager.
        ::TranslateMessage(msg);
        ::DispatchMessageW(msg);
        return TRUE;
    }
    return CDialogEx::PreTranslateMessage(msg);
}

void cPFDialog::OnPaint() {
    CString shown;
    if (CWnd* question = GetDlgItem(IDC_PF_QUESTION)) {
        question->GetWindowText(shown);
        // Puts m_question back into the static whenever its shown text has drifted from it, before
        // the default paint.
        if (shown != m_question) question->SetWindowText(m_question);
    }
    CDialogEx::OnPaint();
}

HBRUSH cPFDialog::OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) {
    // The dialog's background and every static's transparent black text use the one brush made in
    // the constructor.
    if (ctlColor == CTLCOLOR_DLG) return m_backBrush;
    if (ctlColor == CTLCOLOR_STATIC) {
        dc->SetTextColor(0x00000000);
        dc->SetBkMode(TRANSPARENT);
        return m_backBrush;
    }
    return CDialogEx::OnCtlColor(dc, wnd, ctlColor);
}
