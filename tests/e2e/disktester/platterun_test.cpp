// The disk tester started as a technician starts it: its window with the drive tiles, its
// switches, its single instance, and its start without the drive library.
#include <gtest/gtest.h>
#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "e2e/disktester/run_util.h"
#include "e2e/e2e_util.h"
#include "testkit/linked_drive.h"
#include "testkit/tempdir.h"

namespace {

using e2e::Program;
using e2e::ShipFolder;
using testkit::LinkedDrive;

const wchar_t kTitle[] = L"QZ ディスクテスト";
const wchar_t kBoxTitle[] = L"platterun";
const DWORD kStartMs = 30000;
// A run of the drives of these tests (2 GB each, read for real).
const DWORD kRunMs = 150000;
const ULONGLONG kGB = 1000000000ull;
const int kFirstTile = 8176;
const int kStatus = 1007, kTilePlace = 1006, kTileFrame = 1005, kClose = 1011, kFullTest = 1009, kQuickTest = 1010;

std::string Narrow(const std::wstring& text) {
    int n = ::WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string out(n > 0 ? n - 1 : 0, '\0');
    if (n > 1) ::WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, &out[0], n, nullptr, nullptr);
    return out;
}

std::wstring ControlTexts(HWND window) {
    std::wstring all;
    ::EnumChildWindows(
        window,
        [](HWND child, LPARAM lp) -> BOOL {
            wchar_t buf[2048] = {};
            ::SendMessageW(child, WM_GETTEXT, 2048, reinterpret_cast<LPARAM>(buf));
            *reinterpret_cast<std::wstring*>(lp) += std::wstring(buf) + L"\n";
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&all));
    return all;
}

// Sets an environment variable of this process (and so of the programs it starts) for a while.
class ScopedEnvironment {
public:
    ScopedEnvironment(const wchar_t* name, const std::wstring& value) : name_(name) {
        wchar_t old[4096];
        DWORD length = ::GetEnvironmentVariableW(name, old, 4096);
        had_ = length > 0 && length < 4096;
        if (had_) old_.assign(old, length);
        ::SetEnvironmentVariableW(name, value.c_str());
    }
    ~ScopedEnvironment() { ::SetEnvironmentVariableW(name_, had_ ? old_.c_str() : nullptr); }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    const wchar_t* name_;
    bool had_ = false;
    std::wstring old_;
};

// Where a control of the window lies on the screen.
RECT ControlRect(HWND window, int id) {
    RECT r{};
    ::GetWindowRect(::GetDlgItem(window, id), &r);
    return r;
}


bool Visible(HWND window, int id) { return ::IsWindowVisible(::GetDlgItem(window, id)) != FALSE; }

// The tiles' texts, in id order.
std::vector<std::wstring> TileTexts(HWND w) {
    std::vector<std::wstring> texts;
    for (int id = kFirstTile; ::GetDlgItem(w, id); ++id) texts.push_back(e2e::ItemText(w, id));
    return texts;
}

class Platterun : public ::testing::Test {
protected:
    void SetUp() override {
        folder.Copy(L"platterun.exe");
        folder.Copy(L"QZDrive.cfg");
        ASSERT_TRUE(::CopyFileW(DISKPROBE_STANDIN, folder.Path(L"diskprobe64.dll").c_str(), FALSE))
            << "the stand-in library beside the program";
    }
    // Links drives 1, 2, ... with the given sizes; each answers with the recorded sectors of sets
    // (hdd, ssd, hdd, ...).
    void LinkDrives(const std::vector<ULONGLONG>& sizes) {
        std::wstring map;
        for (size_t i = 0; i < sizes.size(); ++i) {
            BYTE n = static_cast<BYTE>(i + 1);
            drives.emplace_back(new LinkedDrive(n, sizes[i]));
            ASSERT_TRUE(drives.back()->ok()) << "drive " << int(n);
            map += std::to_wstring(n) + (i % 2 ? L"=ssd;" : L"=hdd;");
        }
        sets.reset(new ScopedEnvironment(L"DISKPROBE_DRIVES", map));
    }
    // Starts the program in its folder and waits for its main window in its final layout.
    HWND Start(Program& p, const std::wstring& args = L"") {
        EXPECT_TRUE(p.Start(folder.Path(L"platterun.exe"), args, folder.Path()));
        HWND w = p.WaitWindow(kTitle, kStartMs);
        EXPECT_NE(nullptr, w) << "no main window";
        if (w) {
            EXPECT_TRUE(e2e::WaitUntil([&] { return platterun_e2e::LayoutSettled(w); }, kStartMs)) << "the caption goes";
        }
        return w;
    }
    void Close(Program& p, HWND w) {
        ::PostMessageW(w, WM_COMMAND, MAKEWPARAM(kClose, BN_CLICKED), 0);
        DWORD code = 1;
        EXPECT_TRUE(p.WaitExit(kStartMs, &code));
        EXPECT_EQ(0u, code);
    }
    // A message box of the program: its texts, then OK; the program's exit code.
    std::wstring AnswerBox(Program& p, DWORD* code) {
        HWND box = p.WaitWindow(kBoxTitle, kStartMs);
        EXPECT_NE(nullptr, box) << "no message box";
        if (!box) return std::wstring();
        std::wstring text = ControlTexts(box);
        EXPECT_EQ(nullptr, p.WaitWindow(kTitle, 0)) << "no main window meanwhile";
        ::PostMessageW(box, WM_COMMAND, IDOK, 0);
        EXPECT_TRUE(p.WaitExit(kStartMs, code));
        return text;
    }

    ShipFolder folder;
    testkit::TempDir logs{L"platterun_log"};
    ScopedEnvironment log{L"DISKPROBE_LOG", (logs.path + L"calls.log").GetString()};
    std::vector<std::unique_ptr<LinkedDrive>> drives;
    std::unique_ptr<ScopedEnvironment> sets;
};

void ExpectTwoDrivesAndASmallOne(HWND w) {
    std::vector<std::wstring> texts = TileTexts(w);
    ASSERT_EQ(2u, texts.size()) << "the drive below 2,000,000,000 bytes is not listed";
    EXPECT_EQ(L"#1   2 GB\nQZLAB HD2000A-7K\nQZH4K7201931\n( )", texts[0]) << Narrow(texts[0]);
    EXPECT_EQ(L"#2   3 GB\nQZLAB SATA SSD 256G\nQZS0256B7731\n( )", texts[1]) << Narrow(texts[1]);
    EXPECT_EQ(L"     QZ ディスクテスト", e2e::ItemText(w, 1004)) << "an administrator: no user-mode suffix";
    EXPECT_EQ(L"バージョン : 3.1.0.0", e2e::ItemText(w, 1000));
    EXPECT_EQ(L"Ready", e2e::ItemText(w, kStatus));
    EXPECT_EQ(L"[Information]\r\n", e2e::ItemText(w, 1008));
    EXPECT_TRUE(Visible(w, kFullTest));
    EXPECT_TRUE(Visible(w, kQuickTest));
}

TEST_F(Platterun, TwoDrivesOfTwoGigabytesAndMoreGetTilesTheSmallOneNone) {
    LinkDrives({2000000000ull, 3 * kGB, 1999999999ull});
    Program p;
    HWND w = Start(p);
    ASSERT_NE(nullptr, w);
    ExpectTwoDrivesAndASmallOne(w);
    // The first tile takes the placeholder's place, the next one stacks below it 2 pixels apart.
    RECT place = ControlRect(w, kTilePlace);
    RECT first = ControlRect(w, kFirstTile);
    RECT second = ControlRect(w, kFirstTile + 1);
    EXPECT_EQ(place.left, first.left);
    EXPECT_EQ(place.top, first.top);
    EXPECT_EQ(place.right, first.right);
    EXPECT_EQ(place.bottom, first.bottom);
    EXPECT_EQ(first.bottom + 2, second.top);
    EXPECT_EQ(first.bottom - first.top, second.bottom - second.top);
    EXPECT_TRUE(::IsWindowVisible(::GetDlgItem(w, kFirstTile)));
    // 100 ms after the start the caption goes.
    EXPECT_TRUE(e2e::WaitUntil([&] { return (::GetWindowLongW(w, GWL_STYLE) & WS_CAPTION) == 0; }, kStartMs));
    EXPECT_NE(0, ::GetWindowLongW(w, GWL_STYLE) & WS_SYSMENU);
    Close(p, w);
}

TEST_F(Platterun, TheSameTilesOnAJapaneseSystem) {
    LinkDrives({2000000000ull, 3 * kGB, 1999999999ull});
    Program p;
    HWND w = Start(p);
    ASSERT_NE(nullptr, w);
    ExpectTwoDrivesAndASmallOne(w);
    Close(p, w);
}

TEST_F(Platterun, FiveDrivesTurnOnTheTwoRowLayoutFourDoNot) {
    LinkDrives({3 * kGB, 3 * kGB, 3 * kGB, 3 * kGB});
    int fullHeight = 0;
    {
        Program p;
        HWND w = Start(p);
        ASSERT_NE(nullptr, w);
        ASSERT_EQ(4u, TileTexts(w).size());
        RECT place = ControlRect(w, kTilePlace);
        RECT last = ControlRect(w, kFirstTile + 3);
        fullHeight = place.bottom - place.top;
        EXPECT_EQ(fullHeight, last.bottom - last.top);
        EXPECT_EQ(place.top + 3 * (fullHeight + 2), last.top);
        Close(p, w);
    }
    drives.emplace_back(new LinkedDrive(5, 3 * kGB));
    ASSERT_TRUE(drives.back()->ok());
    ScopedEnvironment five(L"DISKPROBE_DRIVES", L"1=hdd;2=ssd;3=hdd;4=ssd;5=hdd");
    Program p;
    HWND w = Start(p);
    ASSERT_NE(nullptr, w);
    ASSERT_EQ(5u, TileTexts(w).size());
    RECT place = ControlRect(w, kTilePlace);
    const int half = fullHeight / 2;
    for (int i = 0; i < 5; ++i) {
        RECT tile = ControlRect(w, kFirstTile + i);
        EXPECT_EQ(half, tile.bottom - tile.top) << "tile " << i;
        EXPECT_EQ(place.top + i * (half + 2), tile.top) << "tile " << i;
    }
    Close(p, w);
}

TEST_F(Platterun, NineDrivesKeepTheFirstEight) {
    LinkDrives(std::vector<ULONGLONG>(9, 3 * kGB));
    Program p;
    HWND w = Start(p);
    ASSERT_NE(nullptr, w);
    std::vector<std::wstring> texts = TileTexts(w);
    ASSERT_EQ(8u, texts.size());
    for (int i = 0; i < 8; ++i) EXPECT_EQ(0u, texts[i].find(L"#" + std::to_wstring(i + 1) + L"   3 GB\nQZLAB ")) << i;
    RECT frame = ControlRect(w, kTileFrame);
    RECT last = ControlRect(w, kFirstTile + 7);
    EXPECT_LT(last.bottom, frame.bottom) << "the eighth tile inside the frame around the tiles";
    Close(p, w);
    EXPECT_EQ(std::string::npos, logs.Read(L"calls.log").find("DriveInit 9 ")) << "the ninth drive is never looked at";
}

TEST_F(Platterun, HelpShowsTheSwitchesAndEndsAfterTheScan) {
    LinkDrives({3 * kGB});
    Program p;
    ASSERT_TRUE(p.Start(folder.Path(L"platterun.exe"), L"/?", folder.Path()));
    DWORD code = 1;
    std::wstring text = AnswerBox(p, &code);
    EXPECT_EQ(0u, code);
    EXPECT_NE(std::wstring::npos, text.find(L"オプション")) << Narrow(text);
    EXPECT_NE(std::wstring::npos, text.find(L"/a<1|2>")) << Narrow(text);
    EXPECT_NE(std::wstring::npos, text.find(L"/r<Sharename>")) << Narrow(text);
    EXPECT_NE(std::string::npos, logs.Read(L"calls.log").find("GetIdentify ")) << "the scan ran before the end";
}

TEST_F(Platterun, SecondStartEndsAtOnceWhileTheFirstKeepsRunning) {
    LinkDrives({3 * kGB});
    Program first;
    HWND w = Start(first);
    ASSERT_NE(nullptr, w);
    Program second;
    ASSERT_TRUE(second.Start(folder.Path(L"platterun.exe"), L"", folder.Path()));
    DWORD code = 1;
    EXPECT_TRUE(second.WaitExit(kStartMs, &code));
    EXPECT_EQ(0u, code);
    EXPECT_TRUE(first.Running());
    EXPECT_TRUE(::IsWindow(w));
    Close(first, w);
}

TEST_F(Platterun, MissingLibraryGivesItsMessageAndExitCodeZero) {
    ASSERT_TRUE(::DeleteFileW(folder.Path(L"diskprobe64.dll").c_str()));
    Program p;
    ASSERT_TRUE(p.Start(folder.Path(L"platterun.exe"), L"", folder.Path()));
    DWORD code = 1;
    std::wstring text = AnswerBox(p, &code);
    EXPECT_NE(std::wstring::npos, text.find(L"Load diskprobe64.dll Error")) << Narrow(text);
    EXPECT_EQ(0u, code);
}

TEST_F(Platterun, LibraryWithoutOneOfItsFunctionsGivesTheSameMessage) {
    ASSERT_TRUE(::CopyFileW(DISKPROBE_PARTIAL, folder.Path(L"diskprobe64.dll").c_str(), FALSE));
    Program p;
    ASSERT_TRUE(p.Start(folder.Path(L"platterun.exe"), L"", folder.Path()));
    DWORD code = 1;
    std::wstring text = AnswerBox(p, &code);
    EXPECT_NE(std::wstring::npos, text.find(L"Load diskprobe64.dll Error")) << Narrow(text);
    EXPECT_EQ(0u, code);
}

// A library in the current folder or on PATH is not the program's: it is never loaded.
TEST_F(Platterun, LibraryInTheCurrentFolderOrOnPathIsNotLoaded) {
    ASSERT_TRUE(::DeleteFileW(folder.Path(L"diskprobe64.dll").c_str()));
    testkit::TempDir planted(L"planted");
    ASSERT_TRUE(::CopyFileW(DISKPROBE_STANDIN, planted.path + L"diskprobe64.dll", FALSE));
    wchar_t path[8192] = {};
    ::GetEnvironmentVariableW(L"PATH", path, 8192);
    ScopedEnvironment searchPath(L"PATH", (planted.Folder() + L";" + path).GetString());
    Program p;
    ASSERT_TRUE(p.Start(folder.Path(L"platterun.exe"), L"", planted.Folder().GetString()));
    DWORD code = 1;
    std::wstring text = AnswerBox(p, &code);
    EXPECT_NE(std::wstring::npos, text.find(L"Load diskprobe64.dll Error")) << Narrow(text);
    EXPECT_EQ(0u, code);
}

// Started by the launcher to run by itself, nobody is there to answer a message box.
TEST_F(Platterun, UnattendedStartWithoutLibraryEndsWithoutAMessage) {
    ASSERT_TRUE(::DeleteFileW(folder.Path(L"diskprobe64.dll").c_str()));
    Program p;
    ASSERT_TRUE(p.Start(folder.Path(L"platterun.exe"), L"/a1 /s3 /rQZ_TEST_SHARE", folder.Path()));
    DWORD code = 1;
    EXPECT_TRUE(p.WaitExit(kStartMs, &code)) << "a message box would wait for ever";
    EXPECT_EQ(0u, code);
}

TEST_F(Platterun, FeatureKeysHideTheTestButtons) {
    LinkDrives({3 * kGB});
    const struct {
        const wchar_t* keys;
        bool full, quick;
    } cases[] = {
        {L"TEST_BUTTON=0\r\n", false, true},
        {L"TEST_QUICK=0\r\n", true, false},
        {L"TEST_BUTTON=0\r\nTEST_QUICK=0\r\n", false, false},
        {L"TEST_BUTTON=2\r\nTEST_QUICK=-1\r\n", true, true},
    };
    for (const auto& c : cases) {
        folder.WriteIni(L"QZDrive.cfg", std::wstring(L"[GENERAL]\r\n") + c.keys);
        Program p;
        HWND w = Start(p);
        ASSERT_NE(nullptr, w);
        EXPECT_EQ(c.full, Visible(w, kFullTest)) << Narrow(c.keys);
        EXPECT_EQ(c.quick, Visible(w, kQuickTest)) << Narrow(c.keys);
        Close(p, w);
    }
}

}  // namespace

namespace {

// Colour of a pixel of a control as it is on the screen.
COLORREF ScreenPixel(HWND control, int x, int y) {
    POINT p{x, y};
    ::ClientToScreen(control, &p);
    HDC screen = ::GetDC(nullptr);
    COLORREF c = ::GetPixel(screen, p.x, p.y);
    ::ReleaseDC(nullptr, screen);
    return c;
}

// Tests that read the screen: no other program's window may stand over the tester meanwhile.
class PlatterunOnScreen : public Platterun {};

const COLORREF kSelected = RGB(0, 0x80, 0);
const COLORREF kTileGrey = 0x424242;

// The colour inside a tile's selection box once the tile shows on the screen (its white frame).
COLORREF SelectionColour(HWND tile) {
    RECT r{};
    ::GetClientRect(tile, &r);
    const int side = r.bottom / 3;
    e2e::WaitUntil([&] { return ScreenPixel(tile, 6, side + side / 2) == RGB(255, 255, 255); }, kStartMs);
    return ScreenPixel(tile, 5 + side / 2, side + side / 2);
}

// Whether a tile's selection box shows the colour on the screen; waits for it up to the deadline.
bool SelectionShows(HWND tile, COLORREF colour) {
    return e2e::WaitUntil([&] { return SelectionColour(tile) == colour; }, kRunMs);
}

// The window has ended its start-up (it drops its caption after it, and after starting the run that
// /a asks for) and no run is going on: the test buttons are enabled, and the status shows what the
// last run left (its verdict, or "Ready" when none ran or it tested no drive).
bool Settled(HWND w, const std::wstring& status) {
    return e2e::WaitUntil(
        [&] {
            return platterun_e2e::LayoutSettled(w) && e2e::ItemText(w, kStatus) == status &&
                   ::IsWindowEnabled(::GetDlgItem(w, kFullTest)) && ::IsWindowEnabled(::GetDlgItem(w, kQuickTest));
        },
        kRunMs);
}

// Only /a1 and /a2 preselect every tile; /a5 is a quick run in which nothing is selected. The run
// that /a1 and /a2 start blinks the selection while it reads: the tiles are looked at once it has
// ended, when each selection stays as the run left it.
TEST_F(PlatterunOnScreen, AutoModeOneAndTwoPreselectEveryTile) {
    LinkDrives({2000000000ull, 2000000000ull});
    const struct {
        const wchar_t* args;
        COLORREF inside;
        const wchar_t* status;
    } cases[] = {{L"", kTileGrey, L"Ready"},
                 {L"/a1", kSelected, L"PASS"},
                 {L"-a2", kSelected, L"PASS"},
                 {L"/a5", kTileGrey, L"Ready"},
                 {L"/A1", kTileGrey, L"Ready"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(Narrow(c.args));
        Program p;
        HWND w = Start(p, c.args);
        ASSERT_NE(nullptr, w);
        ASSERT_TRUE(Settled(w, c.status)) << Narrow(e2e::ItemText(w, kStatus));
        for (int i = 0; i < 2; ++i) {
            HWND tile = ::GetDlgItem(w, kFirstTile + i);
            EXPECT_TRUE(SelectionShows(tile, c.inside)) << "tile " << i << ": " << std::hex << SelectionColour(tile);
        }
        Close(p, w);
    }
}

// A drive that answers IDENTIFY but no S.M.A.R.T. command: after its test, its tile's S.M.A.R.T.
// badge (top right) says "N/A" in the badge's text colour; a drive whose S.M.A.R.T. is OK shows
// no badge there.
TEST_F(PlatterunOnScreen, TileOfADriveWhoseSmartWasNotReadSaysNotApplicable) {
    LinkDrives({2000000000ull});
    ScopedEnvironment identity(L"DISKPROBE_DRIVES", L"1=hdd_nosmart");
    Program p;
    HWND w = Start(p, L"/a1");
    ASSERT_NE(nullptr, w);
    ASSERT_TRUE(Settled(w, L"PASS")) << Narrow(e2e::ItemText(w, kStatus));
    HWND tile = ::GetDlgItem(w, kFirstTile);
    RECT r{};
    ::GetClientRect(tile, &r);
    // The badge: five characters wide, three high, a character from the right edge, 3 pixels
    // below the top; the part of the tile right of its texts and above its details button.
    RECT badge{r.right - r.right / 5, 0, r.right, r.bottom / 4};
    ::MapWindowPoints(tile, nullptr, reinterpret_cast<POINT*>(&badge), 2);
    auto badgeText = [&] {
        const e2e::Picture picture = e2e::CaptureScreen(badge);
        int light = 0;
        for (uint32_t pixel : picture.pixels)
            light += ((pixel >> 16) & 0xFF) > 200 && ((pixel >> 8) & 0xFF) > 200 && (pixel & 0xFF) > 200;
        return light;
    };
    EXPECT_TRUE(e2e::WaitUntil([&] { return badgeText() > 10; }, kRunMs)) << badgeText() << " light pixels";
    Close(p, w);
}

TEST_F(PlatterunOnScreen, ClicksOnTheSelectionBoxSelectAndUnselectTheDrive) {
    LinkDrives({3 * kGB});
    Program p;
    HWND w = Start(p);
    ASSERT_NE(nullptr, w);
    HWND tile = ::GetDlgItem(w, kFirstTile);
    e2e::WaitUntil([&] { return (::GetWindowLongW(w, GWL_STYLE) & WS_CAPTION) == 0; }, kStartMs);
    ASSERT_EQ(kTileGrey, SelectionColour(tile));
    RECT r{};
    ::GetClientRect(tile, &r);
    const int side = r.bottom / 3;
    const LPARAM inside = MAKELPARAM(5 + side / 2, side + side / 2);
    ::PostMessageW(tile, WM_LBUTTONUP, 0, inside);
    EXPECT_TRUE(e2e::WaitUntil([&] { return ScreenPixel(tile, 5 + side / 2, side + side / 2) == kSelected; }, kStartMs));
    ::PostMessageW(tile, WM_LBUTTONUP, 0, inside);
    EXPECT_TRUE(e2e::WaitUntil([&] { return ScreenPixel(tile, 5 + side / 2, side + side / 2) == kTileGrey; }, kStartMs));
    Close(p, w);
}

}  // namespace
