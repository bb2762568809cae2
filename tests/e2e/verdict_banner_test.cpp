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

// The banner filled in its verdict's colour, framed in the ink, with a short word in the ink in
// its middle.
testing::AssertionResult Banner(const e2e::Picture& pic, uint32_t fill) {
    if (pic.width <= 40 || pic.height <= 20) return testing::AssertionFailure() << "no banner: " << testing::PrintToString(pic);
    const int w = pic.width, h = pic.height;
    const auto at = [&](int x, int y) { return pic.pixels[static_cast<size_t>(y * w + x)]; };
    for (POINT f : {POINT{4, 4}, POINT{w - 5, h - 5}})
        if (at(f.x, f.y) != fill)
            return testing::AssertionFailure() << "fill at " << f.x << "," << f.y << ": " << std::hex << at(f.x, f.y);
    for (POINT f : {POINT{0, h / 2}, POINT{w - 1, h / 2}, POINT{w / 2, 0}, POINT{w / 2, h - 1}})
        if (at(f.x, f.y) != kInk)
            return testing::AssertionFailure() << "frame at " << f.x << "," << f.y << ": " << std::hex << at(f.x, f.y);
    const int letters = Count(pic, kInk, 4, 4, w - 4, h - 4), left = Count(pic, kInk, 4, 4, w / 5, h - 4);
    const int filled = Count(pic, fill, 2, 2, w - 2, h - 2);
    if (letters <= 40) return testing::AssertionFailure() << letters << " pixels of letters";
    if (left != 0) return testing::AssertionFailure() << left << " pixels of letters in the left fifth: not in the middle";
    if (filled <= (w - 4) * (h - 4) / 2) return testing::AssertionFailure() << filled << " pixels of fill";
    return testing::AssertionSuccess();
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
        // The banner may first show the window's background: wait for the verdict's look.
        const e2e::Picture pic =
            e2e::CaptureWhen(r, [&](const e2e::Picture& p) { return static_cast<bool>(Banner(p, c.fill)); }, kWaitMs);
        EXPECT_TRUE(Banner(pic, c.fill));
        e2e::PressCloseButton(main);
        DWORD code = 99;
        EXPECT_TRUE(p.WaitExit(kWaitMs, &code));
        EXPECT_EQ(0u, code);
    }
}

}  // namespace
