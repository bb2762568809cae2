// The disk tester's drive details as a technician opens them: the details button of a tile opens
// the drive's details window (identity, speeds, S.M.A.R.T. list), Save writes its listing through
// the file dialog, several windows stay open at once; and the tile of an SSD shows the SSD picture.
#include <gtest/gtest.h>
#include <windows.h>

#include <memory>
#include <regex>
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
const DWORD kStartMs = 30000;
const ULONGLONG kGB = 1000000000ull;
const int kFirstTile = 8176, kClose = 1011;
const int kInfoTitle = 1107, kInfoIdentity = 1108, kInfoList = 1109, kInfoSmartHeading = 1110, kInfoClose = 1112,
          kInfoSpeeds = 1114, kInfoSave = 1116;

std::string Utf8(const std::wstring& text) {
    int n = ::WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string out(n > 0 ? n - 1 : 0, '\0');
    if (n > 1) ::WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, &out[0], n, nullptr, nullptr);
    return out;
}

std::string Ansi(const std::wstring& text) {
    int n = ::WideCharToMultiByte(CP_ACP, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string out(n > 0 ? n : 0, '\0');
    if (n > 0)
        ::WideCharToMultiByte(CP_ACP, 0, text.c_str(), static_cast<int>(text.size()), &out[0], n, nullptr, nullptr);
    return out;
}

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

// The visible top-level windows of the program with a control of the given id.
std::vector<HWND> WindowsWithControl(const Program& p, int id) {
    struct Args {
        DWORD pid;
        int id;
        std::vector<HWND> found;
    } args{p.Pid(), id, {}};
    ::EnumWindows(
        [](HWND h, LPARAM lp) -> BOOL {
            auto* a = reinterpret_cast<Args*>(lp);
            DWORD pid = 0;
            ::GetWindowThreadProcessId(h, &pid);
            if (pid == a->pid && ::IsWindowVisible(h) && ::GetDlgItem(h, a->id)) a->found.push_back(h);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&args));
    return args.found;
}

// The program's visible window of a class that is none of the given ones.
HWND WaitOtherWindow(const Program& p, const wchar_t* className, const std::vector<HWND>& not_) {
    HWND found = nullptr;
    e2e::WaitUntil(
        [&] {
            struct Args {
                DWORD pid;
                const wchar_t* className;
                const std::vector<HWND>* not_;
                HWND found;
            } args{p.Pid(), className, &not_, nullptr};
            ::EnumWindows(
                [](HWND h, LPARAM lp) -> BOOL {
                    auto* a = reinterpret_cast<Args*>(lp);
                    DWORD pid = 0;
                    ::GetWindowThreadProcessId(h, &pid);
                    wchar_t cls[64] = {};
                    ::GetClassNameW(h, cls, 64);
                    for (HWND n : *a->not_)
                        if (n == h) return TRUE;
                    if (pid == a->pid && ::IsWindowVisible(h) && wcscmp(cls, a->className) == 0 &&
                        !::GetDlgItem(h, kInfoList)) {
                        a->found = h;
                        return FALSE;
                    }
                    return TRUE;
                },
                reinterpret_cast<LPARAM>(&args));
            found = args.found;
            return found != nullptr;
        },
        kStartMs);
    return found;
}

// The details window of a drive whose S.M.A.R.T. was not read: its identity, no attribute, and
// the heading of the list that says "N/A".
void ExpectSmartNotRead(HWND info) {
    ASSERT_NE(nullptr, info) << "no details window";
    EXPECT_EQ(0u, e2e::ItemText(info, kInfoIdentity).find(L"ModelName    :  QZLAB HD2000A-7K\r\n"))
        << Utf8(e2e::ItemText(info, kInfoIdentity));
    EXPECT_EQ(0, e2e::ListRowCount(::GetDlgItem(info, kInfoList)));
    EXPECT_EQ(L"S.M.A.R.T.  INFORMATION:  N/A", e2e::ItemText(info, kInfoSmartHeading));
}

class PlatterunDetails : public ::testing::Test {
protected:
    void SetUp() override {
        folder.Copy(L"platterun.exe");
        folder.Copy(L"QZDrive.cfg");
        ASSERT_TRUE(::CopyFileW(DISKPROBE_STANDIN, folder.Path(L"diskprobe64.dll").c_str(), FALSE));
    }
    // Drives 1, 2, ... of 3 GB answering with the recorded sets.
    void LinkDrives(const std::vector<std::wstring>& sets) {
        std::wstring map;
        for (size_t i = 0; i < sets.size(); ++i) {
            drives.emplace_back(new LinkedDrive(static_cast<BYTE>(i + 1), 3 * kGB));
            ASSERT_TRUE(drives.back()->ok());
            map += std::to_wstring(i + 1) + L"=" + sets[i] + L";";
        }
        env.reset(new ScopedEnvironment(L"DISKPROBE_DRIVES", map));
    }
    HWND Start(Program& p) {
        EXPECT_TRUE(p.Start(folder.Path(L"platterun.exe"), L"", folder.Path()));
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
    // Presses the details button of tile i (a point inside it for characters 6 to 9 pixels wide:
    // the button spans from 20 to 8 character widths left of the tile's right edge).
    static void PressDetails(HWND main, int i) {
        HWND tile = ::GetDlgItem(main, kFirstTile + i);
        RECT r{};
        ::GetClientRect(tile, &r);
        ::PostMessageW(tile, WM_LBUTTONUP, 0, MAKELPARAM(r.right - 114, r.bottom / 2));
    }
    // Opens the details of tile i; the window that came.
    HWND OpenDetails(const Program& p, HWND main, int i) {
        const std::vector<HWND> before = WindowsWithControl(p, kInfoList);
        PressDetails(main, i);
        HWND found = nullptr;
        e2e::WaitUntil(
            [&] {
                for (HWND w : WindowsWithControl(p, kInfoList)) {
                    bool old = false;
                    for (HWND b : before) old = old || b == w;
                    if (!old) found = w;
                }
                return found != nullptr;
            },
            kStartMs);
        return found;
    }

    ShipFolder folder;
    std::vector<std::unique_ptr<LinkedDrive>> drives;
    std::unique_ptr<ScopedEnvironment> env;
};

TEST_F(PlatterunDetails, DetailsOfAHardDiskAndAnSsdAndTheSavedListing) {
    LinkDrives({L"hdd", L"ssd"});
    Program p;
    HWND main = Start(p);
    ASSERT_NE(nullptr, main);

    HWND hdd = OpenDetails(p, main, 0);
    ASSERT_NE(nullptr, hdd) << "no details window";
    const std::wstring title = e2e::ItemText(hdd, kInfoTitle);
    EXPECT_TRUE(std::regex_match(title, std::wregex(L"ドライブ# 1 詳細情報 \\[\\d{4}/\\d\\d/\\d\\d \\d\\d:\\d\\d:\\d\\d\\]")))
        << Utf8(title);
    EXPECT_EQ(title, e2e::WindowText(hdd));
    const std::wstring identity = e2e::ItemText(hdd, kInfoIdentity);
    EXPECT_EQ(0u, identity.find(L"ModelName    :  QZLAB HD2000A-7K\r\nSerialNo        :  QZH4K7201931\r\n")) << Utf8(identity);
    const std::wstring speeds = e2e::ItemText(hdd, kInfoSpeeds);
    EXPECT_EQ(L"     \t読み込み速度\r\n\r\n最大 :\tN/A\r\n最小 :\tN/A\r\n平均 :\tN/A", speeds) << "never tested";
    HWND list = ::GetDlgItem(hdd, kInfoList);
    ASSERT_EQ(12, e2e::ListRowCount(list));
    EXPECT_EQ(L"05", e2e::ListCellText(list, 3, 1));
    EXPECT_EQ(L"Reallocated Sectors Count", e2e::ListCellText(list, 3, 2));
    EXPECT_EQ(L"140", e2e::ListCellText(list, 3, 5));
    EXPECT_EQ(L"0", e2e::ListCellText(list, 3, 0)) << "OK";

    // A second window for the SSD, while the first stays open.
    HWND ssd = OpenDetails(p, main, 1);
    ASSERT_NE(nullptr, ssd);
    EXPECT_TRUE(::IsWindowVisible(hdd));
    EXPECT_EQ(0u, e2e::ItemText(ssd, kInfoTitle).find(L"ドライブ# 2 詳細情報(SSD) ["));
    HWND ssdList = ::GetDlgItem(ssd, kInfoList);
    ASSERT_EQ(7, e2e::ListRowCount(ssdList));
    EXPECT_EQ(L"SSD Life Left", e2e::ListCellText(ssdList, 4, 2));

    // Save: the file dialog offers the title as the file name; the technician picks the folder.
    ::PostMessageW(hdd, WM_COMMAND, MAKEWPARAM(kInfoSave, BN_CLICKED), reinterpret_cast<LPARAM>(::GetDlgItem(hdd, kInfoSave)));
    HWND dialog = WaitOtherWindow(p, L"#32770", {main, hdd, ssd});
    ASSERT_NE(nullptr, dialog) << "no file dialog";
    int nameBox = 1148;  // cmb13: the file name box of the Explorer-style dialog
    if (!::GetDlgItem(dialog, nameBox)) nameBox = 1152;  // edt1
    HWND name = ::GetDlgItem(dialog, nameBox);
    ASSERT_NE(nullptr, name);
    std::wstring proposal = title;
    for (wchar_t& c : proposal)
        if (c == L'/' || c == L':') c = L'_';
    EXPECT_TRUE(e2e::WaitUntil([&] { return e2e::ItemText(dialog, nameBox) == proposal; }, kStartMs))
        << Utf8(e2e::ItemText(dialog, nameBox));
    EXPECT_EQ(L"ファイル保存", e2e::WindowText(dialog));
    const std::wstring saved = folder.Path(L"drive 1.txt");
    ::SendMessageW(name, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(saved.c_str()));
    ::PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(::GetDlgItem(dialog, IDOK)));
    std::wstring listing = title + L"\r\n\r\n" + identity + L"\r\n" + speeds + L"\r\nS.M.A.R.T.  INFORMATION\r\n";
    for (int row = 0; row < 12; ++row) {
        listing += e2e::ListCellText(list, row, 1);
        for (int column = 2; column <= 6; ++column) listing += L"," + e2e::ListCellText(list, row, column);
        listing += L"\r\n";
    }
    ASSERT_TRUE(e2e::WaitUntil([&] { return folder.Read(L"drive 1.txt").size() >= Ansi(listing).size(); }, kStartMs));
    const std::string bytes = folder.Read(L"drive 1.txt");
    EXPECT_EQ(Ansi(listing), bytes);
    EXPECT_NE(std::string::npos, bytes.find("\r\n05,Reallocated Sectors Count,200,200,140,000000000000\r\n"));
    EXPECT_TRUE(::IsWindowVisible(hdd)) << "saving leaves the window open";

    // Each closes by its own button.
    ::PostMessageW(hdd, WM_COMMAND, MAKEWPARAM(kInfoClose, BN_CLICKED), reinterpret_cast<LPARAM>(::GetDlgItem(hdd, kInfoClose)));
    EXPECT_TRUE(e2e::WaitUntil([&] { return !::IsWindow(hdd); }, kStartMs));
    EXPECT_TRUE(::IsWindowVisible(ssd));
    ::PostMessageW(ssd, WM_COMMAND, MAKEWPARAM(kInfoClose, BN_CLICKED), reinterpret_cast<LPARAM>(::GetDlgItem(ssd, kInfoClose)));
    EXPECT_TRUE(e2e::WaitUntil([&] { return !::IsWindow(ssd); }, kStartMs));
    Close(p, main);
}

TEST_F(PlatterunDetails, TheSameDetailsOnAJapaneseSystem) {
    LinkDrives({L"ssd", L"hdd_nosmart"});
    Program p;
    HWND main = Start(p);
    ASSERT_NE(nullptr, main);
    HWND ssd = OpenDetails(p, main, 0);
    ASSERT_NE(nullptr, ssd);
    EXPECT_EQ(0u, e2e::ItemText(ssd, kInfoTitle).find(L"ドライブ# 1 詳細情報(SSD) ["));
    EXPECT_EQ(7, e2e::ListRowCount(::GetDlgItem(ssd, kInfoList)));
    EXPECT_EQ(L"S.M.A.R.T.  INFORMATION", e2e::ItemText(ssd, kInfoSmartHeading));
    ExpectSmartNotRead(OpenDetails(p, main, 1));
    // Details windows still open end with the program.
    Close(p, main);
}

// A drive that answers IDENTIFY but no S.M.A.R.T. command: its details show its identity and say
// that its S.M.A.R.T. was not read, in the window and in the saved listing.
TEST_F(PlatterunDetails, DetailsOfADriveWhoseSmartWasNotRead) {
    LinkDrives({L"hdd_nosmart"});
    Program p;
    HWND main = Start(p);
    ASSERT_NE(nullptr, main);
    HWND info = OpenDetails(p, main, 0);
    ExpectSmartNotRead(info);
    ::PostMessageW(info, WM_COMMAND, MAKEWPARAM(kInfoSave, BN_CLICKED), reinterpret_cast<LPARAM>(::GetDlgItem(info, kInfoSave)));
    HWND dialog = WaitOtherWindow(p, L"#32770", {main, info});
    ASSERT_NE(nullptr, dialog) << "no file dialog";
    int nameBox = 1148;
    if (!::GetDlgItem(dialog, nameBox)) nameBox = 1152;
    const std::wstring saved = folder.Path(L"drive 1.txt");
    ASSERT_TRUE(e2e::WaitUntil([&] { return !e2e::ItemText(dialog, nameBox).empty(); }, kStartMs)) << "the proposal";
    ::SendMessageW(::GetDlgItem(dialog, nameBox), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(saved.c_str()));
    ::PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(::GetDlgItem(dialog, IDOK)));
    const std::string tail = "\r\nS.M.A.R.T.  INFORMATION:  N/A\r\n";
    ASSERT_TRUE(e2e::WaitUntil(
        [&] {
            const std::string bytes = folder.Read(L"drive 1.txt");
            return bytes.size() >= tail.size() && bytes.compare(bytes.size() - tail.size(), tail.size(), tail) == 0;
        },
        kStartMs))
        << folder.Read(L"drive 1.txt");
    Close(p, main);
}

// The middle of a tile's drive picture as the screen shows it once it shows the picture of the
// kind (the tile may first show the window's blue background, then its own dark grey): none of the
// window's background left there; the SSD picture is blue there, the hard disk's a light grey
// platter without blue.
testing::AssertionResult ShowsDrivePicture(HWND tile, bool ssd) {
    RECT r{};
    ::GetClientRect(tile, &r);
    const int h = r.bottom;
    // The picture is 6/10 of the tile high and square, a third of the height plus two characters
    // from the left, a fifth of its height from the top.
    POINT centre{h / 3 + 14 + h * 3 / 10, h * 6 / 50 + h * 3 / 10};
    ::ClientToScreen(tile, &centre);
    const RECT area{centre.x - 12, centre.y - 12, centre.x + 12, centre.y + 12};
    const uint32_t windowBackground = 0x78C8F5;  // COLORREF 0xF5C878 as the screen gives it
    int background = 0, blue = 0, platter = 0;
    const auto count = [&](const e2e::Picture& picture) {
        background = e2e::CountColour(picture, windowBackground);
        blue = platter = 0;
        for (uint32_t p : picture.pixels) {
            const int red = (p >> 16) & 0xFF, green = (p >> 8) & 0xFF, bluePart = p & 0xFF;
            blue += bluePart > red + 80;
            platter += red >= 0xC0 && green >= 0xC0 && bluePart >= 0xC0 && bluePart < red + 40;
        }
        return !picture.pixels.empty() && background == 0 && (ssd ? blue > 50 : blue == 0 && platter > 100);
    };
    if (count(e2e::CaptureWhen(area, count, kStartMs))) return testing::AssertionSuccess();
    return testing::AssertionFailure() << background << " pixels of the window's background, " << blue
                                       << " of blue, " << platter << " of a light grey platter";
}

class PlatterunDetailsOnScreen : public PlatterunDetails {};

TEST_F(PlatterunDetailsOnScreen, TheSsdTileShowsTheSsdPicture) {
    LinkDrives({L"hdd", L"ssd", L"ssd_samsung", L"hdd_samsung"});
    Program p;
    HWND main = Start(p);
    ASSERT_NE(nullptr, main);
    EXPECT_TRUE(ShowsDrivePicture(::GetDlgItem(main, kFirstTile), false)) << "hard disk";
    EXPECT_TRUE(ShowsDrivePicture(::GetDlgItem(main, kFirstTile + 1), true)) << "SSD";
    EXPECT_TRUE(ShowsDrivePicture(::GetDlgItem(main, kFirstTile + 2), true)) << "Samsung SSD";
    EXPECT_TRUE(ShowsDrivePicture(::GetDlgItem(main, kFirstTile + 3), false)) << "a Samsung hard disk stays a hard disk";
    Close(p, main);
}

}  // namespace
