// The battery indicator on the main window as a technician meets it: switched on by battery_info,
// its colour and text, the battery dialog from a click and from a "battery_info" menu button.
//
// The shipped launcher reads this machine, and Wine has no battery: it shows the grey symbol and
// says that no battery was found. A battery is seen through halvorn_battery.exe, a test build of
// the same launcher (library, application object, resources) with recorded driver answers, power
// status and SMBIOS table named by QZ_RECORDED_BATTERY; the shipped program has no such door.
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
const int kNameField = 1048;
const int kHealthCaption = 1057;
const int kHealthField = 1058;

const uint32_t kGrey = 0xB2B2B2, kGreen = 0x00A050, kYellow = 0xFAFA00;

bool Japanese() { return ::GetUserDefaultLCID() == 1041; }

// The indicator: the main window's static control with id 0 and no text.
HWND FindIndicator(HWND main) {
    struct Args {
        HWND found = nullptr;
    } args;
    ::EnumChildWindows(
        main,
        [](HWND h, LPARAM lp) -> BOOL {
            wchar_t cls[32] = {};
            ::GetClassNameW(h, cls, 32);
            if (_wcsicmp(cls, L"Static") != 0 || ::GetDlgCtrlID(h) != 0 || ::GetWindowTextLengthW(h) != 0) return TRUE;
            reinterpret_cast<Args*>(lp)->found = h;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&args));
    return args.found;
}

// The text's ink: pixels of the body (below the cap's rows) in another colour than the body's.
int Ink(const e2e::Picture& picture, uint32_t body) {
    int n = 0;
    for (int y = 3; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) n += picture.pixels[static_cast<size_t>(y * picture.width + x)] != body;
    return n;
}

// The symbol drawn in its colour (at least that many pixels of it), with or without its text.
std::function<testing::AssertionResult(const e2e::Picture&)> Battery(uint32_t colour, int pixels, bool text) {
    return [=](const e2e::Picture& symbol) -> testing::AssertionResult {
        if (symbol.width != 21 || symbol.height != 28)
            return testing::AssertionFailure() << "no symbol: " << testing::PrintToString(symbol);
        const int body = e2e::CountColour(symbol, colour), ink = Ink(symbol, colour);
        if (body < pixels) return testing::AssertionFailure() << body << " pixels of " << std::hex << colour;
        if (text != (ink > 0)) return testing::AssertionFailure() << ink << " pixels of text";
        return testing::AssertionSuccess();
    };
}

class BatteryIndicator : public ::testing::Test {
protected:
    void SetUp() override {
        folder.Copy(L"halvorn.exe");
        ::CopyFileW((e2e::TestProgramDir() + L"halvorn_battery.exe").c_str(), folder.Path(L"halvorn_battery.exe").c_str(),
                    FALSE);
    }
    void TearDown() override { ::SetEnvironmentVariableW(L"QZ_RECORDED_BATTERY", nullptr); }
    // Starts a launcher of the folder with the settings and QZ_RECORDED_BATTERY set to recorded:
    // the test build when one is named, unless program names another.
    HWND Start(Program& p, const std::wstring& config, const wchar_t* recorded = nullptr, const wchar_t* program = nullptr) {
        folder.WriteIni(L"config.ini", config);
        ::SetEnvironmentVariableW(L"QZ_RECORDED_BATTERY", recorded);
        const std::wstring exe = program ? program : recorded ? L"halvorn_battery.exe" : L"halvorn.exe";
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
    static testing::AssertionResult Shows(HWND indicator,
                                          const std::function<testing::AssertionResult(const e2e::Picture&)>& looks) {
        RECT r{};
        ::GetWindowRect(indicator, &r);
        return looks(e2e::CaptureWhen(r, [&](const e2e::Picture& p) { return static_cast<bool>(looks(p)); }, kStartMs));
    }
    // The battery dialog, opened by what was done; checks what it shows and closes it by its button.
    static void ExpectDialog(const Program& p, HWND main, const wchar_t* name, const wchar_t* health,
                             const wchar_t* caption) {
        HWND dialog = e2e::FindWindowWithControl(p, kNameField, kStartMs);
        ASSERT_NE(nullptr, dialog);
        EXPECT_EQ(L"バッテリー情報", e2e::WindowText(dialog));
        EXPECT_EQ(name, e2e::ItemText(dialog, kNameField));
        EXPECT_EQ(health, e2e::ItemText(dialog, kHealthField));
        EXPECT_EQ(caption, e2e::ItemText(dialog, kHealthCaption));
        ::PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        EXPECT_TRUE(e2e::WaitUntil([&] { return !::IsWindow(dialog); }, kStartMs));
        EXPECT_TRUE(e2e::WaitUntil([&] { return ::IsWindowEnabled(main) != FALSE; }, kStartMs));
    }
    ShipFolder folder;
};

// Wine has no battery: the grey symbol without text, a click opens nothing, the menu command says
// that no battery was found. The shipped launcher takes no battery from its environment.
TEST_F(BatteryIndicator, ShippedLauncherWithoutABatteryLanguage) {
    Program p;
    HWND main = Start(p, L"[common]\r\nbattery_info=1\r\n[script64]\r\nexec1=battery_info\r\n", L"worn", L"halvorn.exe");
    ASSERT_NE(nullptr, main);
    HWND indicator = FindIndicator(main);
    ASSERT_NE(nullptr, indicator);
    EXPECT_TRUE(::IsWindowVisible(indicator));
    RECT r{};
    ::GetWindowRect(indicator, &r);
    POINT origin{0, 0};
    ::ClientToScreen(main, &origin);
    // The design rectangle (945, 124)-(966, 152) at scale 1.0.
    EXPECT_EQ(945, r.left - origin.x);
    EXPECT_EQ(124, r.top - origin.y);
    EXPECT_EQ(21, r.right - r.left);
    EXPECT_EQ(28, r.bottom - r.top);
    EXPECT_TRUE(Shows(indicator, Battery(kGrey, 21 * 25, false))) << "the grey body and cap, no text";

    e2e::Click(indicator);
    // The menu button: a message box, and no battery dialog.
    ::PostMessageW(main, WM_COMMAND, MAKEWPARAM(kMenuButton0, BN_CLICKED), 0);
    const wchar_t* caption = Japanese() ? L"バッテリー情報" : L"Battery Information";
    HWND box = p.WaitWindow(caption, kStartMs);
    ASSERT_NE(nullptr, box);
    EXPECT_EQ(nullptr, ::GetDlgItem(box, kNameField));
    EXPECT_EQ(std::vector<std::wstring>{Japanese() ? L"バッテリーがみつかりません。" : L"NO battery is detected."},
              e2e::StaticTexts(box));
    ::PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    EXPECT_TRUE(e2e::WaitUntil([&] { return !::IsWindow(box); }, kStartMs));
    EXPECT_EQ(nullptr, e2e::FindWindowWithControl(p, kNameField, 0));
    EXPECT_TRUE(::IsWindowVisible(indicator));  // the menu screen again
    Close(p, main);
}

TEST_F(BatteryIndicator, HiddenWithoutTheSetting) {
    Program p;
    HWND main = Start(p, L"[common]\r\nbattery_info=0\r\n", L"worn");
    ASSERT_NE(nullptr, main);
    HWND indicator = FindIndicator(main);
    ASSERT_NE(nullptr, indicator);  // always made
    EXPECT_FALSE(::IsWindowVisible(indicator));
    Close(p, main);
}

// The result screen hides the symbol; the main menu shows it again.
TEST_F(BatteryIndicator, HiddenOnTheResultScreen) {
    // A script without items ends at once, on the result screen.
    folder.WriteIni(L"scr640.ini", L"[COMMON]\r\ncaption=Empty\r\n");
    Program p;
    HWND main = Start(p, L"[common]\r\nbattery_info=1\r\n[script64]\r\nexec1=internal\r\n[log]\r\nshow=0\r\n", L"worn");
    ASSERT_NE(nullptr, main);
    HWND indicator = FindIndicator(main);
    ASSERT_NE(nullptr, indicator);
    EXPECT_TRUE(::IsWindowVisible(indicator));
    const int kMainMenuButton = 1024, kResultList = 1004;
    ::PostMessageW(main, WM_COMMAND, MAKEWPARAM(kMenuButton0, BN_CLICKED), 0);
    auto resultScreen = [&] { return ::IsWindowVisible(::GetDlgItem(main, kResultList)) != FALSE; };
    auto symbol = [&] { return ::IsWindowVisible(indicator) != FALSE; };
    EXPECT_TRUE(e2e::WaitUntil([&] { return resultScreen() && !symbol(); }, kStartMs));
    ::PostMessageW(main, WM_COMMAND, MAKEWPARAM(kMainMenuButton, BN_CLICKED), 0);
    EXPECT_TRUE(e2e::WaitUntil([&] { return !resultScreen() && symbol(); }, kStartMs));
    Close(p, main);
}

// A recorded battery through the test build: colour and text by health and battery_life, the
// dialog by a click and by the menu button, with battery_info_name as its health caption.
TEST_F(BatteryIndicator, RecordedBatteriesLanguage) {
    struct Case {
        const wchar_t* recorded;
        const wchar_t* settings;
        uint32_t colour;
        bool text;
        const wchar_t* name;
        const wchar_t* health;
        const wchar_t* caption;
    };
    const Case cases[] = {
        {L"worn", L"", kYellow, true, L"QZ-PACK 6C", L"48%\n", L"劣化状態"},
        {L"worn", L"battery_life=40\r\nbattery_info_name=Wear\r\n", kGreen, true, L"QZ-PACK 6C", L"48%\n", L"Wear"},
        {L"healthy", L"", kGreen, true, L"DELL 7FJ9265", L"84%\n", L"劣化状態"},
        {L"unknown", L"", kGreen, true, L"Generic Battery", L"不明", L"劣化状態"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "recorded " << c.recorded);
        Program p;
        HWND main = Start(p, std::wstring(L"[common]\r\nbattery_info=1\r\n") + c.settings +
                                 L"[script64]\r\nexec1=battery_info\r\n", c.recorded);
        ASSERT_NE(nullptr, main);
        HWND indicator = FindIndicator(main);
        ASSERT_NE(nullptr, indicator);
        EXPECT_TRUE(Shows(indicator, Battery(c.colour, 21 * 15, c.text)));

        e2e::Click(indicator);
        ExpectDialog(p, main, c.name, c.health, c.caption);
        ::PostMessageW(main, WM_COMMAND, MAKEWPARAM(kMenuButton0, BN_CLICKED), 0);
        ExpectDialog(p, main, c.name, c.health, c.caption);
        Close(p, main);
    }
}

}  // namespace
