// The recovery information dialog in its three modes: headline, guidance text, the disk
// management button (shown only when partitions need a look by eye) and what that button opens.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "res_recovery.h"
#include "sysinfo/ui/recoveryicon.h"
#include "testkit/captions.h"

namespace {

std::wstring Text(HWND window) {
    wchar_t text[1024] = {};
    ::GetWindowTextW(window, text, 1024);
    return text;
}

struct Opened {
    HWND owner;
    std::wstring file;
};
std::vector<Opened> g_opened;
void RecordOpen(HWND owner, const wchar_t* file) { g_opened.push_back({owner, file}); }

// What the dialog showed when a thread timer found it; the timer presses the disk management
// button when it is shown, then OK.
struct Seen {
    bool found = false;
    std::wstring caption, headline, report;
    bool button = false;
    std::vector<std::string> cut;
};
Seen g_seen;

void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
    HWND found = nullptr;
    ::EnumThreadWindows(
        ::GetCurrentThreadId(),
        [](HWND w, LPARAM lp) -> BOOL {
            if (!::IsWindowVisible(w) || !::GetDlgItem(w, IDC_RECOVERY_HEADLINE)) return TRUE;
            *reinterpret_cast<HWND*>(lp) = w;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&found));
    if (!found || g_seen.found) return;
    g_seen.found = true;
    g_seen.caption = Text(found);
    g_seen.headline = Text(::GetDlgItem(found, IDC_RECOVERY_HEADLINE));
    g_seen.report = Text(::GetDlgItem(found, IDC_RECOVERY_REPORT));
    g_seen.cut = testkit::CutCaptions(found);
    HWND button = ::GetDlgItem(found, IDC_RECOVERY_DISK_MANAGEMENT);
    g_seen.button = ::IsWindowVisible(button) != FALSE;
    if (g_seen.button) ::SendMessageW(found, WM_COMMAND, MAKEWPARAM(IDC_RECOVERY_DISK_MANAGEMENT, BN_CLICKED), LPARAM(button));
    ::PostMessageW(found, WM_COMMAND, IDOK, 0);
}

TEST(RecoveryDialog, ModesAndDiskManagement) {
    wchar_t system[MAX_PATH] = {};
    ::GetSystemDirectoryW(system, MAX_PATH);
    struct Case {
        WORD mode;
        const wchar_t* headline;
        const wchar_t* reportStart;
        bool button;
    };
    const Case cases[] = {
        {0, L"リカバリー領域が見つかりました。", L"0:  Drive0", false},
        {1, L"リカバリー領域が見つかりません。", L"メーカー純正のリカバリーメディアが付属していない場合は\r\n", false},
        {2, L"目視での確認が必要な\r\nパーティションが検出されました。", L"「ディスクの管理」を確認し、", true},
    };
    const auto shellOpen = g_RecoveryShellOpen;
    g_RecoveryShellOpen = RecordOpen;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        g_seen = Seen();
        g_opened.clear();
        recinfo_wy dialog;
        dialog.mode = c.mode;
        dialog.reportText = L"0:  Drive0 : Partition2";
        const UINT_PTR timer = ::SetTimer(nullptr, 0, 50, Tick);
        EXPECT_EQ(IDOK, dialog.DoModal());
        ::KillTimer(nullptr, timer);
        ASSERT_TRUE(g_seen.found);
        EXPECT_EQ(L"リカバリー情報", g_seen.caption);
        EXPECT_EQ(c.headline, g_seen.headline);
        EXPECT_EQ(0u, g_seen.report.find(c.reportStart)) << testing::PrintToString(g_seen.report);
        EXPECT_EQ(c.button, g_seen.button);
        if (c.button) {
            ASSERT_EQ(1u, g_opened.size()) << "the button leaves the dialog open and opens disk management";
            EXPECT_EQ(std::wstring(system) + L"\\diskmgmt.msc", g_opened[0].file);
            EXPECT_NE(nullptr, g_opened[0].owner);
        } else {
            EXPECT_TRUE(g_opened.empty());
        }
        EXPECT_EQ(c.mode == 0 ? COLORREF(0xF00000) : COLORREF(0x0000FF), dialog.headlineColor);
    }
    g_RecoveryShellOpen = shellOpen;
}

// The headline and every other caption of each mode fit their places in the face actually
// selected; the test runs again where the suite's face is missing.
TEST(CaptionsFit, RecoveryDialogLanguage) {
    const auto shellOpen = g_RecoveryShellOpen;
    g_RecoveryShellOpen = RecordOpen;
    for (WORD mode : {0, 1, 2}) {
        g_seen = Seen();
        recinfo_wy dialog;
        dialog.mode = mode;
        dialog.reportText = L"0:  Drive0 : Partition2";
        const UINT_PTR timer = ::SetTimer(nullptr, 0, 50, Tick);
        EXPECT_EQ(IDOK, dialog.DoModal());
        ::KillTimer(nullptr, timer);
        ASSERT_TRUE(g_seen.found);
        EXPECT_EQ(std::vector<std::string>(), g_seen.cut) << mode;
    }
    g_RecoveryShellOpen = shellOpen;
}

}  // namespace
