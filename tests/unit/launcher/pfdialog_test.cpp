// The pass/fail question: its answers by mouse, by keys and by closing the window.
#include <gtest/gtest.h>

#include <vector>

#include "controls/pfdialog.h"
#include "res_tile.h"
#include "testkit/captions.h"

namespace {

const UINT_PTR kWatchdog = 99;

// Posts its input once it is up, notes the highlight when Space arrives, and ends itself after
// ten seconds when nothing else did.
class DrivenQuestion : public cPFDialog {
public:
    std::vector<MSG> input;
    int noProblemHighlightedAtSpace = -1;
    int problemHighlightedAtSpace = -1;
    COLORREF noProblemBackAtSpace = 0;
    COLORREF problemBackAtSpace = 0;

    void Key(UINT message, WPARAM key, LPARAM lp = 0) { input.push_back(MSG{nullptr, message, key, lp, 0, {}}); }

protected:
    BOOL OnInitDialog() override {
        BOOL r = cPFDialog::OnInitDialog();
        for (MSG m : input) ::PostMessageW(m.hwnd ? m.hwnd : m_hWnd, m.message, m.wParam, m.lParam);
        SetTimer(kWatchdog, 10000);
        return r;
    }
    BOOL PreTranslateMessage(MSG* msg) override {
        if (msg->message == WM_KEYDOWN && msg->wParam == VK_SPACE) {
            noProblemHighlightedAtSpace = m_noProblemButton.m_highlighted;
            problemHighlightedAtSpace = m_problemButton.m_highlighted;
            noProblemBackAtSpace = m_noProblemButton.m_backColour;
            problemBackAtSpace = m_problemButton.m_backColour;
        }
        return cPFDialog::PreTranslateMessage(msg);
    }
    void OnTimer(UINT_PTR id) {
        if (id == kWatchdog) EndDialog(-7);
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(DrivenQuestion, cPFDialog)
    ON_WM_TIMER()
END_MESSAGE_MAP()

// Looks at the window while it runs, then answers with a click on one of the flat buttons.
class InspectedQuestion : public DrivenQuestion {
public:
    UINT answerId = 0;
    std::wstring questionShown;
    CRect noProblemRect, problemRect;
    int hiddenTemplateButtons = 0;
    std::vector<std::string> cut;

protected:
    BOOL OnInitDialog() override {
        BOOL r = DrivenQuestion::OnInitDialog();
        GetDlgItem(IDC_PF_QUESTION)->GetWindowText(m_shown);
        questionShown = m_shown.GetString();
        noProblemRect = ChildRect(IDC_NO_PROBLEM);
        problemRect = ChildRect(IDC_PROBLEM);
        for (int id : {IDOK, IDCANCEL})
            if (!::IsWindowVisible(::GetDlgItem(m_hWnd, id))) ++hiddenTemplateButtons;
        cut = testkit::CutCaptions(m_hWnd);
        HWND button = ::GetDlgItem(m_hWnd, static_cast<int>(answerId));
        ::PostMessageW(m_hWnd, WM_COMMAND, MAKEWPARAM(answerId, STN_CLICKED), reinterpret_cast<LPARAM>(button));
        return r;
    }
    CRect ChildRect(int id) {
        CRect r;
        ::GetWindowRect(::GetDlgItem(m_hWnd, id), &r);
        ScreenToClient(&r);
        return r;
    }
    CString m_shown;
};

TEST(PassFailQuestion, FlatButtonsAnswer) {
    struct {
        UINT id;
        INT_PTR result;
    } cases[] = {{cPFDialog::IDC_NO_PROBLEM, 1}, {cPFDialog::IDC_PROBLEM, 0}};
    for (const auto& c : cases) {
        InspectedQuestion dlg;
        dlg.m_question = L"Disk check";
        dlg.answerId = c.id;
        EXPECT_EQ(c.result, dlg.DoModal()) << c.id;
        EXPECT_EQ(L"Disk check", dlg.questionShown);
        EXPECT_EQ(2, dlg.hiddenTemplateButtons);
        EXPECT_EQ(CRect(37, 73, 171, 132), dlg.noProblemRect);
        EXPECT_EQ(CRect(211, 73, 345, 132), dlg.problemRect);
        EXPECT_EQ(0x00E1E1E1u, dlg.m_noProblemButton.m_normalColour);
        EXPECT_EQ(0x0000C800u, dlg.m_noProblemButton.m_hoverColour);
        EXPECT_EQ(0x000000C8u, dlg.m_problemButton.m_hoverColour);
    }
}

TEST(PassFailQuestion, ArrowsChooseAndSpaceAnswers) {
    struct {
        const char* what;
        std::vector<WPARAM> keys;
        INT_PTR result;
        int noProblemHighlighted;  // at the last Space
        int problemHighlighted;
    } cases[] = {
        {"right then space", {VK_RIGHT, VK_SPACE}, 2, 0, 1},
        {"left then space", {VK_LEFT, VK_SPACE}, 1, 1, 0},
        {"right, left, space", {VK_RIGHT, VK_LEFT, VK_SPACE}, 1, 1, 0},
        // Esc does not close and Space before an arrow does nothing.
        {"esc and early space", {VK_ESCAPE, VK_SPACE, VK_LEFT, VK_SPACE}, 1, 1, 0},
        // Enter does not press the (hidden) no-problem button.
        {"enter", {VK_RETURN, VK_RIGHT, VK_SPACE}, 2, 0, 1},
    };
    for (const auto& c : cases) {
        DrivenQuestion dlg;
        dlg.m_question = L"Was it shown right?";
        for (WPARAM k : c.keys) dlg.Key(WM_KEYDOWN, k);
        EXPECT_EQ(c.result, dlg.DoModal()) << c.what;
        EXPECT_EQ(c.noProblemHighlighted, dlg.noProblemHighlightedAtSpace) << c.what;
        EXPECT_EQ(c.problemHighlighted, dlg.problemHighlightedAtSpace) << c.what;
        // The highlighted button shows its hover colour, the other its normal colour.
        EXPECT_EQ(c.noProblemHighlighted ? 0x0000C800u : 0x00E1E1E1u, dlg.noProblemBackAtSpace) << c.what;
        EXPECT_EQ(c.problemHighlighted ? 0x000000C8u : 0x00E1E1E1u, dlg.problemBackAtSpace) << c.what;
    }
}

TEST(PassFailQuestion, ClosingTheWindowGivesTwo) {
    DrivenQuestion byAltF4;
    const LPARAM altDown = 1 << 29;
    byAltF4.Key(WM_SYSKEYDOWN, VK_MENU, altDown);
    byAltF4.Key(WM_SYSKEYDOWN, VK_F4, altDown);
    EXPECT_EQ(2, byAltF4.DoModal());

    DrivenQuestion bySystemMenu;
    bySystemMenu.Key(WM_SYSCOMMAND, SC_CLOSE);
    EXPECT_EQ(2, bySystemMenu.DoModal());
}

// The question (a script item's caption) fits its place in the face actually selected, in either
// language; the test runs again where the suite's face is missing.
TEST(CaptionsFit, PassFailQuestionLanguage) {
    for (const wchar_t* question : {L"Disk check", L"Keyboard, touch pad and the speakers of the notebook",
                                    L"キーボード、タッチパッドとスピーカーの確認"}) {
        InspectedQuestion dlg;
        dlg.m_question = question;
        dlg.answerId = cPFDialog::IDC_NO_PROBLEM;
        EXPECT_EQ(1, dlg.DoModal());
        EXPECT_EQ(std::vector<std::string>(), dlg.cut);
    }
}

// Runs in English and, through its own test entry, under LC_ALL=ja_JP.UTF-8.
TEST(PassFailQuestion, LanguageOfTheButtons) {
    InspectedQuestion dlg;
    dlg.answerId = cPFDialog::IDC_NO_PROBLEM;
    EXPECT_EQ(1, dlg.DoModal());
    bool japanese = ::GetUserDefaultLCID() == 1041;
    EXPECT_EQ(japanese ? L"問題なし" : L"OK", dlg.m_noProblemButton.m_text);
    EXPECT_EQ(japanese ? L"問題あり" : L"NG", dlg.m_problemButton.m_text);
}

}  // namespace
