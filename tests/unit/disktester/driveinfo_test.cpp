// The drive details window: made on the user-interface thread when a scan on another thread asks
// for it, several at once; its title from a fixed clock, the identity, the speeds and the coloured
// attribute list of recorded drives; Save writing the listing to the proposed file name.
#include <gtest/gtest.h>
#include <windows.h>
#include <shlwapi.h>

#include <algorithm>
#include <string>
#include <vector>

#include "disktester_test_util.h"
#include "driveinfo.h"
#include "drivescan.h"
#include "drivetile.h"
#include "fw/worker.h"
#include "testkit/captions.h"
#include "testkit/linked_drive.h"
#include "testkit/pump.h"
#include "testkit/tempdir.h"
#include "uirequests.h"

namespace {

using disktest::ScopedEnvironment;
using testkit::LinkedDrive;
using testkit::PumpUntil;

// Decimal gigabytes, so 3 * kGB gives an image of 3,000,000,000 bytes.
const ULONGLONG kGB = 1000000000ull;
// How long each PumpUntil keeps pumping this thread's messages before it gives up on a window's
// opening or closing.
const DWORD kWaitMs = 10000;

// Set as g_driveInfoClock in SetUp. Zeroing the struct first leaves wMilliseconds and wDayOfWeek
// at 0, so every title reads "2024/03/05 09:07:02" and every proposed file name "2024_03_05
// 09_07_02".
void FixedClock(SYSTEMTIME* now) {
    *now = SYSTEMTIME{};
    now->wYear = 2024;
    now->wMonth = 3;
    now->wDay = 5;
    now->wHour = 9;
    now->wMinute = 7;
    now->wSecond = 2;
}

// What the save dialog was offered, and where it answers.
CString g_offered;
// The folder the fake dialog returns. SetUp points it at the fixture's save directory, and one
// test points it at a folder that does not exist.
CString g_saveFolder;
// These globals live at file scope and outlive each test, so SetUp resets them all.
CString g_saveName;  // empty: the proposal
// false makes the dialog act as if the user cancelled.
bool g_saveAnswers = true;
// Used in place of AskDriveInfoSavePath. It records the proposal so a test can check it, answers
// with g_saveFolder and, unless g_saveName overrides it, the proposal itself. Its return value
// reports whether the dialog was accepted.
bool AnsweringSaveDialog(const CString& proposal, CString* folder, CString* fileName) {
    g_offered = proposal;
    *folder = g_saveFolder;
    *fileName = g_saveName.IsEmpty() ? proposal : g_saveName;
    return g_saveAnswers;
}

// Used only to print wide text in failure messages.
std::string Utf8(const std::wstring& text) {
    // A length of -1 counts the terminating NUL, so for "ab" n is 3 and the string is sized 2.
    int n = ::WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string out(n > 0 ? n - 1 : 0, '\0');
    // An empty input gives n == 1, so the second conversion is skipped.
    if (n > 1) ::WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, &out[0], n, nullptr, nullptr);
    return out;
}

// The details windows of this thread, oldest first.
std::vector<CDriveInfo*> InfoWindows() {
    // Only top-level windows of the calling thread are enumerated. A window counts as a details
    // window when it has an IDC_INFO_ATTRIBUTES child.
    std::vector<HWND> found;
    ::EnumThreadWindows(
        ::GetCurrentThreadId(),
        [](HWND w, LPARAM lp) -> BOOL {
            if (::GetDlgItem(w, IDC_INFO_ATTRIBUTES)) reinterpret_cast<std::vector<HWND>*>(lp)->push_back(w);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&found));
    std::vector<CDriveInfo*> windows;
    // The enumeration order is reversed so the newest window ends up last, which is the one Open
    // takes with back().
    for (auto it = found.rbegin(); it != found.rend(); ++it)
        windows.push_back(dynamic_cast<CDriveInfo*>(CWnd::FromHandlePermanent(*it)));
    return windows;
}

std::wstring Text(HWND window, int id) {
    // Zero-initialised, so a missing control reads as an empty string. Text longer than 4095
    // characters is cut.
    wchar_t text[4096] = {};
    ::GetDlgItemTextW(window, id, text, 4096);
    return text;
}

class DriveInfo : public disktest::StandinTest {
protected:
    void SetUp() override {
        StandinTest::SetUp();
        // Without the user-interface request channel, a scan on another thread could not get its
        // window made on this thread.
        ASSERT_TRUE(StartUiRequests());
        g_driveInfoClock = FixedClock;
        g_driveInfoSaveDialog = AnsweringSaveDialog;
        g_saveFolder = save.Folder();
        g_saveName.Empty();
        g_saveAnswers = true;
        g_offered.Empty();
    }
    // Windows are closed while the request channel still runs. Then the real clock and dialog are
    // put back, so later tests see the program's own behaviour.
    void TearDown() override {
        CloseAllDriveInfo();
        StopUiRequests();
        g_driveInfoClock = ::GetLocalTime;
        g_driveInfoSaveDialog = AskDriveInfoSavePath;
        StandinTest::TearDown();
    }
    // The details of drive n as its tile's details button asks for them; the window it opens.
    CDriveInfo* Open(CDriveStatic& tile) {
        // The count is taken before the request, so the wait ends on exactly one new window. If
        // none appears within kWaitMs, the test fails and Open returns nullptr or the newest
        // window already there.
        const int before = OpenDriveInfoCount();
        RescanDriveCallback(&tile);
        EXPECT_TRUE(PumpUntil([&] { return OpenDriveInfoCount() == before + 1; }, kWaitMs));
        std::vector<CDriveInfo*> windows = InfoWindows();
        return windows.empty() ? nullptr : windows.back();
    }
    testkit::TempDir save{L"driveinfo_save"};
};

// The worker only asks for the window. After Join, the count is still unchanged, which shows the
// window is made only once this thread pumps messages.
TEST_F(DriveInfo, AScanOnAWorkerHasTheWindowMadeOnThisThreadAndSeveralStayOpen) {
    LinkedDrive image(2, 3 * kGB);
    ASSERT_TRUE(image.ok());
    ScopedEnvironment sets(L"DISKPROBE_DRIVES", L"2=ssd");
    CDriveStatic tile;
    tile.driveNumber = 2;
    tile.driveKind = 2;
    // The second pass opens a second window while the first stays open.
    for (int opened = 1; opened <= 2; ++opened) {
        fw::WorkerThread worker;
        ASSERT_TRUE(worker.Start([&] { RescanDriveCallback(&tile); }));
        worker.Join();
        EXPECT_EQ(opened - 1, OpenDriveInfoCount()) << "the worker made no window";
        ASSERT_TRUE(PumpUntil([&] { return OpenDriveInfoCount() == opened; }, kWaitMs));
    }
    std::vector<CDriveInfo*> windows = InfoWindows();
    ASSERT_EQ(2u, windows.size());
    for (CDriveInfo* w : windows) {
        ASSERT_NE(nullptr, w);
        EXPECT_EQ(::GetCurrentThreadId(), ::GetWindowThreadProcessId(w->m_hWnd, nullptr));
        EXPECT_TRUE(::IsWindowVisible(w->m_hWnd));
        EXPECT_EQ(nullptr, ::GetParent(w->m_hWnd));
        // The details window draws its own frame, so none of the caption, border or resizing
        // styles are set.
        EXPECT_EQ(0, ::GetWindowLongW(w->m_hWnd, GWL_STYLE) & (WS_CAPTION | WS_BORDER | WS_THICKFRAME));
        // Drive kind 2 adds "(SSD)" to the title. The caption and the title control carry the same
        // text.
        const std::wstring title = L"ドライブ# 2 詳細情報(SSD) [2024/03/05 09:07:02]";
        EXPECT_EQ(title, Text(w->m_hWnd, IDC_INFO_TITLE)) << Utf8(Text(w->m_hWnd, IDC_INFO_TITLE));
        wchar_t caption[256] = {};
        ::GetWindowTextW(w->m_hWnd, caption, 256);
        EXPECT_EQ(title, caption);
        // The proposal is the title with '/' and ':' turned into '_', which keeps it usable as a
        // file name.
        EXPECT_EQ(L"ドライブ# 2 詳細情報(SSD) [2024_03_05 09_07_02]", w->ProposedFileName().str());
    }
    // Enter does nothing; the close button and the hidden cancel button close one window each.
    HWND first = windows[0]->m_hWnd, second = windows[1]->m_hWnd;
    ::SendMessageW(first, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    EXPECT_TRUE(::IsWindow(first));
    ::PostMessageW(first, WM_COMMAND, MAKEWPARAM(IDC_INFO_CLOSE, BN_CLICKED), 0);
    EXPECT_TRUE(PumpUntil([&] { return OpenDriveInfoCount() == 1; }, kWaitMs));
    EXPECT_FALSE(::IsWindow(first));
    EXPECT_TRUE(::IsWindow(second));
    ::PostMessageW(second, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    EXPECT_TRUE(PumpUntil([&] { return OpenDriveInfoCount() == 0; }, kWaitMs));
    EXPECT_FALSE(::IsWindow(second));
}

// The rows of a drive whose reallocated sectors reach their limit (Caution) and whose CRC count
// reaches the error limit; the speeds of the tile's last test.
TEST_F(DriveInfo, IdentitySpeedsAndAttributeRows) {
    LinkedDrive image(1, 3 * kGB);
    ASSERT_TRUE(image.ok());
    ScopedEnvironment sets(L"DISKPROBE_DRIVES", L"1=hdd_worn");
    // With a reallocated-sector warning limit of 1, the raw count of 3 makes row 1 Caution. With a
    // CRC error limit of 5, the raw count of 5 makes row 12 Error.
    const int limits[8] = {1, 5, 0, 1, 0, 0, 0, 0};  // ID_C7_WARNING, ID_C7_ERROR, ..., ID_05_RAW_WARNING, ...
    std::copy(limits, limits + 8, g_settings.smartThresholds);
    CDriveStatic tile;
    tile.driveNumber = 1;
    tile.driveKind = 1;
    tile.maxSpeed = 143.5f;
    tile.minSpeed = 98.25f;
    tile.avgSpeed = 120.126f;
    CDriveInfo* w = Open(tile);
    ASSERT_NE(nullptr, w);
    // The tile starts with smartState 0, so a 3 can only come from the rescan run by Open.
    EXPECT_EQ(3, tile.smartState) << "the rescan refreshed the tile";
    EXPECT_EQ(L"ドライブ# 1 詳細情報 [2024/03/05 09:07:02]", Text(w->m_hWnd, IDC_INFO_TITLE));
    EXPECT_EQ(L"ModelName    :  QZLAB HD1000B-5K\r\nSerialNo        :  QZW5K0001\r\nFirmwareVer   :  WB07\r\n"
              L"Features        :  ATA/ATAPI-7(ATA/ATAPI-7 T13 1532D version 1)\r\nTemperature   :  41\r\n"
              L"Power Cycle   :  2500\r\nPower-On Hs :  40000\r\n\rThere was an error in the previous self-test.0x4\r\n\t",
              Text(w->m_hWnd, IDC_INFO_IDENTITY));
    // Speeds are shown with two decimals: 120.126 gives "120.13" and 98.25 stays "98.25".
    EXPECT_EQ(L"     \t読み込み速度\r\n\r\n最大 :\t143.50 MB/s\r\n最小 :\t98.25 MB/s\r\n平均 :\t120.13 MB/s",
              Text(w->m_hWnd, IDC_INFO_SPEEDS));
    EXPECT_EQ(L"S.M.A.R.T.  INFORMATION", Text(w->m_hWnd, IDC_INFO_SMART_HEADING));
    // The details text is emptied once the controls hold it.
    EXPECT_TRUE(w->m_detailsText.IsEmpty()) << "not kept once shown";

    CListCtrl& list = w->m_attributes;
    // Column 0 has width 0. It holds the row's level, 0, 1 or 2, which the expected rows show as
    // OK, Caution and Error.
    const int widths[7] = {0, 34, 200, 60, 60, 50, 200};
    for (int c = 0; c < 7; ++c) EXPECT_EQ(widths[c], list.GetColumnWidth(c)) << c;
    EXPECT_EQ(kInfoListBackground, static_cast<COLORREF>(list.SendMessage(LVM_GETBKCOLOR)));
    EXPECT_EQ(kInfoListBackground, static_cast<COLORREF>(list.SendMessage(LVM_GETTEXTBKCOLOR)));
    EXPECT_EQ(kInfoListText, static_cast<COLORREF>(list.SendMessage(LVM_GETTEXTCOLOR)));
    EXPECT_EQ(0x123u, list.GetExtendedStyle() & 0x123u);
    // One row per attribute of the recorded worn disk, 13 in all.
    ASSERT_EQ(13, list.GetItemCount());
    const struct {
        int row;
        const wchar_t* cells[7];
    } rows[] = {
        {0, {L"0", L"01", L"Raw Read Error Rate", L"50", L"50", L"51", L"000000000100"}},
        {1, {L"1", L"05", L"Reallocated Sectors Count", L"100", L"100", L"36", L"000000000003"}},
        {5, {L"0", L"0E", L"Undefined", L"100", L"100", L"0", L"000000000000"}},
        {12, {L"2", L"C7", L"UltraDMA CRC Error Count", L"200", L"200", L"0", L"000000000005"}},
    };
    for (const auto& r : rows)
        for (int c = 0; c < 7; ++c) EXPECT_EQ(r.cells[c], list.GetItemText(r.row, c).str()) << r.row << " " << c;
}

// Caution rows in orange, Error rows in red, the others in white: the list as it draws itself.
// The details window's captions fit their places in the face actually selected, for a hard disk
// with its speeds and for an SSD; the test runs again where the suite's face is missing.
class CaptionsFit : public DriveInfo {};

// Each pass builds its own image and environment, and CloseAllDriveInfo ends the pass so the next
// Open finds only its own window. CutCaptions gives an empty list when no caption is cut.
TEST_F(CaptionsFit, DriveDetailsWindow) {
    const struct {
        const wchar_t* set;
        BYTE kind;
    } drives[] = {{L"hdd_worn", 1}, {L"ssd", 2}};
    for (const auto& d : drives) {
        LinkedDrive image(1, 3 * kGB);
        ASSERT_TRUE(image.ok());
        ScopedEnvironment sets(L"DISKPROBE_DRIVES", std::wstring(L"1=") + d.set);
        CDriveStatic tile;
        tile.driveNumber = 1;
        tile.driveKind = d.kind;
        tile.maxSpeed = 143.5f;
        tile.minSpeed = 98.25f;
        tile.avgSpeed = 120.126f;
        CDriveInfo* w = Open(tile);
        ASSERT_NE(nullptr, w);
        EXPECT_EQ(std::vector<std::string>(), testkit::CutCaptions(w->m_hWnd)) << Utf8(d.set);
        CloseAllDriveInfo();
    }
}

TEST_F(DriveInfo, RowColoursAsDrawn) {
    LinkedDrive image(1, 3 * kGB);
    ASSERT_TRUE(image.ok());
    ScopedEnvironment sets(L"DISKPROBE_DRIVES", L"1=hdd_worn");
    const int limits[8] = {1, 5, 0, 1, 0, 0, 0, 0};
    std::copy(limits, limits + 8, g_settings.smartThresholds);
    CDriveStatic tile;
    tile.driveNumber = 1;
    tile.driveKind = 1;
    CDriveInfo* w = Open(tile);
    ASSERT_NE(nullptr, w);
    HWND list = w->m_attributes.m_hWnd;
    RECT client{};
    ::GetClientRect(list, &client);
    HDC screen = ::GetDC(list);
    HDC memory = ::CreateCompatibleDC(screen);
    // The bitmap has the list's client size, so PrintWindow with PW_CLIENTONLY fills it from
    // (0,0).
    HBITMAP bitmap = ::CreateCompatibleBitmap(screen, client.right, client.bottom);
    HGDIOBJ old = ::SelectObject(memory, bitmap);
    ASSERT_TRUE(::PrintWindow(list, memory, PW_CLIENTONLY));
    struct Ink {
        int orange = 0, red = 0, white = 0;
    };
    auto RowInk = [&](int row) {
        RECT r{};
        // LVM_GETITEMRECT reads which part of the item to measure from the rect's left field.
        r.left = LVIR_LABEL;
        ::SendMessageW(list, LVM_GETITEMRECT, row, reinterpret_cast<LPARAM>(&r));
        Ink ink;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = 0; x < client.right; ++x) {
                const COLORREF c = ::GetPixel(memory, x, y);
                const int red = GetRValue(c), green = GetGValue(c), blue = GetBValue(c);
                // The orange band needs green between 40 and 170, and the red band needs green
                // below 40. No pixel can count as both.
                ink.orange += red > 150 && green > 40 && green < 170 && blue < 60;
                ink.red += red > 110 && green < 40 && blue < 40;
                ink.white += red >= 250 && green >= 250 && blue >= 250;
            }
        return ink;
    };
    // Grid lines are light grey, not white.
    const Ink ok = RowInk(0), caution = RowInk(1), error = RowInk(12);
    // More than 20 matching pixels still passes if edges are smoothed. Any pixel of another
    // state's colour fails the row.
    EXPECT_GT(ok.white, 20);
    EXPECT_EQ(0, ok.orange + ok.red);
    EXPECT_GT(caution.orange, 20);
    EXPECT_EQ(0, caution.red + caution.white);
    EXPECT_GT(error.red, 20);
    EXPECT_EQ(0, error.orange + error.white);
    ::SelectObject(memory, old);
    ::DeleteObject(bitmap);
    ::DeleteDC(memory);
    ::ReleaseDC(list, screen);
}

// The expected listing of the recorded hard disk, never tested, at the fixed time.
const wchar_t kHardDiskListing[] =
    L"ドライブ# 1 詳細情報 [2024/03/05 09:07:02]\r\n\r\n"
    L"ModelName    :  QZLAB HD2000A-7K\r\nSerialNo        :  QZH4K7201931\r\nFirmwareVer   :  HA21\r\n"
    L"Features        :  ATA8-ACS(ATA8-ACS version 4)\r\nTemperature   :  37\r\nPower Cycle   :  1398\r\n"
    L"Power-On Hs :  11234\r\n\t\r\n"
    L"     \t読み込み速度\r\n\r\n最大 :\tN/A\r\n最小 :\tN/A\r\n平均 :\tN/A\r\n"
    L"S.M.A.R.T.  INFORMATION\r\n"
    L"01,Raw Read Error Rate,200,200,51,000000000000\r\n"
    L"03,Spin Up Time,178,175,21,0000000017BB\r\n"
    L"04,Start/Stop Count,99,99,0,00000000057A\r\n"
    L"05,Reallocated Sectors Count,200,200,140,000000000000\r\n"
    L"07,Seek Error Rate,200,200,0,000000000000\r\n"
    L"09,Power-On Hours,85,85,0,000000002BE2\r\n"
    L"0A,Spin Retry Count,100,100,0,000000000000\r\n"
    L"0C,Device Power Cycle Count,99,99,0,000000000576\r\n"
    L"C2,Temperature,113,98,0,000000000025\r\n"
    L"C5,Current Pending Sector Count,200,200,0,000000000000\r\n"
    L"C6,OffLine Scan Uncorrectable Count,100,253,0,000000000000\r\n"
    L"C7,UltraDMA CRC Error Count,200,200,0,000000000000\r\n";

// The explicit length leaves out the NUL, so n is the exact byte count. Expected listings are
// compared in the system ANSI code page, the one the saved file is checked against.
std::string Ansi(const std::wstring& text) {
    int n = ::WideCharToMultiByte(CP_ACP, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string out(n > 0 ? n : 0, '\0');
    if (n > 0) ::WideCharToMultiByte(CP_ACP, 0, text.c_str(), static_cast<int>(text.size()), &out[0], n, nullptr, nullptr);
    return out;
}

TEST_F(DriveInfo, SaveWritesTheListingUnderTheProposedName) {
    LinkedDrive image(1, 3 * kGB);
    ASSERT_TRUE(image.ok());
    ScopedEnvironment sets(L"DISKPROBE_DRIVES", L"1=hdd");
    CDriveStatic tile;
    tile.driveNumber = 1;
    tile.driveKind = 1;
    CDriveInfo* w = Open(tile);
    ASSERT_NE(nullptr, w);
    const std::wstring proposal = L"ドライブ# 1 詳細情報 [2024_03_05 09_07_02]";
    ::SendMessageW(w->m_hWnd, WM_COMMAND, MAKEWPARAM(IDC_INFO_SAVE, BN_CLICKED), 0);
    // The dialog was offered the proposed name before anything was written.
    EXPECT_EQ(proposal, g_offered.str());
    // g_saveName is empty, so the file takes the proposed name in the save folder.
    const std::string bytes = save.Read((proposal).c_str());
    EXPECT_EQ(Ansi(kHardDiskListing), bytes) << bytes;
    EXPECT_EQ(std::string::npos, bytes.find("\xEF\xBB\xBF")) << "no byte-order mark";
    EXPECT_TRUE(::IsWindowVisible(w->m_hWnd)) << "saving leaves the window open";

    // Cancelled: nothing is written. A folder that does not exist: nothing, and not a word.
    g_saveName = L"cancelled.txt";
    // A name is given, but the dialog says it was cancelled, so nothing may be written under it.
    g_saveAnswers = false;
    ::SendMessageW(w->m_hWnd, WM_COMMAND, MAKEWPARAM(IDC_INFO_SAVE, BN_CLICKED), 0);
    EXPECT_FALSE(::PathFileExistsW(save.path + L"cancelled.txt"));
    g_saveAnswers = true;
    // A folder that does not exist. Saving must neither create it nor write any file.
    g_saveFolder = save.path + L"missing\\";
    ::SendMessageW(w->m_hWnd, WM_COMMAND, MAKEWPARAM(IDC_INFO_SAVE, BN_CLICKED), 0);
    // No folder and no file turn up.
    EXPECT_FALSE(::PathFileExistsW(save.path + L"missing"));
    EXPECT_TRUE(::IsWindowVisible(w->m_hWnd));
    // The window is still the only details window open.
    EXPECT_EQ(1, OpenDriveInfoCount());
}

// A drive that answers IDENTIFY but no S.M.A.R.T. command: no attribute rows, and the list's
// heading, in the window and in the saved listing, says that S.M.A.R.T. was not read.
TEST_F(DriveInfo, SmartThatWasNotReadIsNotApplicable) {
    LinkedDrive image(1, 3 * kGB);
    ASSERT_TRUE(image.ok());
    ScopedEnvironment sets(L"DISKPROBE_DRIVES", L"1=hdd_nosmart");
    CDriveStatic tile;
    tile.driveNumber = 1;
    tile.driveKind = 1;
    // Set to 1 first, so reading 0 afterwards can only come from the rescan.
    tile.smartRead = 1;
    CDriveInfo* w = Open(tile);
    ASSERT_NE(nullptr, w);
    EXPECT_EQ(0, tile.smartRead) << "the rescan found no attribute";
    EXPECT_EQ(0, w->m_attributes.GetItemCount());
    EXPECT_EQ(L"S.M.A.R.T.  INFORMATION:  N/A", Text(w->m_hWnd, IDC_INFO_SMART_HEADING));
    g_saveName = L"nosmart.txt";
    ::SendMessageW(w->m_hWnd, WM_COMMAND, MAKEWPARAM(IDC_INFO_SAVE, BN_CLICKED), 0);
    const std::string bytes = save.Read(L"nosmart.txt");
    // The saved file must end with the heading, then no attribute line.
    const std::string tail = Ansi(L"\r\n平均 :\tN/A\r\nS.M.A.R.T.  INFORMATION:  N/A\r\n");
    // Makes sure the file is at least as long as the tail before its end is cut off for
    // comparison.
    ASSERT_GE(bytes.size(), tail.size()) << bytes;
    EXPECT_EQ(tail, bytes.substr(bytes.size() - tail.size())) << "the heading, then no attribute line";
}

// On a Japanese system the labels are code page 932.
TEST_F(DriveInfo, SavedTitleInTheJapaneseCodePage) {
    // The expected bytes are those of code page 932, so the test is skipped on any other system.
    if (::GetACP() != 932) GTEST_SKIP() << "code page " << ::GetACP();
    LinkedDrive image(1, 3 * kGB);
    ASSERT_TRUE(image.ok());
    ScopedEnvironment sets(L"DISKPROBE_DRIVES", L"1=ssd");
    CDriveStatic tile;
    tile.driveNumber = 1;
    tile.driveKind = 2;
    CDriveInfo* w = Open(tile);
    ASSERT_NE(nullptr, w);
    g_saveName = L"details.txt";
    ::SendMessageW(w->m_hWnd, WM_COMMAND, MAKEWPARAM(IDC_INFO_SAVE, BN_CLICKED), 0);
    const std::string bytes = save.Read(L"details.txt");
    // A result of 0 means the file begins with the title line, converted to code page 932.
    EXPECT_EQ(0u, bytes.find("\x83h\x83\x89\x83""C\x83u# 1 \x8f\xda\x8d\xd7\x8f\xee\x95\xf1(SSD) [2024/03/05 09:07:02]\r\n"))
        << bytes;
    // This tile was given no speeds, so the maximum line reads N/A, as in the hard-disk listing.
    EXPECT_NE(std::string::npos, bytes.find("\r\n\x8d\xc5\x91\xe5 :\tN/A\r\n")) << "最大";
}

}  // namespace
