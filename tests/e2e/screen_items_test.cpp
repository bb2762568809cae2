// Scripts with the screen tests: the monitor colours over the whole screen stepped by keys and
// clicks, the video drawing programme in its two window sizes, each followed by the pass/fail
// question that the item asks for.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/e2e_util.h"

namespace {

using e2e::Program;
using e2e::ShipFolder;

const DWORD kWaitMs = 120000;

RECT Screen() {
    const int x = ::GetSystemMetrics(SM_XVIRTUALSCREEN), y = ::GetSystemMetrics(SM_YVIRTUALSCREEN);
    return RECT{x, y, x + ::GetSystemMetrics(SM_CXVIRTUALSCREEN), y + ::GetSystemMetrics(SM_CYVIRTUALSCREEN)};
}

// A visible dialog of the program that has no control of its own and lies exactly at rect.
HWND FindTestWindow(const Program& p, const RECT& rect, DWORD ms) {
    struct Args {
        DWORD pid;
        RECT rect;
        HWND found;
    } args{p.Pid(), rect, nullptr};
    e2e::WaitUntil(
        [&] {
            args.found = nullptr;
            ::EnumWindows(
                [](HWND h, LPARAM lp) -> BOOL {
                    auto* a = reinterpret_cast<Args*>(lp);
                    DWORD pid = 0;
                    ::GetWindowThreadProcessId(h, &pid);
                    RECT r;
                    wchar_t cls[32] = {};
                    ::GetClassNameW(h, cls, 32);
                    if (pid == a->pid && ::IsWindowVisible(h) && ::GetWindowRect(h, &r) && ::EqualRect(&r, &a->rect) &&
                        std::wstring(cls) == L"#32770" && !::GetWindow(h, GW_CHILD)) {
                        a->found = h;
                        return FALSE;
                    }
                    return TRUE;
                },
                reinterpret_cast<LPARAM>(&args));
            return args.found != nullptr;
        },
        ms);
    return args.found;
}

// The screen shows the colour (0x00RRGGBB) edge to edge: every pixel of a band 60 pixels wide
// along all four edges (the help text in the middle never reaches it), and nine tenths of the whole.
bool ShowsColour(uint32_t rgb, std::string* seen) {
    const RECT r = Screen();
    e2e::Picture p = e2e::CaptureScreen(r);
    if (p.pixels.empty()) return false;
    int band = 0, wrongInBand = 0, same = 0;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            const bool right = p.pixels[static_cast<size_t>(y) * p.width + x] == rgb;
            same += right;
            if (x < 60 || y < 60 || x >= p.width - 60 || y >= p.height - 60) {
                ++band;
                wrongInBand += !right;
            }
        }
    char text[128];
    snprintf(text, sizeof(text), "%d of %d band pixels wrong, %d of %zu pixels right, top left %06x", wrongInBand,
             band, same, p.pixels.size(), p.pixels[0]);
    *seen = text;
    return wrongInBand == 0 && same * 10 >= static_cast<int>(p.pixels.size()) * 9;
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
    HWND monitor = FindTestWindow(p, Screen(), kWaitMs);
    ASSERT_NE(nullptr, monitor);
    const uint32_t colours[] = {0xFF0000, 0x00FF00, 0x0000FF, 0x000000, 0x808080, 0xFFFFFF};
    const UINT inputs[] = {VK_SPACE, VK_RETURN, 0, VK_SPACE, 0, VK_RETURN};  // 0: a click
    for (int i = 0; i < 6; ++i) {
        std::string seen;
        EXPECT_TRUE(e2e::WaitUntil([&] { return ShowsColour(colours[i], &seen); }, 20000)) << "colour " << i << ": "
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
    folder.WriteIni(L"scr640.ini", L"[COMMON]\r\nautorun=1\r\nautolog=1\r\nlogfile=video.log\r\n"
                                   L"[ITEM00]\r\ncaption=Video\r\nselect=1\r\nmodule=tVIDEO\r\ntype=tVIDEO\r\n"
                                   L"ask_result=1\r\n");
    Program p;
    HWND main = Start(p);
    ASSERT_NE(nullptr, main);
    const int w = ::GetSystemMetrics(SM_CXSCREEN) / 2, h = ::GetSystemMetrics(SM_CYSCREEN) / 2;
    const RECT half{w / 4, h / 4, w / 4 + w, h / 4 + h};
    HWND video = FindTestWindow(p, half, kWaitMs);
    ASSERT_NE(nullptr, video);
    EXPECT_EQ(video, FindTestWindow(p, Screen(), kWaitMs));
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

}  // namespace
