// The System information window of the launcher, opened as a technician opens it (the I key, the
// logo, the WinPE menu command, the start-up setting), with what this machine under Wine gives,
// copied and saved.
#include <gtest/gtest.h>

#include <string>

#include "e2e/e2e_util.h"

namespace {

using e2e::Program;
using e2e::ShipFolder;

const wchar_t kTitle[] = L"QZコンソール";
const DWORD kStartMs = 30000;
const int kReport = 1039;
const int kCopy = 1038;
const char kPassword[] = "Net-Pa55-Secret";

bool Japanese() { return ::GetUserDefaultLCID() == 1041; }

std::wstring PrefixText(const wchar_t* value) {
    wchar_t text[512] = {};
    DWORD size = sizeof(text);
    if (::RegGetValueW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion", value, RRF_RT_REG_SZ,
                       nullptr, text, &size) != ERROR_SUCCESS)
        return std::wstring();
    return text;
}

// The Windows line as this prefix makes it: its product name, service pack, feature update, build.
std::wstring WindowsLine() {
    std::wstring name = PrefixText(L"ProductName");
    std::wstring servicePack = PrefixText(L"CSDVersion");
    if (!servicePack.empty()) name += L" " + servicePack;
    std::wstring displayVersion = PrefixText(L"DisplayVersion");
    if (!displayVersion.empty()) name += L" [" + displayVersion + L"]";
    return (Japanese() ? L"OS名\t" : L"OS name\t") + name + L"  (Build " + PrefixText(L"CurrentBuild") + L")\r\n";
}

bool Has(const std::wstring& text, const std::wstring& part) { return text.find(part) != std::wstring::npos; }

std::string Utf8(const std::wstring& text) {
    int n = ::WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(n), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), &out[0], n, nullptr, nullptr);
    return out;
}

// Text in the ANSI code page, as the launcher saves it.
std::string Ansi(const std::wstring& text) {
    int n = ::WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text.c_str(), static_cast<int>(text.size()), nullptr, 0,
                                  nullptr, nullptr);
    std::string out(static_cast<size_t>(n), '\0');
    ::WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text.c_str(), static_cast<int>(text.size()), &out[0], n, nullptr,
                          nullptr);
    return out;
}

// A visible top-level window of the program of the given class, other than the ones named.
HWND WaitOtherWindow(const Program& p, const wchar_t* className, HWND not1, HWND not2) {
    return e2e::WaitProgramWindow(
        p,
        [&](HWND h) {
            wchar_t cls[64] = {};
            ::GetClassNameW(h, cls, 64);
            return h != not1 && h != not2 && wcscmp(cls, className) == 0;
        },
        kStartMs);
}

std::wstring Clipboard() {
    std::wstring text;
    if (!::OpenClipboard(nullptr)) return text;
    if (HANDLE data = ::GetClipboardData(CF_UNICODETEXT)) {
        if (const wchar_t* p = static_cast<const wchar_t*>(::GlobalLock(data))) text = p;
        ::GlobalUnlock(data);
    }
    ::CloseClipboard();
    return text;
}

// Waits until a copy made after the clipboard's sequence number `before` is complete: the
// clipboard has changed since, no window holds it open any more and it offers text. It never opens
// the clipboard itself, so it never stands in the way of the copy it waits for.
bool WaitForCopy(DWORD before, DWORD ms) {
    return e2e::WaitUntil(
        [&] {
            return ::GetClipboardSequenceNumber() != before && ::GetOpenClipboardWindow() == nullptr &&
                   ::IsClipboardFormatAvailable(CF_UNICODETEXT);
        },
        ms);
}

// Empties the clipboard; its sequence number afterwards.
DWORD EmptiedClipboard() {
    if (::OpenClipboard(nullptr)) {
        ::EmptyClipboard();
        ::CloseClipboard();
    }
    return ::GetClipboardSequenceNumber();
}

void PressCopy(HWND info) {
    ::PostMessageW(info, WM_COMMAND, MAKEWPARAM(kCopy, BN_CLICKED), reinterpret_cast<LPARAM>(::GetDlgItem(info, kCopy)));
}

// A file that exists and that no program holds open any more (the window saves it with a handle
// that lets nobody else write): written to its end.
bool Closed(const std::wstring& path) {
    HANDLE h = ::CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    ::CloseHandle(h);
    return true;
}

std::wstring Lf(std::wstring text) {
    std::wstring out;
    for (wchar_t c : text)
        if (c != L'\r') out += c;
    return out;
}

class SystemInformation : public ::testing::Test {
protected:
    void SetUp() override { folder.Copy(L"halvorn.exe"); }
    HWND Start(Program& p, const std::wstring& config = L"") {
        if (!config.empty()) folder.WriteIni(L"config.ini", config);
        EXPECT_TRUE(p.Start(folder.Path(L"halvorn.exe"), L"", folder.Path()));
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
    // The window that the I key opens (modal); null when none came.
    static HWND OpenByKeyI(const Program& p, HWND main) {
        ::PostMessageW(main, WM_KEYDOWN, 'I', 0);
        return e2e::FindWindowWithControl(p, kReport, kStartMs);
    }
    static bool Gone(HWND w) { return e2e::WaitUntil([&] { return !::IsWindow(w) || !::IsWindowVisible(w); }, kStartMs); }
    ShipFolder folder;
};

TEST_F(SystemInformation, KeyIShowsWhatThisMachineGivesInTheUsersLanguage) {
    Program p;
    HWND main = Start(p);
    ASSERT_NE(nullptr, main);
    HWND info = OpenByKeyI(p, main);
    ASSERT_NE(nullptr, info);
    EXPECT_EQ(Japanese() ? L"システム情報" : L"System information", e2e::WindowText(info));
    EXPECT_FALSE(::IsWindowEnabled(main));  // modal

    const std::wstring report = e2e::ItemText(info, kReport);
    wchar_t name[256];
    DWORD n = 256;
    ::GetComputerNameW(name, &n);
    const std::wstring computer = name;
    n = 256;
    ::GetUserNameW(name, &n);
    const std::wstring user = name;
    const bool ja = Japanese();
    for (const std::wstring& line : {
             (ja ? L"メーカー \t" : L"Manufacturer\t") + std::wstring(L"Null String\r\n"),  // Wine's SMBIOS
             std::wstring(ja ? L"モニタ\t" : L"Display\t") + L"1: 1024 x 768, \r\n",         // the virtual screen
             WindowsLine(),
             (ja ? L"PC名\t" : L"PC name\t") + computer + L"\r\n",
             (ja ? L"ユーザー名\t" : L"User name\t") + user + L"\r\n",
         })
        EXPECT_TRUE(Has(report, line)) << "missing: " << Utf8(line);
    printf("The report of this machine:\n%s\n", Utf8(Lf(report)).c_str());

    // Esc ends it; the launcher goes on.
    ::PostMessageW(::GetDlgItem(info, IDCANCEL), WM_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_TRUE(Gone(info));
    EXPECT_TRUE(e2e::WaitUntil([&] { return ::IsWindowEnabled(main) != FALSE; }, kStartMs));
    Close(p, main);
}

TEST_F(SystemInformation, LogoTogglesTheWindowAndTheWinPEMenuCommandOpensIt) {
    Program p;
    HWND main = Start(p);
    ASSERT_NE(nullptr, main);
    // The logo: the hot spot (28, 8) to (100, 79) of the main window, under the cursor.
    POINT logo = {60, 40};
    ::ClientToScreen(main, &logo);
    for (int round = 0; round < 2; ++round) {
        ::SetCursorPos(logo.x, logo.y);
        ::PostMessageW(main, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(60, 40));
        HWND info = e2e::FindWindowWithControl(p, kReport, kStartMs);
        ASSERT_NE(nullptr, info) << "round " << round;
        EXPECT_TRUE(::IsWindowEnabled(main));  // modeless
        EXPECT_EQ(::GetWindow(info, GW_OWNER), main);
        // A second click closes it.
        ::PostMessageW(main, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(60, 40));
        EXPECT_TRUE(Gone(info)) << "round " << round;
    }

    // The system menu's command (WinPE): modal.
    ::PostMessageW(main, WM_SYSCOMMAND, 0x50, 0);
    HWND info = e2e::FindWindowWithControl(p, kReport, kStartMs);
    ASSERT_NE(nullptr, info);
    EXPECT_FALSE(::IsWindowEnabled(main));
    EXPECT_TRUE(Has(e2e::ItemText(info, kReport), WindowsLine()));
    ::PostMessageW(info, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    EXPECT_TRUE(Gone(info));
    EXPECT_TRUE(e2e::WaitUntil([&] { return ::IsWindowEnabled(main) != FALSE; }, kStartMs));
    Close(p, main);
}

TEST_F(SystemInformation, OpensBesideTheMainWindowAtStartUpWhenSet) {
    Program p;
    HWND main = Start(p, L"[common]\r\nsysinf_open=1\r\nbattery_info=1\r\n");
    ASSERT_NE(nullptr, main);
    HWND info = e2e::FindWindowWithControl(p, kReport, kStartMs);
    ASSERT_NE(nullptr, info);
    RECT m{}, i{};
    ::GetWindowRect(main, &m);
    ::GetWindowRect(info, &i);
    EXPECT_EQ(m.right, i.left);
    EXPECT_EQ(m.top, i.top);
    // battery_info gives the window its battery line (Wine has no battery).
    EXPECT_TRUE(Has(e2e::ItemText(info, kReport), Japanese() ? L"バッテリー\t\r\n" : L"Battery\t\r\n"));
    Close(p, main);
}

TEST_F(SystemInformation, CopyAndSaveWithoutTheNetworkPasswordInTheUsersLanguage) {
    Program p;
    std::wstring config = L"[log]\r\npass=" + std::wstring(kPassword, kPassword + sizeof(kPassword) - 1) +
                          L"\r\nuser=technician\r\n";
    HWND main = Start(p, config);
    ASSERT_NE(nullptr, main);
    HWND info = OpenByKeyI(p, main);
    ASSERT_NE(nullptr, info);
    const std::wstring report = e2e::ItemText(info, kReport);
    ASSERT_TRUE(Has(report, WindowsLine()));
    EXPECT_FALSE(Has(report, L"Pa55"));

    // Copy: the report with its line feeds.
    const DWORD emptied = EmptiedClipboard();
    PressCopy(info);
    ASSERT_TRUE(WaitForCopy(emptied, kStartMs)) << "no copy";
    EXPECT_EQ(Lf(report), Clipboard()) << Utf8(Clipboard());

    // Save: the file dialog offers the model as the name; the technician names the file.
    ::PostMessageW(info, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(::GetDlgItem(info, IDOK)));
    HWND dialog = WaitOtherWindow(p, L"#32770", main, info);
    ASSERT_NE(nullptr, dialog);
    int nameBox = 1148;  // cmb13: the file name box of the Explorer-style dialog
    if (!::GetDlgItem(dialog, nameBox)) nameBox = 1152;  // edt1
    HWND name = ::GetDlgItem(dialog, nameBox);
    ASSERT_NE(nullptr, name);
    EXPECT_TRUE(e2e::WaitUntil([&] { return e2e::ItemText(dialog, nameBox) == L"Null String"; }, kStartMs))
        << Utf8(e2e::ItemText(dialog, nameBox));
    const std::wstring saved = folder.Path(L"machine report.txt");
    ::SendMessageW(name, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(saved.c_str()));
    ::PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(::GetDlgItem(dialog, IDOK)));
    ASSERT_TRUE(e2e::WaitUntil([&] { return Closed(saved); }, kStartMs)) << "not saved";
    const std::string bytes = folder.Read(L"machine report.txt");
    EXPECT_EQ(Ansi(report), bytes);
    EXPECT_EQ(std::string::npos, bytes.find("Pa55"));
    EXPECT_TRUE(::IsWindowVisible(info));  // saving leaves the window open

    ::PostMessageW(::GetDlgItem(info, IDCANCEL), WM_KEYDOWN, VK_RETURN, 0);  // Enter closes it
    EXPECT_TRUE(Gone(info));
    EXPECT_TRUE(e2e::WaitUntil([&] { return ::IsWindowEnabled(main) != FALSE; }, kStartMs));
    Close(p, main);
}

// Another program holds the clipboard open (this test, as a clipboard tool would): Copy waits a
// moment for it, then says in a box that the report was not copied. Once the clipboard is free
// again, Copy puts the report there.
TEST_F(SystemInformation, LanguageCopyWhileAnotherProgramHoldsTheClipboardSaysSo) {
    Program p;
    HWND main = Start(p);
    ASSERT_NE(nullptr, main);
    HWND info = OpenByKeyI(p, main);
    ASSERT_NE(nullptr, info);
    const std::wstring report = e2e::ItemText(info, kReport);

    const DWORD emptied = EmptiedClipboard();
    ASSERT_TRUE(::OpenClipboard(nullptr));
    PressCopy(info);
    HWND box = WaitOtherWindow(p, L"#32770", main, info);
    ::CloseClipboard();
    ASSERT_NE(nullptr, box) << "no word about the copy that failed";
    EXPECT_EQ(Japanese() ? L"システム情報" : L"System information", e2e::WindowText(box));
    EXPECT_EQ(Japanese() ? L"レポートをクリップボードにコピーできませんでした。ほかのプログラムが使用中の可能性があります。"
                           L"もう一度コピーしてください。"
                         : L"The report could not be copied to the clipboard. Another program may be using it: please "
                           L"try Copy again.",
              e2e::ItemText(box, 0xFFFF))
        << Utf8(e2e::ItemText(box, 0xFFFF));
    EXPECT_EQ(emptied, ::GetClipboardSequenceNumber());  // nothing was placed
    ::PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    EXPECT_TRUE(Gone(box));
    EXPECT_TRUE(::IsWindowVisible(info));

    PressCopy(info);
    ASSERT_TRUE(WaitForCopy(emptied, kStartMs)) << "no copy once the clipboard was free";
    EXPECT_EQ(Lf(report), Clipboard()) << Utf8(Clipboard());

    ::PostMessageW(info, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    EXPECT_TRUE(Gone(info));
    EXPECT_TRUE(e2e::WaitUntil([&] { return ::IsWindowEnabled(main) != FALSE; }, kStartMs));
    Close(p, main);
}

}  // namespace
