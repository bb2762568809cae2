// Scripts with the screen tests: the monitor colours over the whole screen stepped by keys and
// clicks, the video drawing programme in its two window sizes, each followed by the pass/fail
// question that the item asks for.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "e2e/e2e_util.h"
#include "e2e/screen_windows.h"
#include "e2e/launcher_windows.h"

namespace {

using e2e::Program;
using e2e::FindBareDialogAt;
using e2e::ShipFolder;
using e2e::ShowsColour;

const DWORD kWaitMs = 120000;

// The window is black but for pixels of many colours: the random pixels of the programme's row 0
// (the window before it is all black, or still shows what lay under it).
bool RandomPixelsOnBlack(const e2e::Picture& p) {
    std::set<uint32_t> colours;
    for (uint32_t px : p.pixels) colours.insert(px);
    return !p.pixels.empty() && e2e::CountColour(p, 0) * 2 >= static_cast<int>(p.pixels.size()) && colours.size() >= 64;
}

class ScreenItems : public ::testing::Test {
protected:
    void SetUp() override {
        folder.Copy(L"halvorn.exe");
        folder.WriteIni(L"config.ini",
                        L"[common]\r\nlog_detail=1\r\n[script64]\r\nexec1=internal\r\n[log]\r\nshow=0\r\n");
    }
    HWND Start(Program& p) {
        EXPECT_TRUE(p.Start(folder.Path(L"halvorn.exe"), L"/scr:0", folder.Path()));
        HWND w = p.WaitWindow(L"QZコンソール", kWaitMs);
        EXPECT_NE(nullptr, w);
        return w;
    }
    // The video test's window in its half size, where rows 0 to 2 draw.
    static RECT HalfSize() {
        const int w = ::GetSystemMetrics(SM_CXSCREEN) / 2, h = ::GetSystemMetrics(SM_CYSCREEN) / 2;
        return RECT{w / 4, h / 4, w / 4 + w, h / 4 + h};
    }
    // Runs a script with one video item that asks its question: the main window, and the video
    // test's window once it shows in its half size (null when it does not).
    HWND StartVideo(Program& p, HWND* main) {
        folder.WriteIni(L"scr640.ini", L"[COMMON]\r\nautorun=1\r\nautolog=1\r\nlogfile=video.log\r\n"
                                       L"[ITEM00]\r\ncaption=Video\r\nselect=1\r\nmodule=tVIDEO\r\ntype=tVIDEO\r\n"
                                       L"ask_result=1\r\n");
        *main = Start(p);
        return *main ? e2e::FindBareDialogAt(p, HalfSize(), kWaitMs) : nullptr;
    }
    void Answer(Program& p, const std::vector<WPARAM>& keys) {
        HWND question = e2e::FindWindowWithControl(p, 1032, kWaitMs);
        ASSERT_NE(nullptr, question);
        for (WPARAM key : keys) ::PostMessageW(question, WM_KEYDOWN, key, 0);
        ASSERT_TRUE(e2e::WaitUntil([&] { return !::IsWindow(question); }, kWaitMs));
    }
    ShipFolder folder;
};

// The six colours over the whole screen, stepped with Space, Enter and clicks; after white the
// question, answered "no problem": the item passes.
TEST_F(ScreenItems, MonitorColoursThenTheQuestion) {
    folder.WriteIni(L"scr640.ini", L"[COMMON]\r\nautorun=1\r\nautolog=1\r\nlogfile=monitor.log\r\n"
                                   L"[ITEM00]\r\ncaption=Monitor\r\nselect=1\r\nmodule=tMONITOR\r\ntype=tMONITOR\r\n"
                                   L"ask_result=1\r\n");
    Program p;
    HWND main = Start(p);
    ASSERT_NE(nullptr, main);
    HWND monitor = FindBareDialogAt(p, e2e::VirtualScreen(), kWaitMs);
    ASSERT_NE(nullptr, monitor);
    const uint32_t colours[] = {0xFF0000, 0x00FF00, 0x0000FF, 0x000000, 0x808080, 0xFFFFFF};
    const UINT inputs[] = {VK_SPACE, VK_RETURN, 0, VK_SPACE, 0, VK_RETURN};  // 0: a click
    for (int i = 0; i < 6; ++i) {
        std::string seen;
        EXPECT_TRUE(e2e::WaitUntil([&] { return ShowsColour(colours[i], &seen); }, kWaitMs)) << "colour " << i << ": "
                                                                                           << seen;
        if (inputs[i]) {
            ::PostMessageW(monitor, WM_KEYDOWN, inputs[i], 0);
        } else {
            ::PostMessageW(monitor, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(500, 400));
            ::PostMessageW(monitor, WM_LBUTTONUP, 0, MAKELPARAM(500, 400));
        }
    }
    Answer(p, {VK_LEFT, VK_SPACE});
    EXPECT_FALSE(::IsWindow(monitor));
    ASSERT_TRUE(e2e::WaitUntil([&] { return ::IsWindowVisible(::GetDlgItem(main, 1004)); }, kWaitMs));
    const std::string detail = folder.Read(L"monitor.log.detail");
    EXPECT_NE(std::string::npos,
              detail.find("Start Monitor Test\r\n  Color 1 pattern 0\r\n  Color 2 pattern 0\r\n  Color 3 pattern 0\r\n"
                          "  Color 4 pattern 0\r\n  Color 5 pattern 0\r\n  Finish Monitor test\r\n"))
        << detail;
    EXPECT_NE(std::string::npos, detail.find("=== Results ===\r\nMonitor,Pass, tMONITOR\r\n")) << detail;
    e2e::PressCloseButton(main);
    EXPECT_TRUE(p.WaitExit(kWaitMs));
}

// The whole drawing programme on the real clock: the half-size window first, then the whole
// screen; no key breaks it, so the question follows, answered "problem": the item fails.
TEST_F(ScreenItems, VideoProgrammeThenTheQuestion) {
    Program p;
    HWND main = nullptr;
    HWND video = StartVideo(p, &main);
    ASSERT_NE(nullptr, video);
    EXPECT_EQ(video, FindBareDialogAt(p, e2e::VirtualScreen(), kWaitMs));
    Answer(p, {VK_RIGHT, VK_SPACE});
    EXPECT_FALSE(::IsWindow(video));
    ASSERT_TRUE(e2e::WaitUntil([&] { return ::IsWindowVisible(::GetDlgItem(main, 1004)); }, kWaitMs));
    const std::string detail = folder.Read(L"video.log.detail");
    std::string rows;
    for (int row = 0; row < 9; ++row) rows += "  Start algorithm :" + std::to_string(row) + "\r\n";
    EXPECT_NE(std::string::npos,
              detail.find("Start Video test\r\n" + rows + "  Close patterns\r\n  Finish Video test\r\n"))
        << detail;
    EXPECT_NE(std::string::npos, detail.find("=== Results ===\r\nVideo,Fail, tVIDEO\r\n")) << detail;
    e2e::PressCloseButton(main);
    EXPECT_TRUE(p.WaitExit(kWaitMs));
}

// Esc, typed while row 0 draws its random pixels, breaks the programme: the window goes once row 0's
// time is up, no later row starts, no question is asked, and the item is Break. The key is typed
// through X into the video test's window, as a technician types it.
TEST_F(ScreenItems, VideoBrokenByEscDuringRowZero) {
    Program p;
    HWND main = nullptr;
    HWND video = StartVideo(p, &main);
    ASSERT_NE(nullptr, video);
    // Row 0 draws: pixels of many colours show on the black window.
    ASSERT_TRUE(e2e::WaitUntil([&] { return RandomPixelsOnBlack(e2e::CaptureScreen(HalfSize())); }, kWaitMs));
    ASSERT_TRUE(e2e::TypeThroughX(video, "Escape", kWaitMs));
    bool asked = false;
    ASSERT_TRUE(e2e::WaitUntil(
        [&] {
            asked = asked || e2e::FindWindowWithControl(p, 1032, 0) != nullptr;
            return ::IsWindowVisible(::GetDlgItem(main, 1004)) != FALSE;
        },
        kWaitMs));
    EXPECT_FALSE(asked);
    EXPECT_FALSE(::IsWindow(video));
    const std::string detail = folder.Read(L"video.log.detail");
    EXPECT_NE(std::string::npos,
              detail.find("Start Video test\r\n  Start algorithm :0\r\n  Close patterns\r\n  Finish Video test\r\n"))
        << detail;
    EXPECT_NE(std::string::npos, detail.find("=== Results ===\r\nVideo,Break, tVIDEO\r\n")) << detail;
    e2e::PressCloseButton(main);
    EXPECT_TRUE(p.WaitExit(kWaitMs));
}

}  // namespace
