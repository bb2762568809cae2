// The padlock and the recovery-area indicator on the main window as a technician meets them: their
// places beside the battery symbol, their colours, their clicks and the "recovery_info" menu button.
//
// The shipped launcher asks this machine: Wine answers neither WMI namespace (the padlock stays
// grey and open) and no drive layout (no recovery area). Recorded TPM and BitLocker answers and
// recorded drives are seen through halvorn_indicators.exe, a test build of the same launcher
// (library, application object, resources) with its answers named by QZ_RECORDED_PADLOCK and
// QZ_RECORDED_DISKS; the shipped program has no such door. Wine makes every user an administrator,
// so both indicators are made.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "e2e/e2e_util.h"

namespace {

using e2e::Program;
using e2e::ShipFolder;

const wchar_t kTitle[] = L"QZコンソール";
const DWORD kStartMs = 30000;
const int kMenuButton0 = 8100;
const int kDiskManagementButton = 1049, kReportEdit = 1006, kHeadline = 1031;

const uint32_t kGrey = 0xB2B2B2, kWhite = 0xFFFFFF, kGreen = 0x00A050, kYellow = 0xFAFA00;

bool Japanese() { return ::GetUserDefaultLCID() == 1041; }

// The main window's text-less static control whose left edge is at x (design units at scale 1.0)
// and whose top is at 124.
HWND IndicatorAt(HWND main, int x) {
    struct Args {
        HWND main;
        int x;
        HWND found = nullptr;
    } args{main, x};
    ::EnumChildWindows(
        main,
        [](HWND h, LPARAM lp) -> BOOL {
            Args& a = *reinterpret_cast<Args*>(lp);
            wchar_t cls[32] = {};
            ::GetClassNameW(h, cls, 32);
            if (_wcsicmp(cls, L"Static") != 0 || ::GetWindowTextLengthW(h) != 0) return TRUE;
            RECT r{};
            ::GetWindowRect(h, &r);
            POINT origin{0, 0};
            ::ClientToScreen(a.main, &origin);
            if (r.left - origin.x != a.x || r.top - origin.y != 124) return TRUE;
            a.found = h;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&args));
    return args.found;
}

uint32_t At(const e2e::Picture& picture, int x, int y) { return picture.pixels[static_cast<size_t>(y * picture.width + x)]; }

using Looks = std::function<testing::AssertionResult(const e2e::Picture&)>;

// The padlock drawn in its colour: body and shackle (150 pixels or more), no grey beside another
// colour; closed, the shackle's left leg stands at (5, 8); open, it is cut there while the right
// one stands at (18, 8).
Looks Padlock(uint32_t colour, bool closed) {
    return [colour, closed](const e2e::Picture& lock) -> testing::AssertionResult {
        if (lock.width != 26 || lock.height != 28) return testing::AssertionFailure() << "no padlock: " << testing::PrintToString(lock);
        const int body = e2e::CountColour(lock, colour), grey = e2e::CountColour(lock, kGrey);
        if (body < 150) return testing::AssertionFailure() << body << " pixels of " << std::hex << colour;
        if (colour != kGrey && grey != 0) return testing::AssertionFailure() << grey << " grey pixels";
        if (closed != (At(lock, 5, 8) == colour))
            return testing::AssertionFailure() << (closed ? "open" : "closed") << ": " << std::hex << At(lock, 5, 8) << " at (5, 8)";
        if (At(lock, 18, 8) != colour) return testing::AssertionFailure() << "no right leg: " << std::hex << At(lock, 18, 8);
        return testing::AssertionSuccess();
    };
}

// The recovery discs drawn in their colour (150 pixels or more; grey ones without white), with
// or without a label: the label is drawn in black, smoothed into greys, over the discs; the discs'
// outlines blend the symbol's colour with the coloured background and are never grey.
Looks Discs(uint32_t colour, bool labelled) {
    return [colour, labelled](const e2e::Picture& discs) -> testing::AssertionResult {
        if (discs.width != 26 || discs.height != 28) return testing::AssertionFailure() << "no discs: " << testing::PrintToString(discs);
        const int body = e2e::CountColour(discs, colour), white = e2e::CountColour(discs, kWhite);
        if (body < 150) return testing::AssertionFailure() << body << " pixels of " << std::hex << colour;
        if (colour == kGrey && white != 0) return testing::AssertionFailure() << white << " white pixels";
        int ink = 0;
        for (uint32_t px : discs.pixels) {
            const uint32_t r = (px >> 16) & 0xFF, g = (px >> 8) & 0xFF, b = px & 0xFF;
            ink += r == g && g == b && px != colour && r < 0xF8 ? 1 : 0;
        }
        if (labelled != (ink > 8)) return testing::AssertionFailure() << ink << " pixels of a label's ink";
        return testing::AssertionSuccess();
    };
}

class PadlockAndRecovery : public ::testing::Test {
protected:
    void SetUp() override {
        folder.Copy(L"halvorn.exe");
        ::CopyFileW((e2e::TestProgramDir() + L"halvorn_indicators.exe").c_str(),
                    folder.Path(L"halvorn_indicators.exe").c_str(), FALSE);
    }
    void TearDown() override {
        ::SetEnvironmentVariableW(L"QZ_RECORDED_PADLOCK", nullptr);
        ::SetEnvironmentVariableW(L"QZ_RECORDED_DISKS", nullptr);
    }
    // The shipped launcher when nothing is recorded, else the test build.
    HWND Start(Program& p, const std::wstring& config, const wchar_t* padlock, const wchar_t* disks) {
        folder.WriteIni(L"config.ini", config);
        ::SetEnvironmentVariableW(L"QZ_RECORDED_PADLOCK", padlock);
        ::SetEnvironmentVariableW(L"QZ_RECORDED_DISKS", disks);
        const std::wstring exe = (padlock || disks) ? L"halvorn_indicators.exe" : L"halvorn.exe";
        EXPECT_TRUE(p.Start(folder.Path(exe), L"", folder.Path()));
        HWND w = p.WaitWindow(kTitle, kStartMs);
        EXPECT_NE(nullptr, w) << "no main window";
        if (w) {
            EXPECT_TRUE(e2e::WaitForLauncherStart(w, kStartMs)) << "the indicators were not made";
        }
        return w;
    }
    void Close(Program& p, HWND w) {
        EXPECT_TRUE(e2e::WaitUntil([&] { return ::IsWindowEnabled(w) != FALSE; }, kStartMs));
        e2e::PressCloseButton(w);
        DWORD code = 1;
        EXPECT_TRUE(p.WaitExit(kStartMs, &code));
        EXPECT_EQ(0u, code);
    }
    // Whether the symbol comes to look as expected on the screen (its first paint may follow the
    // window's background), up to the deadline; else what was wrong with the last look.
    static testing::AssertionResult Shows(HWND indicator, const Looks& looks) {
        RECT r{};
        ::GetWindowRect(indicator, &r);
        return looks(e2e::CaptureWhen(r, [&](const e2e::Picture& p) { return static_cast<bool>(looks(p)); }, kStartMs));
    }
    // The message box with caption, its text, closed by OK.
    static std::wstring TakeMessageBox(const Program& p, HWND main, const std::wstring& caption) {
        HWND box = p.WaitWindow(caption, kStartMs);
        EXPECT_NE(nullptr, box) << "no message box";
        if (!box) return std::wstring();
        EXPECT_EQ(caption, e2e::WindowText(box));
        std::vector<std::wstring> texts = e2e::StaticTexts(box);
        ::PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        EXPECT_TRUE(e2e::WaitUntil([&] { return !::IsWindow(box); }, kStartMs));
        EXPECT_TRUE(e2e::WaitUntil([&] { return ::IsWindowEnabled(main) != FALSE; }, kStartMs));
        return texts.empty() ? std::wstring() : texts.back();
    }
    ShipFolder folder;
};

const wchar_t kAllOn[] = L"[common]\r\nbattery_info=1\r\nrecovery_info=1\r\nbitlocker_info=1\r\n"
                         L"[script64]\r\nexec1=recovery_info\r\n";

// Wine answers neither the TPM nor the encryption namespace, and no drive layout: a grey open
// padlock whose click shows nothing, a grey recovery symbol, and the menu button's message that no
// recovery area was found. Right to left: battery 945, recovery 900, padlock 855.
TEST_F(PadlockAndRecovery, ShippedLauncherOnWineLanguage) {
    Program p;
    HWND main = Start(p, kAllOn, nullptr, nullptr);
    ASSERT_NE(nullptr, main);
    HWND battery = IndicatorAt(main, 945), recovery = IndicatorAt(main, 900), padlock = IndicatorAt(main, 855);
    ASSERT_NE(nullptr, battery);
    ASSERT_NE(nullptr, recovery);
    ASSERT_NE(nullptr, padlock);
    EXPECT_TRUE(::IsWindowVisible(recovery));
    EXPECT_TRUE(::IsWindowVisible(padlock));
    RECT r{};
    ::GetWindowRect(padlock, &r);
    EXPECT_EQ(26, r.right - r.left);
    EXPECT_EQ(28, r.bottom - r.top);
    EXPECT_EQ(1, ::GetDlgCtrlID(padlock)) << "the scaling setting as its id";
    EXPECT_EQ(0, ::GetDlgCtrlID(recovery));

    // Grey and open; grey discs without a label.
    EXPECT_TRUE(Shows(padlock, Padlock(kGrey, false)));
    EXPECT_TRUE(Shows(recovery, Discs(kGrey, false)));

    // A click on the grey padlock and on the grey symbol shows nothing; the menu button answers.
    e2e::Click(padlock);
    e2e::Click(recovery);
    ::PostMessageW(main, WM_COMMAND, MAKEWPARAM(kMenuButton0, BN_CLICKED), 0);
    const std::wstring caption = Japanese() ? L"リカバリー領域情報" : L"Recovery area information";
    EXPECT_EQ(Japanese() ? L"リカバリー領域が見つかりません。" : L"No Recovery area is detected.",
              TakeMessageBox(p, main, caption));
    EXPECT_EQ(nullptr, p.WaitWindow(L"BitLocker", 0));
    Close(p, main);
}

// Places follow the settings; hidden indicators are still made; the result screen hides them.
TEST_F(PadlockAndRecovery, PlacesAndVisibility) {
    struct Case {
        const wchar_t* settings;
        int recoveryX, padlockX;
        bool recoveryShown, padlockShown;
    };
    const Case cases[] = {
        {L"battery_info=0\r\nrecovery_info=1\r\nbitlocker_info=1\r\n", 945, 900, true, true},
        {L"battery_info=1\r\nrecovery_info=0\r\nbitlocker_info=1\r\n", 900, 900, false, true},
        {L"battery_info=0\r\nrecovery_info=0\r\nbitlocker_info=2\r\n", 945, 945, false, false},  // bit 0 only
        {L"battery_info=1\r\nrecovery_info=2\r\nbitlocker_info=3\r\n", 900, 855, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.settings)));
        Program p;
        HWND main = Start(p, std::wstring(L"[common]\r\n") + c.settings, L"unreachable", L"none");
        ASSERT_NE(nullptr, main);
        // The two symbols are 26 wide; the padlock carries the scaling setting (1) as its id.
        std::pair<HWND, HWND> both{nullptr, nullptr};
        ::EnumChildWindows(
            main,
            [](HWND h, LPARAM lp) -> BOOL {
                auto* found = reinterpret_cast<std::pair<HWND, HWND>*>(lp);
                wchar_t cls[32] = {};
                ::GetClassNameW(h, cls, 32);
                RECT r{};
                ::GetWindowRect(h, &r);
                if (_wcsicmp(cls, L"Static") != 0 || ::GetWindowTextLengthW(h) != 0 || r.right - r.left != 26) return TRUE;
                (::GetDlgCtrlID(h) == 1 ? found->second : found->first) = h;
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&both));
        HWND recovery = both.first, padlock = both.second;
        ASSERT_NE(nullptr, recovery);
        ASSERT_NE(nullptr, padlock);
        POINT origin{0, 0};
        ::ClientToScreen(main, &origin);
        RECT r{};
        ::GetWindowRect(recovery, &r);
        EXPECT_EQ(c.recoveryX, r.left - origin.x);
        ::GetWindowRect(padlock, &r);
        EXPECT_EQ(c.padlockX, r.left - origin.x);
        EXPECT_EQ(c.recoveryShown, ::IsWindowVisible(recovery) != FALSE);
        EXPECT_EQ(c.padlockShown, ::IsWindowVisible(padlock) != FALSE);
        Close(p, main);
    }
}

// The result screen hides both symbols; the main menu shows them again.
TEST_F(PadlockAndRecovery, HiddenOnTheResultScreen) {
    // A script without items ends at once, on the result screen.
    folder.WriteIni(L"scr640.ini", L"[COMMON]\r\ncaption=Empty\r\n");
    Program p;
    HWND main = Start(p,
                      L"[common]\r\nbattery_info=1\r\nrecovery_info=1\r\nbitlocker_info=1\r\n"
                      L"[script64]\r\nexec1=internal\r\n[log]\r\nshow=0\r\n",
                      nullptr, nullptr);
    ASSERT_NE(nullptr, main);
    HWND recovery = IndicatorAt(main, 900), padlock = IndicatorAt(main, 855);
    ASSERT_NE(nullptr, recovery);
    ASSERT_NE(nullptr, padlock);
    const int kMainMenuButton = 1024, kResultList = 1004;
    auto resultScreen = [&] { return ::IsWindowVisible(::GetDlgItem(main, kResultList)) != FALSE; };
    auto symbols = [&] { return ::IsWindowVisible(recovery) != FALSE && ::IsWindowVisible(padlock) != FALSE; };
    auto noSymbol = [&] { return !::IsWindowVisible(recovery) && !::IsWindowVisible(padlock); };
    EXPECT_TRUE(symbols());
    ::PostMessageW(main, WM_COMMAND, MAKEWPARAM(kMenuButton0, BN_CLICKED), 0);
    EXPECT_TRUE(e2e::WaitUntil([&] { return resultScreen() && noSymbol(); }, kStartMs));
    ::PostMessageW(main, WM_COMMAND, MAKEWPARAM(kMainMenuButton, BN_CLICKED), 0);
    EXPECT_TRUE(e2e::WaitUntil([&] { return !resultScreen() && symbols(); }, kStartMs));
    Close(p, main);
}

// Recorded TPM and BitLocker answers: the padlock's colour, closed, and its message on a click.
TEST_F(PadlockAndRecovery, PadlockFromRecordedAnswers) {
    struct Case {
        const wchar_t* recorded;
        uint32_t colour;
        const wchar_t* message;
    };
    const Case cases[] = {
        {L"tpm", kWhite, L"\nTPM  Enabled\n"},
        {L"protected", kGreen, L"C:          Protected \n\nTPM  Enabled\n"},
        {L"locked", kYellow, L"D:          Unknown (Volume locked)\nC:          Protected \n\nTPM  Enabled\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.recorded)));
        Program p;
        HWND main = Start(p, kAllOn, c.recorded, L"none");
        ASSERT_NE(nullptr, main);
        HWND padlock = IndicatorAt(main, 855);
        ASSERT_NE(nullptr, padlock);
        EXPECT_TRUE(Shows(padlock, Padlock(c.colour, true)));
        e2e::Click(padlock);
        const std::wstring text = TakeMessageBox(p, main, Japanese() ? L"BitLocker情報" : L"BitLocker Information");
        if (!Japanese()) {
            EXPECT_EQ(c.message, text);
        }
        Close(p, main);
    }
}

const wchar_t kNotebookReport[] =
    L"0:  Drive0 : Partition2 (Offset：480 GB)\n"
    L"   File system：\tNTFS\n"
    L"   Volume label：\tRECOVERY\n"
    L"   Used：\t14305 MB / 19073 MB\n"
    L"   Partition type MBR [ID：0x27]\r\n"
    L"\n";

// Recorded drives: the symbol's colour and labels, the report in a message box, and in detail
// mode the dialog with its headline and, when partitions need a look by eye, its button.
TEST_F(PadlockAndRecovery, RecoveryFromRecordedDrives) {
    struct Case {
        const wchar_t* disks;
        const wchar_t* settings;
        uint32_t colour;
        bool labelled;
        // What a click shows: nothing, a message box (report), or the dialog (headline, button).
        enum { kNothing, kMessage, kDialog } click;
        const wchar_t* text;
        bool button;
    };
    const Case cases[] = {
        {L"notebook", L"recovery_info=1\r\n", kWhite, false, Case::kMessage, kNotebookReport, false},
        {L"notebook", L"recovery_info=2\r\n", kWhite, false, Case::kDialog, L"目視での確認が必要な\r\nパーティションが検出されました。", true},
        {L"gpt", L"recovery_info=2\r\n", kWhite, false, Case::kDialog, L"リカバリー領域が見つかりました。", false},
        {L"gpt", L"recovery_info=1\r\ndrive_if=1\r\n", kWhite, true, Case::kMessage,
         L"0:  Drive0 : Partition2 (Offset：999 GB)\n   File system：\tNTFS\n   Volume label：\tRECOVERY\n"
         L"   Used：\t14305 MB / 19073 MB\n\n",
         false},
        {L"raid", L"recovery_info=1\r\ndrive_if=1\r\n", kWhite, true, Case::kMessage, kNotebookReport, false},
        {L"notebook", L"recovery_info=1\r\nMBR_RECOVERY_PARTITION_ID=0x12\r\n", kGrey, false, Case::kNothing, L"", false},
        {L"linux", L"recovery_info=1\r\n", kGrey, false, Case::kNothing, L"", false},
        {L"linux", L"recovery_info=2\r\n", kGrey, false, Case::kDialog, L"目視での確認が必要な\r\nパーティションが検出されました。", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "disks " << testing::PrintToString(std::wstring(c.disks)) << " settings "
                                        << testing::PrintToString(std::wstring(c.settings)));
        Program p;
        HWND main = Start(p,
                          std::wstring(L"[common]\r\nbattery_info=1\r\n") + c.settings +
                              L"[script64]\r\nexec1=recovery_info\r\n",
                          L"unreachable", c.disks);
        ASSERT_NE(nullptr, main);
        HWND recovery = IndicatorAt(main, 900);
        ASSERT_NE(nullptr, recovery);
        EXPECT_TRUE(Shows(recovery, Discs(c.colour, c.labelled)));
        // The click and the menu button show the same.
        for (int way = 0; way < 2; ++way) {
            SCOPED_TRACE(way == 0 ? "click" : "menu button");
            if (way == 0) e2e::Click(recovery);
            else ::PostMessageW(main, WM_COMMAND, MAKEWPARAM(kMenuButton0, BN_CLICKED), 0);
            if (c.click == Case::kMessage) {
                const std::wstring text = TakeMessageBox(p, main, Japanese() ? L"リカバリー領域情報" : L"Recovery area information");
                if (!Japanese()) {
                    EXPECT_EQ(c.text, text);
                }
            } else if (c.click == Case::kDialog) {
                HWND dialog = e2e::FindWindowWithControl(p, kDiskManagementButton, kStartMs);
                ASSERT_NE(nullptr, dialog);
                EXPECT_EQ(L"リカバリー情報", e2e::WindowText(dialog));
                EXPECT_EQ(c.text, e2e::ItemText(dialog, kHeadline));
                EXPECT_EQ(c.button, ::IsWindowVisible(::GetDlgItem(dialog, kDiskManagementButton)) != FALSE);
                EXPECT_FALSE(e2e::ItemText(dialog, kReportEdit).empty());
                ::PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
                EXPECT_TRUE(e2e::WaitUntil([&] { return !::IsWindow(dialog); }, kStartMs));
                EXPECT_TRUE(e2e::WaitUntil([&] { return ::IsWindowEnabled(main) != FALSE; }, kStartMs));
            } else if (way == 1) {
                // The click showed nothing; the menu button says that nothing was found.
                EXPECT_EQ(Japanese() ? L"リカバリー領域が見つかりません。" : L"No Recovery area is detected.",
                          TakeMessageBox(p, main, Japanese() ? L"リカバリー領域情報" : L"Recovery area information"));
            }
        }
        Close(p, main);
    }
}

}  // namespace
