// The framework's modal loop, message maps and data exchange.
#include <gtest/gtest.h>

#include <vector>

#include "fw/afx.h"

namespace {

// The dialog template used by every dialog class in this file; the tests expect it to hold an edit
// control with the id kEdit, which the key and data exchange tests look up.
const UINT kPlainDialog = 9001;
const int kEdit = 9002;

// Ends the dialog from OnInitDialog: it must never show.
class EndsAtOnce : public CDialog {
public:
    EndsAtOnce() : CDialog(kPlainDialog) {}
    // Set only by a WM_SHOWWINDOW that shows the window, so it stays false when EndDialog in
    // OnInitDialog closes the dialog before it becomes visible.
    bool shown = false;
    BOOL OnInitDialog() override {
        CDialog::OnInitDialog();
        // Called while the dialog is still being created: DoModal must return 42, never show the
        // window, and leave m_hWnd null afterwards.
        EndDialog(42);
        return TRUE;
    }
    // Not virtual: it runs only through the ON_WM_SHOWWINDOW entry in the map below, so without
    // that entry shown would stay false whatever the modal loop did.
    void OnShowWindow(BOOL show, UINT status) {
        if (show) shown = true;
        CDialog::OnShowWindow(show, status);
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(EndsAtOnce, CDialog)
    ON_WM_SHOWWINDOW()
END_MESSAGE_MAP()

TEST(ModalLoop, EndDialogInOnInitDialogEndsBeforeShowing) {
    EndsAtOnce dlg;
    EXPECT_EQ(42, dlg.DoModal());
    EXPECT_FALSE(dlg.shown);
    EXPECT_EQ(nullptr, dlg.m_hWnd);
}

TEST(ModalLoop, MissingTemplateGivesMinusOne) {
    // 64123 names no template, so DoModal returns -1 instead of running a loop.
    CDialog dlg(64123);
    EXPECT_EQ(-1, dlg.DoModal());
}

// Keys posted to the edit control: PreTranslateMessage sees them before the dialog manager,
// which would turn Enter into IDOK and Esc into IDCANCEL.
class KeyFilter : public CDialog {
public:
    KeyFilter() : CDialog(kPlainDialog) {}
    std::vector<WPARAM> seen;
    bool okCalled = false;
    BOOL OnInitDialog() override {
        CDialog::OnInitDialog();
        // Both keys are queued in posting order and reach PreTranslateMessage from the modal loop
        // once OnInitDialog has returned.
        HWND edit = ::GetDlgItem(m_hWnd, kEdit);
        ::PostMessageW(edit, WM_KEYDOWN, VK_RETURN, 0);
        ::PostMessageW(edit, WM_KEYDOWN, VK_ESCAPE, 0);
        return TRUE;
    }
    BOOL PreTranslateMessage(MSG* msg) override {
        if (msg->message == WM_KEYDOWN) {
            seen.push_back(msg->wParam);
            // Returning TRUE marks Enter as handled, so it never reaches the dialog manager and
            // OnOK does not run. Esc goes on to the base class and ends the dialog with IDCANCEL,
            // which leaves seen holding {VK_RETURN, VK_ESCAPE}.
            if (msg->wParam == VK_RETURN) return TRUE;  // swallowed: no IDOK
        }
        return CDialog::PreTranslateMessage(msg);
    }
    void OnOK() override { okCalled = true; CDialog::OnOK(); }
};

TEST(ModalLoop, PreTranslateMessageRunsBeforeTheDialogManager) {
    KeyFilter dlg;
    EXPECT_EQ(IDCANCEL, dlg.DoModal());
    ASSERT_EQ(2u, dlg.seen.size());
    EXPECT_EQ(static_cast<WPARAM>(VK_RETURN), dlg.seen[0]);
    EXPECT_EQ(static_cast<WPARAM>(VK_ESCAPE), dlg.seen[1]);
    EXPECT_FALSE(dlg.okCalled);
}

// A filter that declines Enter and Esc without asking the base class: the keys go to their window
// as they are, and the dialog manager never turns them into IDOK or IDCANCEL.
class DeclinesKeys : public CDialog {
public:
    DeclinesKeys() : CDialog(kPlainDialog) {}
    bool okCalled = false;
    bool cancelCalled = false;
    BOOL OnInitDialog() override {
        CDialog::OnInitDialog();
        HWND edit = ::GetDlgItem(m_hWnd, kEdit);
        ::PostMessageW(edit, WM_KEYDOWN, VK_RETURN, 0);
        ::PostMessageW(edit, WM_KEYDOWN, VK_ESCAPE, 0);
        // Posted after the two keys, so it is handled after both; OnDone then ends the dialog with
        // 7. A result of 7 shows that neither key ended the dialog first.
        PostMessage(WM_APP);
        return TRUE;
    }
    BOOL PreTranslateMessage(MSG* msg) override {
        // FALSE without the base class lets the loop dispatch the key straight to the edit,
        // skipping the step that maps Enter and Esc to IDOK and IDCANCEL.
        if (msg->message == WM_KEYDOWN && (msg->wParam == VK_RETURN || msg->wParam == VK_ESCAPE)) return FALSE;
        return CDialog::PreTranslateMessage(msg);
    }
    void OnOK() override { okCalled = true; CDialog::OnOK(); }
    void OnCancel() override { cancelCalled = true; CDialog::OnCancel(); }
    LRESULT OnDone(WPARAM, LPARAM) {
        EndDialog(7);
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(DeclinesKeys, CDialog)
    ON_MESSAGE(WM_APP, OnDone)
END_MESSAGE_MAP()

TEST(ModalLoop, KeysDeclinedWithoutTheBaseClassNeverReachTheDialogManager) {
    DeclinesKeys dlg;
    EXPECT_EQ(7, dlg.DoModal());
    EXPECT_FALSE(dlg.okCalled);
    EXPECT_FALSE(dlg.cancelCalled);
}

// Looks at its owner while it runs, then ends by a timer.
class OwnerWatcher : public CDialog {
public:
    explicit OwnerWatcher(CWnd* parent) : CDialog(kPlainDialog, parent) {}
    HWND ownerSeen = nullptr;
    // Starts TRUE, and a null owner also gives TRUE, so the EXPECT_FALSE checks pass only if
    // OnTimer found an owner that was disabled.
    BOOL ownerEnabledWhileRunning = TRUE;
    BOOL OnInitDialog() override {
        CDialog::OnInitDialog();
        // The timer fires from inside the running modal loop, so the owner is examined while
        // DoModal is in progress rather than during creation.
        SetTimer(1, 10);
        return TRUE;
    }
    void OnTimer(UINT_PTR id) {
        // Killed first, so the 10 ms timer runs this handler and EndDialog only once.
        KillTimer(id);
        ownerSeen = ::GetWindow(m_hWnd, GW_OWNER);
        ownerEnabledWhileRunning = ownerSeen ? ::IsWindowEnabled(ownerSeen) : TRUE;
        EndDialog(IDOK);
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(OwnerWatcher, CDialog)
    ON_WM_TIMER()
END_MESSAGE_MAP()

class Owner : public CWnd {
public:
    // A visible top-level popup with no parent that a dialog can take as its owner; the destructor
    // destroys it.
    Owner() { CreateEx(0, nullptr, L"owner", WS_POPUP | WS_VISIBLE, CRect(0, 0, 50, 50), nullptr, 0); }
    ~Owner() override { DestroyWindow(); }
};

TEST(ModalLoop, GivenOwnerIsDisabledWhileTheDialogRuns) {
    Owner owner;
    OwnerWatcher dlg(&owner);
    EXPECT_EQ(IDOK, dlg.DoModal());
    EXPECT_EQ(owner.m_hWnd, dlg.ownerSeen);
    EXPECT_FALSE(dlg.ownerEnabledWhileRunning);
    EXPECT_TRUE(::IsWindowEnabled(owner.m_hWnd));
}

TEST(ModalLoop, WithoutParentTheMainWindowIsTheOwner) {
    // Static, so the single CWinApp object is built once and outlives the test. m_pMainWnd is
    // cleared below before main is destroyed, so the app never keeps a pointer to a dead window.
    static CWinApp app(L"tests");
    Owner main;
    app.m_pMainWnd = &main;
    OwnerWatcher dlg(nullptr);
    EXPECT_EQ(IDOK, dlg.DoModal());
    app.m_pMainWnd = nullptr;
    EXPECT_EQ(main.m_hWnd, dlg.ownerSeen);
    EXPECT_FALSE(dlg.ownerEnabledWhileRunning);
    EXPECT_TRUE(::IsWindowEnabled(main.m_hWnd));
}

TEST(ModalLoop, DisabledOwnerStaysDisabled) {
    Owner owner;
    // The owner is disabled before DoModal starts; the modal loop must leave it disabled when it
    // ends.
    owner.EnableWindow(FALSE);
    OwnerWatcher dlg(&owner);
    EXPECT_EQ(IDOK, dlg.DoModal());
    EXPECT_FALSE(::IsWindowEnabled(owner.m_hWnd));
}

// Data exchange: text both ways, and the length limit.
class Exchange : public CDialog {
public:
    Exchange() : CDialog(kPlainDialog) {}
    CString text;
    CString afterLoad;
    BOOL saveResult = TRUE;
    CString saved;
    void DoDataExchange(CDataExchange* dx) override {
        // DDX_Text copies between text and the edit in the direction dx carries. DDV_MaxChars sets
        // the control's limit on load, which LimitedEdit reads back as 5.
        DDX_Text(dx, kEdit, text);
        DDV_MaxChars(dx, text, 5);
    }
    BOOL OnInitDialog() override {
        CDialog::OnInitDialog();
        // The initial load inside CDialog::OnInitDialog has already put "hello" into the edit; the
        // test assigned it before DoModal.
        GetDlgItemText(kEdit, afterLoad);
        SetDlgItemText(kEdit, L"abc");
        // Copies "abc" from the edit back into text; at 3 characters it is within the 5-character
        // limit, so saveResult stays TRUE.
        saveResult = UpdateData(TRUE);
        saved = text;
        EndDialog(IDOK);
        return TRUE;
    }
};

TEST(DataExchange, TextGoesBothWays) {
    Exchange dlg;
    dlg.text = L"hello";
    EXPECT_EQ(IDOK, dlg.DoModal());
    EXPECT_STREQ(L"hello", dlg.afterLoad.GetString());
    EXPECT_TRUE(dlg.saveResult);
    EXPECT_STREQ(L"abc", dlg.saved.GetString());
}

class LimitedEdit : public CDialog {
public:
    LimitedEdit() : CDialog(kPlainDialog) {}
    CString text = L"12";
    LRESULT limit = 0;
    void DoDataExchange(CDataExchange* dx) override {
        DDX_Text(dx, kEdit, text);
        DDV_MaxChars(dx, text, 5);
    }
    BOOL OnInitDialog() override {
        CDialog::OnInitDialog();
        // Reads back the limit that DDV_MaxChars set during the initial load, expected to be 5.
        limit = ::SendDlgItemMessageW(m_hWnd, kEdit, EM_GETLIMITTEXT, 0, 0);
        EndDialog(IDOK);
        return TRUE;
    }
};

TEST(DataExchange, MaxCharsLimitsTheControl) {
    LimitedEdit dlg;
    dlg.DoModal();
    EXPECT_EQ(5, dlg.limit);
}

// Reflection: a control's own colour handler answers before its parent's.
class ColourStatic : public CStatic {
public:
    int calls = 0;
    // A brush with a distinctive colour; the test compares its handle with the dialog's answer, so
    // reflection must return this brush unchanged.
    CBrush brush{RGB(1, 2, 3)};
    HBRUSH CtlColor(CDC* dc, UINT ctlColor) {
        (void)dc;
        // Counts only static-control requests; the brush is returned for every type.
        if (ctlColor == CTLCOLOR_STATIC) ++calls;
        return brush;
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(ColourStatic, CStatic)
    ON_WM_CTLCOLOR_REFLECT()
END_MESSAGE_MAP()

class ReflectParent : public CDialog {
public:
    ReflectParent() : CDialog(kPlainDialog) {}
    ColourStatic label;
    int parentCalls = 0;
    int clicks = 0;
    LRESULT answer = 0;
    BOOL OnInitDialog() override {
        CDialog::OnInitDialog();
        // Created at run time with this dialog as parent and id 77, so colour requests and
        // notifications that name it reach the dialog's map.
        label.Create(L"label", WS_VISIBLE | SS_NOTIFY, CRect(0, 0, 40, 10), this, 77);
        HDC dc = ::GetDC(m_hWnd);
        // Sent to the dialog, not to the label. The test expects the reflected CtlColor to answer,
        // the parent's OnCtlColor not to count a call, and answer to be the label's brush.
        answer = SendMessage(WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(label.m_hWnd));
        ::ReleaseDC(m_hWnd, dc);
        // ColourStatic has no entry for STN_CLICKED, so the dialog's ON_STN_CLICKED(77) handler
        // gets it and clicks becomes 1.
        SendMessage(WM_COMMAND, MAKEWPARAM(77, STN_CLICKED), reinterpret_cast<LPARAM>(label.m_hWnd));
        EndDialog(IDOK);
        return TRUE;
    }
    HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) {
        // Counts only requests for the label, so colour requests for other controls cannot disturb
        // the check that reflection took over.
        if (wnd && wnd->m_hWnd == label.m_hWnd) ++parentCalls;
        return CDialog::OnCtlColor(dc, wnd, ctlColor);
    }
    void OnLabel() { ++clicks; }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(ReflectParent, CDialog)
    ON_WM_CTLCOLOR()
    ON_STN_CLICKED(77, OnLabel)
END_MESSAGE_MAP()

TEST(MessageMap, ControlColourIsReflectedToTheControlFirst) {
    ReflectParent dlg;
    dlg.DoModal();
    EXPECT_EQ(1, dlg.label.calls);
    EXPECT_EQ(0, dlg.parentCalls);
    EXPECT_EQ(reinterpret_cast<LRESULT>(static_cast<HBRUSH>(dlg.label.brush)), dlg.answer);
    EXPECT_EQ(1, dlg.clicks);  // the control does not take STN_CLICKED: the parent gets it
}

// A registered message and a command range reach their handlers.
class Ranges : public CDialog {
public:
    Ranges() : CDialog(kPlainDialog) {}
    // Filled in only in OnInitDialog, after the static message map already exists, so the
    // registered-message entry must read the value when the message arrives.
    static UINT registered;
    std::vector<UINT> commands;
    WPARAM registeredArg = 0;
    BOOL OnInitDialog() override {
        CDialog::OnInitDialog();
        registered = ::RegisterWindowMessageW(L"fw.test.registered");
        // wParam carries the command id; 8101 and 8109 lie in the inclusive range 8100–8109 and
        // 8110 does not, so commands ends as {8101, 8109}.
        SendMessage(WM_COMMAND, 8101);
        SendMessage(WM_COMMAND, 8109);
        SendMessage(WM_COMMAND, 8110);  // outside the range
        // wParam 5 reaches OnRegistered and is stored in registeredArg.
        SendMessage(registered, 5, 0);
        EndDialog(IDOK);
        return TRUE;
    }
    void OnRange(UINT id) { commands.push_back(id); }
    LRESULT OnRegistered(WPARAM wp, LPARAM) {
        registeredArg = wp;
        return 1;
    }
    DECLARE_MESSAGE_MAP()
};
UINT Ranges::registered = 0;
BEGIN_MESSAGE_MAP(Ranges, CDialog)
    ON_COMMAND_RANGE(8100, 8109, OnRange)
    ON_REGISTERED_MESSAGE(Ranges::registered, OnRegistered)
END_MESSAGE_MAP()

TEST(MessageMap, CommandRangesAndRegisteredMessages) {
    Ranges dlg;
    dlg.DoModal();
    EXPECT_EQ((std::vector<UINT>{8101, 8109}), dlg.commands);
    EXPECT_EQ(5u, dlg.registeredArg);
}

}  // namespace
