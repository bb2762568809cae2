// The verdict banner of the result screen as the display shows it: after a run that passed, one
// that failed and one broken off, the launcher's banner (control 8111) is filled, framed and
// lettered in the colours of its verdict, read from the screen's pixels.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "e2e/e2e_util.h"
#include "e2e/launcher_windows.h"

namespace {

using e2e::Program;
using e2e::ShipFolder;

const DWORD kWaitMs = 60000;
const int kResultList = 1004;
const int kBanner = 8111;
// The letters and the frame of every verdict (0x00RRGGBB, as the screen gives it).
const uint32_t kInk = 0x0A0A0A;

int Count(const e2e::Picture& pic, uint32_t colour, int left, int top, int right, int bottom) {
    int n = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x) n += pic.pixels[static_cast<size_t>(y * pic.width + x)] == colour ? 1 : 0;
    return n;
}

TEST(VerdictBanner, EachVerdictInItsColoursOnTheResultScreen) {
    const struct {
        const char* verdict;
        const wchar_t* item;  // the script's one item
        uint32_t fill;
    } cases[] = {
        {"PASS", L"module=standin.exe\r\noption=/w09 /x0\r\n", 0x14AC5F},
        {"FAIL", L"module=standin.exe\r\noption=/w19 /x1\r\n", 0xFF0052},
        {"Break", L"module=no_such.exe\r\n", 0xFFFF37},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.verdict);
        ShipFolder folder;
        folder.Copy(L"halvorn.exe");
        ::CopyFileW((e2e::TestProgramDir() + L"standin.exe").c_str(), folder.Path(L"standin.exe").c_str(), FALSE);
        folder.WriteIni(L"config.ini", L"[script64]\r\nexec1=internal\r\n");
        folder.WriteIni(L"scr640.ini", L"[COMMON]\r\nautorun=1\r\nautolog=1\r\nlogfile=auto\r\n"
                                       L"[ITEM00]\r\ncaption=One\r\nselect=1\r\ntype=tEXT\r\n" +
                                           std::wstring(c.item));
        Program p;
        ASSERT_TRUE(p.Start(folder.Path(L"halvorn.exe"), L"/scr:0", folder.Path()));
        HWND main = p.WaitWindow(e2e::kLauncherTitle, kWaitMs);
        ASSERT_NE(nullptr, main);
        // The result screen's controls are made once the menu screen has shown.
        HWND banner = nullptr;
        ASSERT_TRUE(e2e::WaitUntil(
            [&] {
                banner = ::GetDlgItem(main, kBanner);
                return folder.Exists(L"auto.csv") && ::IsWindowVisible(::GetDlgItem(main, kResultList)) &&
                       banner != nullptr && ::IsWindowVisible(banner);
            },
            kWaitMs));
        RECT r{};
        ::GetWindowRect(banner, &r);
        ASSERT_GT(r.right - r.left, 40);
        ASSERT_GT(r.bottom - r.top, 20);
        // The banner as the display shows it once the verdict is drawn: its fill in the corners,
        // its frame and its word in the ink. Until then the capture may hold the background or a
        // banner of no verdict yet.
        e2e::Picture pic;
        const auto at = [&](int x, int y) { return pic.pixels[static_cast<size_t>(y * pic.width + x)]; };
        const bool drawn = e2e::WaitUntil(
            [&] {
                pic = e2e::CaptureScreen(r);
                if (pic.width != r.right - r.left || pic.height != r.bottom - r.top) return false;
                const int w = pic.width, h = pic.height;
                return at(4, 4) == c.fill && at(w - 5, h - 5) == c.fill && at(0, h / 2) == kInk &&
                       at(w - 1, h / 2) == kInk && Count(pic, kInk, 4, 4, w - 4, h - 4) > 40;
            },
            kWaitMs);
        EXPECT_TRUE(drawn) << "the banner was not drawn in its verdict's colours";
        ASSERT_GT(pic.width, 40);
        ASSERT_GT(pic.height, 20);
        const int w = pic.width, h = pic.height;
        EXPECT_EQ(c.fill, at(4, 4)) << std::hex << at(4, 4);
        EXPECT_EQ(c.fill, at(w - 5, h - 5)) << std::hex << at(w - 5, h - 5);
        for (POINT f : {POINT{0, h / 2}, POINT{w - 1, h / 2}, POINT{w / 2, 0}, POINT{w / 2, h - 1}})
            EXPECT_EQ(kInk, at(f.x, f.y)) << "frame at " << f.x << "," << f.y << ": " << std::hex << at(f.x, f.y);
        // The word stands in the middle in the ink, on the fill.
        EXPECT_GT(Count(pic, kInk, 4, 4, w - 4, h - 4), 40) << "letters";
        EXPECT_EQ(0, Count(pic, kInk, 4, 4, w / 5, h - 4)) << "a short word stands in the middle";
        EXPECT_GT(Count(pic, c.fill, 2, 2, w - 2, h - 2), (w - 4) * (h - 4) / 2);
        e2e::PressCloseButton(main);
        DWORD code = 99;
        EXPECT_TRUE(p.WaitExit(kWaitMs, &code));
        EXPECT_EQ(0u, code);
    }
}

}  // namespace
