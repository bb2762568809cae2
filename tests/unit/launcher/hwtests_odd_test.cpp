// The optical drive test's dialog: over recorded drives (a DVD writer with a medium, without one,
// with a medium that fails reads), where Wine has no answer; over Wine's own CD-ROM letters backed
// by an image file or a folder (testkit/optical_letter.h), which Wine reads; and its runner.
// The suites that look at the prefix's drive letters (OpticalWine, OpticalRunner) take the resource
// lock "physical_drives".
#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "hwtest_fixture.h"
#include "hwtests/odd.h"
#include "itemrun.h"
#include "itemtests_optical.h"
#include "res_optical.h"
#include "screen_test_util.h"
#include "testkit/optical_letter.h"
#include "testkit/recorded_optical.h"
#include "testkit/tempdir.h"

namespace {

using testkit::RecordedDvdWriter;
using testkit::RecordedFixedDisk;
using testkit::RecordedOpticalDrive;
using testkit::RecordedOpticalDrives;

using namespace hwtest_fixture;

// A medium request as the driver saw it, and the texts behind it.
struct SeenBox : BoxLook {
    std::wstring mainBehind, driveBehind;
};

// Plays the technician from a timer of the dialog: answers each medium request in turn (running
// `beforeAnswer` first), presses OK once the run has ended when asked to, and notes what the window
// shows. The early messages are posted as soon as the window is up, while the test runs.
class DrivenODD : public Driven<CODD> {
public:
    std::vector<int> answers;  // IDRETRY or IDCANCEL, one per request; IDCANCEL once they run out
    std::function<void()> beforeAnswer;
    bool pressOk = false;

    bool sawRunning = false;
    bool okEnabledWhileRunning = true;
    LRESULT autoPlayAnswer = 0;
    std::vector<SeenBox> boxes;
    std::wstring mainText, driveText;
    bool okEnabledAtEnd = false;
    bool openAfterRun = false;  // the window was still up, OK enabled, after the run

protected:
    BOOL OnInitDialog() override {
        BOOL r = CODD::OnInitDialog();
        sawRunning = Running();
        okEnabledWhileRunning = ::IsWindowEnabled(::GetDlgItem(m_hWnd, IDOK)) != FALSE;
        autoPlayAnswer = ::SendMessageW(m_hWnd, ::RegisterWindowMessageW(L"QueryCancelAutoPlay"), 0, 0);
        PostEarly();
        StartDriving();
        return r;
    }
    void OnTimer(UINT_PTR id) {
        if (!DriverTick(id)) return;
        if (HWND box = OwnedBox(m_hWnd)) {
            if (handled_.count(box)) return;
            handled_.insert(box);
            const size_t n = boxes.size();
            boxes.push_back(SeenBox{LookAtBox(box), ControlText(m_hWnd, 1020), ControlText(m_hWnd, 1031)});
            if (beforeAnswer) beforeAnswer();
            ::PostMessageW(box, WM_COMMAND, n < answers.size() ? answers[n] : IDCANCEL, 0);
            return;
        }
        if (!Running() && !m_bEnded && !looked_) {
            Look();
            openAfterRun = ::IsWindowVisible(m_hWnd) && okEnabledAtEnd;
            if (pressOk) ::PostMessageW(m_hWnd, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        }
    }
    LRESULT OnDoneSeen(WPARAM wp, LPARAM lp) {
        const LRESULT r = CODD::OnDone(wp, lp);
        if (!looked_ && m_bEnded) Look();
        return r;
    }
    DECLARE_MESSAGE_MAP()

private:
    void Look() {
        looked_ = true;
        mainText = ControlText(m_hWnd, 1020);
        driveText = ControlText(m_hWnd, 1031);
        okEnabledAtEnd = ::IsWindowEnabled(::GetDlgItem(m_hWnd, IDOK)) != FALSE;
    }
    bool looked_ = false;
    std::set<HWND> handled_;
};
BEGIN_MESSAGE_MAP(DrivenODD, CODD)
    ON_WM_TIMER()
    ON_MESSAGE(kMarker, OnMarker)
    ON_MESSAGE(CODD::WM_OPTICAL_DONE, OnDoneSeen)
END_MESSAGE_MAP()

const Text kTitle = {L"ODD Test", L"光学ドライブテスト"};
const Text kAskMedium = {L"Check a test media\nIt needs test media for test.",
                         L"メディアを確認してください。\nアクセステストにはメディアが必要です。"};

const std::wstring kStart = L"Start ODD test";
const std::wstring kFinish = L"  Finish ODD test";
const std::wstring kFoundD = L"  D: DVDRAM GUD1N found";
const std::wstring kReadTest = L"  Media Read test";
const std::wstring kPassed = L"  Test Passed";

struct RecordedCase {
    const char* name;
    std::vector<RecordedOpticalDrive> drives;
    int readCount;
    int eject;
    int stayOpen;
    std::vector<int> answers;
    // Expected:
    INT_PTR result;
    std::vector<std::wstring> log;
    Text mainText;
    std::wstring driveText;
    int boxes;
    Text mainBehindBox;
};

void PrintTo(const RecordedCase& c, std::ostream* os) { *os << c.name; }

RecordedOpticalDrive InsertedWhenOpened(RecordedOpticalDrive d, uint32_t blocks) {
    d.blocksInsertedWhenOpened = blocks;
    return d;
}
RecordedOpticalDrive WithBadBlocks(RecordedOpticalDrive d, std::set<uint32_t> bad) {
    d.badBlocks = bad;
    return d;
}

const Text kDvdReadPassed = {L"DVD Drive was detected\nRead mediaPassed\n", L"DVDドライブ検出\n読み込みテスト成功\n"};
const Text kDvdRead = {L"DVD Drive was detected\nRead media", L"DVDドライブ検出\n読み込みテスト"};
const Text kNone = {L"", L""};

const RecordedCase kRecordedCases[] = {
    {"a DVD drive with a medium", {RecordedFixedDisk(L"C:\\"), RecordedDvdWriter(L"D:\\", 11)}, 1, 0, 0, {},
     0, {kStart, kFoundD, kReadTest, kPassed, kFinish}, kDvdReadPassed, L"D: DVDRAM GUD1N", 0, kNone},
    // Stay open: the window waits for OK; the tray opens at the end.
    {"a DVD drive, the tray opened, the window kept open", {RecordedDvdWriter(L"D:\\", 11)}, 1, 1, 1, {},
     0, {kStart, kFoundD, kReadTest, kPassed, L"  Door open", kFinish},
     {L"DVD Drive was detected\n*Open door at the end of test\nRead mediaPassed\n",
      L"DVDドライブ検出\n※テスト終了後ドライブオープン\n読み込みテスト成功\n"},
     L"D: DVDRAM GUD1N", 0, kNone},
    {"no medium, the user cancels", {RecordedDvdWriter(L"D:\\", 0)}, 1, 0, 0, {IDCANCEL},
     2, {kStart, kFoundD, kReadTest, L"  No Media found"}, kDvdRead, L"D: DVDRAM GUD1N", 1, kDvdRead},
    {"no medium, one put in, Retry", {InsertedWhenOpened(RecordedDvdWriter(L"D:\\", 0), 11)}, 1, 0, 0, {IDRETRY},
     0, {kStart, kFoundD, kReadTest, kPassed, kFinish}, kDvdReadPassed, L"D: DVDRAM GUD1N", 1, kDvdRead},
    {"a medium that fails a read, the window kept open", {WithBadBlocks(RecordedDvdWriter(L"D:\\", 11), {4})}, 1, 0, 1,
     {},
     1, {kStart, kFoundD, kReadTest, L"  Media Read error", kFinish},
     {L"DVD Drive was detected\nRead mediaFailed\n", L"DVDドライブ検出\n読み込みテストエラー\n"}, L"D: DVDRAM GUD1N", 0,
     kNone},
    // No optical drive examined is a failure, not a pass.
    {"no optical drive", {RecordedFixedDisk(L"C:\\")}, 1, 0, 0, {},
     1, {kStart, L"  Drive Not found", kFinish}, {L"ODD not found", L"光学ドライブが検出できません"}, L"", 0, kNone},
};

void RunRecordedCase(const RecordedCase& c) {
    RecordedOpticalDrives drives;
    drives.drives = c.drives;
    DrivenODD dlg;
    dlg.m_drives = &drives;
    dlg.m_readCount = c.readCount;
    dlg.m_eject = c.eject;
    dlg.m_stayOpen = c.stayOpen;
    dlg.answers = c.answers;
    dlg.pressOk = c.stayOpen != 0;
    EXPECT_EQ(c.result, dlg.DoModal());
    EXPECT_EQ(c.log, Lines(dlg.log));
    EXPECT_EQ(c.mainText.Get(), dlg.mainText);
    EXPECT_EQ(c.driveText, dlg.driveText);
    EXPECT_TRUE(dlg.sawRunning);
    EXPECT_FALSE(dlg.okEnabledWhileRunning);
    EXPECT_TRUE(dlg.okEnabledAtEnd);
    EXPECT_EQ(c.stayOpen != 0, dlg.openAfterRun);
    EXPECT_EQ(1, dlg.autoPlayAnswer);
    ASSERT_EQ(static_cast<size_t>(c.boxes), dlg.boxes.size());
    for (const SeenBox& box : dlg.boxes) {
        EXPECT_EQ(kAskMedium.Get(), box.text);
        EXPECT_EQ(kTitle.Get(), box.caption);
        EXPECT_TRUE(box.retry && box.cancel && !box.ok);
        EXPECT_EQ(c.mainBehindBox.Get(), box.mainBehind);
        EXPECT_EQ(c.driveText, box.driveBehind);
    }
}

class OpticalDialog : public ::testing::TestWithParam<RecordedCase> {};

TEST_P(OpticalDialog, RecordedDrives) { RunRecordedCase(GetParam()); }

INSTANTIATE_TEST_SUITE_P(Recorded, OpticalDialog, ::testing::ValuesIn(kRecordedCases), CaseNames());

// The dialog's texts and its medium request in the user's language (this test runs in English
// and, through its own test entry, under LC_ALL=ja_JP.UTF-8).
TEST(OpticalDialogTexts, ShownInTheUsersLanguage) {
    ExpectTextsInTheUsersLanguage(kRecordedCases, RunRecordedCase, {
        {167, kTitle},
        {169, {L"ODD not found", L"光学ドライブが検出できません"}},
        {170, {L"CD Drive was detected\n", L"CDドライブ検出\n"}},
        {171, {L"DVD Drive was detected\n", L"DVDドライブ検出\n"}},
        {172, {L"*Open door at the end of test\n", L"※テスト終了後ドライブオープン\n"}},
        {173, {L"Read media", L"読み込みテスト"}},
        {174, kAskMedium},
        {175, {L"Passed\n", L"成功\n"}},
        {176, {L"Failed\n", L"エラー\n"}},
    });
}

// A drive whose first read waits until the test lets it go on.
class HeldDrives : public RecordedOpticalDrives {
public:
    HANDLE release = nullptr;
    size_t Read(uint8_t* buffer, size_t size) override {
        if (!released_) {
            released_ = true;
            ::WaitForSingleObject(release, 30000);
        }
        return RecordedOpticalDrives::Read(buffer, size);
    }

private:
    bool released_ = false;
};

// While the worker runs, nothing closes the window: Esc, Enter, Alt+F4, the system menu's Close,
// WM_CLOSE, IDCANCEL and OK all wait; the test's own result decides in the end.
TEST(OpticalDialogClose, WindowCannotCloseWhileTheTestRuns) {
    fw::Handle release(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
    HeldDrives drives;
    drives.drives = {WithBadBlocks(RecordedDvdWriter(L"D:\\", 11), {2})};
    drives.release = release.Get();
    DrivenODD dlg;
    dlg.m_drives = &drives;
    dlg.m_readCount = 1;
    dlg.early = CloseRequests();
    dlg.afterEarly = release.Get();
    EXPECT_EQ(1, dlg.DoModal());
    EXPECT_TRUE(dlg.runningAfterEarly);
    EXPECT_EQ((std::vector<std::wstring>{kStart, kFoundD, kReadTest, L"  Media Read error", kFinish}), Lines(dlg.log));
}

// A window destroyed while the worker runs (the program is ending: WM_QUIT) stops the worker and
// waits for it; the lines it logged reach the run log.
TEST(OpticalDialogClose, DestroyedWhileTheTestRunsStopsTheWorker) {
    RecordedOpticalDrives drives;
    drives.drives = {RecordedDvdWriter(L"D:\\", 11)};
    // Window timers and pauses a thousand times slower: the worker sits in its first pause.
    screentest::StillTimersClock still;
    DrivenODD dlg;
    dlg.m_drives = &drives;
    dlg.m_clock = &still;
    dlg.early = {MSG{nullptr, WM_QUIT, 0, 0, 0, {}}};
    EXPECT_EQ(-1, dlg.DoModal());
    // Cut short: a worker that sat out its pause would have logged more and asked for the drives.
    EXPECT_FALSE(dlg.Running());
    EXPECT_EQ(std::vector<std::wstring>{kStart}, Lines(dlg.log));
    EXPECT_TRUE(drives.requests.empty());
    // The dialog's loop left the quit for the outer loop: take it.
    MSG quit;
    EXPECT_TRUE(::PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
}

// --- Wine's own CD-ROM letters ---

// Blocks of 2048 bytes, each filled with its number.
std::string ImageBytes(int blocks) {
    std::string bytes;
    for (int b = 0; b < blocks; ++b) bytes += std::string(2048, static_cast<char>('A' + b % 26));
    return bytes;
}

// Puts a medium in the tray: writes the image's blocks while the drive holds it open (shared).
bool WriteImage(const CString& image, const std::string& bytes) {
    fw::Handle file(::CreateFileW(image, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                                  nullptr));
    DWORD done = 0;
    return file && ::WriteFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &done, nullptr) &&
           done == bytes.size();
}

struct WineRun {
    INT_PTR result = -2;
    std::vector<std::wstring> log;
    std::wstring mainText, driveText;
    size_t boxes = 0;
};

WineRun RunOverWine(int readCount, std::vector<int> answers = {}, std::function<void()> beforeAnswer = nullptr) {
    DrivenODD dlg;
    dlg.m_readCount = readCount;
    dlg.answers = answers;
    dlg.beforeAnswer = beforeAnswer;
    WineRun run;
    run.result = dlg.DoModal();
    run.log = Lines(dlg.log);
    run.mainText = dlg.mainText;
    run.driveText = dlg.driveText;
    run.boxes = dlg.boxes.size();
    return run;
}

const Text kCdReadPassed = {L"CD Drive was detected\nRead mediaPassed\n", L"CDドライブ検出\n読み込みテスト成功\n"};

// Without any CD-ROM letter the prefix has no optical drive: the test fails with "ODD not found".
TEST(OpticalWine, NoOpticalDriveFails) {
    const WineRun run = RunOverWine(1);
    EXPECT_EQ(1, run.result);
    EXPECT_EQ((std::vector<std::wstring>{kStart, L"  Drive Not found", kFinish}), run.log);
    EXPECT_EQ((Text{L"ODD not found", L"光学ドライブが検出できません"}.Get()), run.mainText);
}

// A letter whose device is an image: Wine names it a CD drive (no product name) and reads the
// image's blocks: the probe's block and count x 10 more.
TEST(OpticalWine, ImageLetterIsWalkedAndRead) {
    testkit::TempDir disc(L"odd");
    const CString image = disc.WriteBytes(L"disc.iso", ImageBytes(21));
    testkit::OpticalLetter letter(disc.Folder().str(), L'R', image.str());
    ASSERT_TRUE(letter.ok()) << "the mount manager made no CD-ROM letter";
    const WineRun run = RunOverWine(2);
    EXPECT_EQ(0, run.result);
    const std::wstring drive = letter.Drive();
    EXPECT_EQ((std::vector<std::wstring>{kStart, L"  " + drive + L"  found", kReadTest, kPassed, kFinish}), run.log);
    EXPECT_EQ(kCdReadPassed.Get(), run.mainText);
    EXPECT_EQ(drive + L" ", run.driveText);
    EXPECT_EQ(0u, run.boxes);
}

// An image one block too short: the last read finds nothing and the test fails.
TEST(OpticalWine, ImageShorterThanTheCountFails) {
    testkit::TempDir disc(L"odd");
    const CString image = disc.WriteBytes(L"disc.iso", ImageBytes(20));
    testkit::OpticalLetter letter(disc.Folder().str(), L'R', image.str());
    ASSERT_TRUE(letter.ok());
    const WineRun run = RunOverWine(2);
    EXPECT_EQ(1, run.result);
    EXPECT_EQ((std::vector<std::wstring>{kStart, L"  " + letter.Drive() + L"  found", kReadTest, L"  Media Read error",
                                         kFinish}),
              run.log);
    EXPECT_EQ((Text{L"CD Drive was detected\nRead mediaFailed\n", L"CDドライブ検出\n読み込みテストエラー\n"}.Get()),
              run.mainText);
}

// An empty image is an empty tray: the user is asked for a medium. Cancel ends the test as no
// medium; a medium put in (the image written) before Retry is read.
TEST(OpticalWine, EmptyImageAsksForAMedium) {
    testkit::TempDir disc(L"odd");
    const CString image = disc.WriteBytes(L"disc.iso", std::string());
    testkit::OpticalLetter letter(disc.Folder().str(), L'R', image.str());
    ASSERT_TRUE(letter.ok());
    const std::wstring found = L"  " + letter.Drive() + L"  found";

    const WineRun cancelled = RunOverWine(1, {IDCANCEL});
    EXPECT_EQ(2, cancelled.result);
    EXPECT_EQ(1u, cancelled.boxes);
    EXPECT_EQ((std::vector<std::wstring>{kStart, found, kReadTest, L"  No Media found"}), cancelled.log);

    bool written = false;
    const WineRun retried = RunOverWine(1, {IDRETRY}, [&] { written = WriteImage(image, ImageBytes(11)); });
    EXPECT_TRUE(written);
    EXPECT_EQ(0, retried.result);
    EXPECT_EQ(1u, retried.boxes);
    EXPECT_EQ((std::vector<std::wstring>{kStart, found, kReadTest, kPassed, kFinish}), retried.log);
    EXPECT_EQ(kCdReadPassed.Get(), retried.mainText);
}

// A letter over a folder alone: Wine refuses the media-types query, so the test fails (without a
// read test, count 0, that is its whole result).
TEST(OpticalWine, FolderLetterAnswersNoMediaKind) {
    testkit::TempDir disc(L"odd");
    disc.WriteBytes(L"readme.txt", "files on the disc");
    testkit::OpticalLetter letter(disc.Folder().str());
    ASSERT_TRUE(letter.ok());
    const WineRun run = RunOverWine(0);
    EXPECT_EQ(1, run.result);
    EXPECT_EQ((std::vector<std::wstring>{kStart, L"  " + letter.Drive() + L"  found"}), run.log);
    EXPECT_EQ(kTitle.Get(), run.mainText);
}

// Presses OK in the optical test's window once its run has ended (OK enabled), from a timer of
// the test's thread, noting the main text then.
class RunnerTechnician : public ThreadTechnician {
public:
    bool pressed = false;
    std::wstring mainText;
    RunnerTechnician() : ThreadTechnician(50) {}

private:
    void Tick() override {
        if (pressed) return;
        for (HWND h : screentest::ThreadWindows()) {
            if (!::GetDlgItem(h, 1031) || !::IsWindowEnabled(::GetDlgItem(h, IDOK))) continue;
            pressed = true;
            mainText = ControlText(h, 1020);
            ::PostMessageW(h, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        }
    }
};

// The runner with ask_result 3 over an image letter: the read count from the option, the tray
// opened at the end (Wine cannot move it; the test says so all the same), and the dialog kept open
// after the run until OK, which gives the item its Pass.
TEST(OpticalRunner, AskResultThreeStaysOpenAndOpensTheTray) {
    testkit::TempDir disc(L"odd");
    const CString image = disc.WriteBytes(L"disc.iso", ImageBytes(11));
    testkit::OpticalLetter letter(disc.Folder().str(), L'R', image.str());
    ASSERT_TRUE(letter.ok());
    CStringArray log;
    CStaticBtn tile;
    tile.m_module = L"tODD";
    tile.m_option = L"1 blocks";
    tile.m_askResult = 3;
    tile.m_pRunLog = &log;
    RunnerTechnician technician;
    EXPECT_EQ(ITEM_PASS, RunOpticalTest(tile));
    EXPECT_TRUE(technician.pressed);
    EXPECT_EQ((Text{L"CD Drive was detected\n*Open door at the end of test\nRead mediaPassed\n",
                    L"CDドライブ検出\n※テスト終了後ドライブオープン\n読み込みテスト成功\n"}
                   .Get()),
              technician.mainText);
    EXPECT_EQ((std::vector<std::wstring>{kStart, L"  " + letter.Drive() + L"  found", kReadTest, kPassed,
                                         L"  Door open", kFinish}),
              Lines(log));
}

}  // namespace
