// The pass/fail question: asks the technician whether a test went right when the test cannot
// judge itself. Two large flat buttons answer it: no problem (modal result 1) and problem (0).
// Closing the window, or choosing the problem button with the keyboard, gives 2. Callers take 1
// as Pass and anything else as Fail.
#pragma once

#include "common/dpiscale.h"
#include "controls/flatbutton.h"
#include "fw/afx.h"

class cPFDialog : public CDialogEx, public DpiScaled {
public:
    explicit cPFDialog(CWnd* parent = nullptr);
    enum { IDD = 156 };
    enum { IDC_NO_PROBLEM = 8000, IDC_PROBLEM = 8001 };

    // Set by the caller before the modal run.
    CString m_question;
    int m_scalingMode = 1;

    CBrush m_backBrush;
    scriptbtn m_noProblemButton;
    scriptbtn m_problemButton;
    // 0 none, 1 the no-problem button is highlighted, 2 the problem button is.
    int m_selection = 0;

protected:
    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* msg) override;
    void OnNoProblem();
    void OnProblem();
    void OnSysCommand(UINT id, LPARAM lp);
    void OnPaint();
    HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor);
    DECLARE_MESSAGE_MAP()

private:
    void CreateFlatButton(scriptbtn& button, UINT textId, int left, int top, int right, int bottom, COLORREF hover,
                          UINT id);
    void Highlight(int selection);
};
