// The launcher started as a technician starts it: its window, its command line, its debug log.
#include <gtest/gtest.h>

#include <regex>

#include "e2e/e2e_util.h"

namespace {

using e2e::Program;
using e2e::ShipFolder;

const wchar_t kTitle[] = L"QZコンソール";
const DWORD kStartMs = 30000;

class Launcher : public ::testing::Test {
protected:
    void SetUp() override { folder.Copy(L"halvorn.exe"); }
    // Starts the launcher in the folder and waits for its main window.
    HWND Start(Program& p, const std::wstring& args = L"") {
        EXPECT_TRUE(p.Start(folder.Path(L"halvorn.exe"), args, folder.Path()));
        HWND w = p.WaitWindow(kTitle, kStartMs);
        EXPECT_NE(nullptr, w) << "no main window";
        return w;
    }
    void Close(Program& p, HWND w) {
        e2e::PressCloseButton(w);
        DWORD code = 1;
        EXPECT_TRUE(p.WaitExit(kStartMs, &code));
        EXPECT_EQ(0u, code);
    }
    ShipFolder folder;
};

TEST_F(Launcher, SecondStartEndsAtOnceWhileTheFirstKeepsRunning) {
    Program first;
    HWND w = Start(first);
    ASSERT_NE(nullptr, w);
    Program second;
    ASSERT_TRUE(second.Start(folder.Path(L"halvorn.exe"), L"", folder.Path()));
    DWORD code = 1;
    EXPECT_TRUE(second.WaitExit(kStartMs, &code));
    EXPECT_EQ(0u, code);
    EXPECT_TRUE(first.Running());
    EXPECT_TRUE(::IsWindow(w));
    Close(first, w);
}

TEST_F(Launcher, CaptionlessWindowSizedFromItsPicture) {
    Program p;
    HWND w = Start(p);
    ASSERT_NE(nullptr, w);
    EXPECT_EQ(std::wstring(L"QZコンソール x64"), e2e::WindowText(w));
    RECT client{};
    ::GetClientRect(w, &client);
    EXPECT_EQ(1000, client.right);  // 96 DPI on a 1024-wide screen: scale 1.0
    EXPECT_EQ(520, client.bottom);
    LONG style = ::GetWindowLongW(w, GWL_STYLE);
    EXPECT_EQ(0, style & WS_CAPTION);
    EXPECT_NE(0, style & WS_SYSMENU);
    // Centred on the desktop.
    RECT win{}, desk{};
    ::GetWindowRect(w, &win);
    ::GetWindowRect(::GetDesktopWindow(), &desk);
    EXPECT_EQ((desk.right - (win.right - win.left)) / 2, win.left);
    EXPECT_EQ((desk.bottom - (win.bottom - win.top)) / 2, win.top);
    // The close button sits at its design position.
    RECT x{};
    ::GetWindowRect(::GetDlgItem(w, 1022), &x);
    EXPECT_EQ(win.left + 955, x.left);
    EXPECT_EQ(win.top + 15, x.top);
    EXPECT_EQ(30, x.right - x.left);
    Close(p, w);
}

TEST_F(Launcher, InputSwitchesReachTheInputFields) {
    Program p;
    std::wstring longText(140, L'n');
    HWND w = Start(p, L"/r:ABC-123 /m:\"second field\"");
    ASSERT_NE(nullptr, w);
    // The fields belong to the result screen, made once the window has shown.
    ASSERT_TRUE(e2e::WaitForLauncherStart(w, kStartMs));
    EXPECT_EQ(L"ABC-123", e2e::ItemText(w, 1002));
    EXPECT_EQ(L"second field", e2e::ItemText(w, 1003));
    Close(p, w);

    Program q;
    w = Start(q, L"/R:" + longText);
    ASSERT_NE(nullptr, w);
    ASSERT_TRUE(e2e::WaitForLauncherStart(w, kStartMs));
    EXPECT_EQ(std::wstring(100, L'n'), e2e::ItemText(w, 1002));
    // Typed, too, the first field takes no more than its 100 characters.
    EXPECT_EQ(100, ::SendMessageW(::GetDlgItem(w, 1002), EM_GETLIMITTEXT, 0, 0));
    Close(q, w);
}

TEST_F(Launcher, DebugLogWritesItsLinesWhenSwitchedOn) {
    folder.WriteIni(L"config.ini", L"[common]\r\ndeblog=1\r\n[log]\r\npass=do-not-log-me\r\n");
    Program p;
    HWND w = Start(p);
    ASSERT_NE(nullptr, w);
    Close(p, w);
    std::vector<std::string> lines = e2e::Lines(folder.Read(L"hvrlog1.txt"));
    std::regex format(R"(\d{4}/\d{2}/\d{2} \d{2}:\d{2}:\d{2}  (.*))");
    std::vector<std::string> bodies;
    for (const auto& l : lines) {
        std::smatch m;
        ASSERT_TRUE(std::regex_match(l, m, format)) << l;
        bodies.push_back(m[1]);
        EXPECT_EQ(std::string::npos, l.find("do-not-log-me"));
    }
    ASSERT_GE(bodies.size(), 4u);
    EXPECT_EQ("*******************", bodies[0]);
    auto has = [&](const char* s) { return std::find(bodies.begin(), bodies.end(), s) != bodies.end(); };
    EXPECT_TRUE(has("init start"));
    EXPECT_TRUE(has(" init inforegion"));
    EXPECT_TRUE(has(" init end"));
}

TEST_F(Launcher, NoDebugLogWhenOff) {
    Program p;
    HWND w = Start(p);
    ASSERT_NE(nullptr, w);
    Close(p, w);
    EXPECT_FALSE(folder.Exists(L"hvrlog1.txt"));
}

TEST_F(Launcher, SettingsFileNamedOnTheCommandLine) {
    folder.WriteIni(L"other.ini", L"[common]\r\ntype=config\r\n[log]\r\nadd1=Asset\r\n[log_eng]\r\nadd1=Asset\r\n");
    Program p;
    HWND w = Start(p, L"other.ini");
    ASSERT_NE(nullptr, w);
    ASSERT_TRUE(e2e::WaitForLauncherStart(w, kStartMs));  // the label is the result screen's
    EXPECT_EQ(L"Asset", e2e::ItemText(w, 1026));
    Close(p, w);
}

// Runs in English and, through its own test entry, under LC_ALL=ja_JP.UTF-8.
TEST_F(Launcher, LanguageOfTheTexts) {
    Program p;
    HWND w = Start(p);
    ASSERT_NE(nullptr, w);
    // The result screen's buttons get their texts once the window has shown.
    ASSERT_TRUE(e2e::WaitForLauncherStart(w, 30000));
    bool japanese = ::GetUserDefaultLCID() == 1041;
    if (japanese) {
        EXPECT_EQ(L"メイン画面へ", e2e::ItemText(w, 1024));
        EXPECT_EQ(L"保存", e2e::ItemText(w, 1005));
        EXPECT_EQ(L"入力欄１", e2e::ItemText(w, 1026));
        EXPECT_EQ(L"入力欄２", e2e::ItemText(w, 1027));
    } else {
        EXPECT_EQ(L"Main Menu", e2e::ItemText(w, 1024));
        EXPECT_EQ(L"Save", e2e::ItemText(w, 1005));
        EXPECT_EQ(L"Note 1", e2e::ItemText(w, 1026));
        EXPECT_EQ(L"Note 2", e2e::ItemText(w, 1027));
    }
    EXPECT_EQ(std::wstring(L"QZコンソール x64"), e2e::WindowText(w));
    Close(p, w);
}

// A 24-bit picture of size w x h in colour back, with small patches of other colours.
struct Patch {
    int x, y;
    COLORREF colour;
};
std::string MakeBmp(int w, int h, COLORREF back, const std::vector<Patch>& patches) {
    const int stride = (w * 3 + 3) & ~3;
    BITMAPFILEHEADER fh{};
    BITMAPINFOHEADER ih{};
    ih.biSize = sizeof(ih);
    ih.biWidth = w;
    ih.biHeight = h;
    ih.biPlanes = 1;
    ih.biBitCount = 24;
    ih.biSizeImage = static_cast<DWORD>(stride * h);
    fh.bfType = 0x4D42;
    fh.bfOffBits = sizeof(fh) + sizeof(ih);
    fh.bfSize = fh.bfOffBits + ih.biSizeImage;
    std::string bytes(reinterpret_cast<const char*>(&fh), sizeof(fh));
    bytes.append(reinterpret_cast<const char*>(&ih), sizeof(ih));
    std::string pixels(ih.biSizeImage, '\0');
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            COLORREF c = back;
            for (const Patch& p : patches)
                if (x >= p.x - 5 && x <= p.x + 5 && y >= p.y - 5 && y <= p.y + 5) c = p.colour;
            char* px = &pixels[(h - 1 - y) * stride + x * 3];
            px[0] = static_cast<char>(GetBValue(c));
            px[1] = static_cast<char>(GetGValue(c));
            px[2] = static_cast<char>(GetRValue(c));
        }
    }
    return bytes + pixels;
}

COLORREF ScreenPixel(HWND window, int clientX, int clientY) {
    POINT pt{clientX, clientY};
    ::ClientToScreen(window, &pt);
    HDC dc = ::GetDC(nullptr);
    COLORREF c = ::GetPixel(dc, pt.x, pt.y);
    ::ReleaseDC(nullptr, dc);
    return c;
}

// A skin of exactly 1000 x 520 pixels replaces the picture and gives the button colour (its
// pixel at 35, 190) and the background colour (680, 190); any other size changes nothing.
TEST_F(Launcher, SkinOfTheRightSizeSetsPictureAndColours) {
    const COLORREF back = RGB(10, 20, 30), button = RGB(200, 100, 50), summary = RGB(60, 160, 90);
    struct Case {
        const char* name;
        int w, h;
        bool used;
    };
    const Case cases[] = {{"skin_ok.bmp", 1000, 520, true}, {"skin_big.bmp", 1024, 768, false}};
    for (const auto& c : cases) {
        ShipFolder f;
        f.Copy(L"halvorn.exe");
        std::string bmp = MakeBmp(c.w, c.h, back, {{35, 190, button}, {680, 190, summary}});
        std::wstring name(c.name, c.name + strlen(c.name));
        HANDLE h = ::CreateFileW(f.Path(name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        DWORD done = 0;
        ::WriteFile(h, bmp.data(), static_cast<DWORD>(bmp.size()), &done, nullptr);
        ::CloseHandle(h);
        f.WriteIni(L"config.ini", L"[common]\r\nskin=" + name + L"\r\n[script64]\r\nexec1=notepad.exe\r\n");
        Program p;
        ASSERT_TRUE(p.Start(f.Path(L"halvorn.exe"), L"", f.Path()));
        HWND w = p.WaitWindow(kTitle, kStartMs);
        ASSERT_NE(nullptr, w);
        // The picture at a point where nothing covers it; the menu button's fill; the summary
        // field's background.
        auto painted = [&] { return ScreenPixel(w, 500, 60) == back; };
        if (c.used) {
            EXPECT_TRUE(e2e::WaitUntil(painted, kStartMs)) << c.name;
            EXPECT_TRUE(e2e::WaitUntil([&] { return ScreenPixel(w, 150, 250) == button; }, kStartMs)) << c.name;
            EXPECT_TRUE(e2e::WaitUntil([&] { return ScreenPixel(w, 800, 300) == summary; }, kStartMs)) << c.name;
        } else {
            // The launcher's own picture: its dark blue band at the top.
            EXPECT_TRUE(e2e::WaitUntil([&] { return ScreenPixel(w, 500, 60) == RGB(0x1b, 0x4f, 0x86); }, kStartMs))
                << c.name << " " << std::hex << ScreenPixel(w, 500, 60);
        }
        Close(p, w);
    }
}

}  // namespace
