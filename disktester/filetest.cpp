#include "filetest.h"

#include <shlwapi.h>

#include <cstring>
#include <memory>
#include <vector>

#include "drivescan.h"
#include "fw/handle.h"
#include "mesdialog.h"
#include "settings.h"
#include "uirequests.h"

FileTestPlan g_fileTestPlan;

void PlanFileTest() {
    std::vector<FileTestDrive> drives;
    for (const DRIVE_SLOT& slot : g_driveTable) {
        if (slot.text.IsEmpty()) break;
        FileTestDrive d;
        d.driveNumber = slot.driveNumber;
        d.letters = slot.fields.letters;
        drives.push_back(d);
    }
    g_fileTestPlan = PlanFileTestVolumes(g_settings.fileWriteDrives.str(), drives);
}

// ---- The system's volumes ---------------------------------------------------------------------

uint32_t FileTestVolumes::Seed() { return ::GetTickCount() ^ (::GetCurrentThreadId() << 16); }

bool FileTestVolumes::FreeBytes(const std::wstring& volume, uint64_t* bytes) {
    ULARGE_INTEGER available{};
    if (!::GetDiskFreeSpaceExW((volume + L"\\").c_str(), &available, nullptr, nullptr)) return false;
    *bytes = available.QuadPart;
    return true;
}

BOOL FileTestVolumes::CreateFolder(const std::wstring& path) { return ::CreateDirectoryW(path.c_str(), nullptr); }

HANDLE FileTestVolumes::CreateTestFile(const std::wstring& path) {
    return ::CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                         FILE_ATTRIBUTE_NORMAL | FILE_FLAG_WRITE_THROUGH | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
}

HANDLE FileTestVolumes::OpenTestFile(const std::wstring& path) {
    // Read past the cache, so that what comes back is what the disk holds; a volume that refuses
    // unbuffered reads is read through the cache (after the flush, still the disk's bytes).
    HANDLE file = ::CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL | FILE_FLAG_NO_BUFFERING | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (file != INVALID_HANDLE_VALUE) return file;
    return ::CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
}

BOOL FileTestVolumes::Write(HANDLE file, const BYTE* data, DWORD bytes, DWORD* written) {
    return ::WriteFile(file, data, bytes, written, nullptr);
}

BOOL FileTestVolumes::Flush(HANDLE file) { return ::FlushFileBuffers(file); }

BOOL FileTestVolumes::Read(HANDLE file, BYTE* data, DWORD bytes, DWORD* read) {
    return ::ReadFile(file, data, bytes, read, nullptr);
}

bool FileTestVolumes::Exists(const std::wstring& path) { return ::PathFileExistsW(path.c_str()) != FALSE; }

BOOL FileTestVolumes::DeleteTestFile(const std::wstring& path) { return ::DeleteFileW(path.c_str()); }

BOOL FileTestVolumes::RemoveFolder(const std::wstring& path) { return ::RemoveDirectoryW(path.c_str()); }

namespace {

FileTestVolumes g_systemVolumes;
FileTestVolumes* g_volumes = &g_systemVolumes;

// Two pieces of 64 KiB, page-aligned (as unbuffered reads need): what is written, what comes back.
class PieceBuffers {
public:
    PieceBuffers()
        : data_(static_cast<BYTE*>(
              ::VirtualAlloc(nullptr, 2 * kFileTestPieceBytes, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE))) {}
    ~PieceBuffers() {
        if (data_) ::VirtualFree(data_, 0, MEM_RELEASE);
    }
    PieceBuffers(const PieceBuffers&) = delete;
    PieceBuffers& operator=(const PieceBuffers&) = delete;
    explicit operator bool() const { return data_ != nullptr; }
    BYTE* Expected() const { return data_; }
    BYTE* Back() const { return data_ + kFileTestPieceBytes; }

private:
    BYTE* data_;
};

// One drive's test: its volumes, the progress over all of them, the stop.
class DriveFileTest {
public:
    DriveFileTest(FileTestVolumes& volumes, TestClock& clock, const FileTestHooks& hooks, uint32_t seed,
                  uint64_t totalUnits)
        : volumes_(volumes), clock_(clock), hooks_(hooks), seed_(seed), total_(totalUnits), start_(clock.Now()) {}

    // The test of one volume with its pieces; F, and stopped_ when it was cut short.
    BYTE Volume(const std::wstring& volume, uint64_t pieces);
    bool Stopped() const { return stopped_; }

private:
    bool StopNow() {
        if (!stopped_ && hooks_.stopped && hooks_.stopped()) stopped_ = true;
        return stopped_;
    }
    // One more piece written or read back.
    void Step(const std::wstring& volume);
    BYTE WriteAndReadBack(const std::wstring& file, const std::wstring& volume, uint64_t pieces, PieceBuffers& buffers);

    FileTestVolumes& volumes_;
    TestClock& clock_;
    const FileTestHooks& hooks_;
    const uint32_t seed_;
    const uint64_t total_;
    const uint32_t start_;
    uint64_t done_ = 0;
    int lastPercent_ = 0;
    bool stopped_ = false;
};

void DriveFileTest::Step(const std::wstring& volume) {
    ++done_;
    const int percent = FileTestPercent(done_, total_);
    if (percent == lastPercent_) return;
    lastPercent_ = percent;
    if (hooks_.progress) hooks_.progress(percent, FileTestProgressText(volume, percent, (clock_.Now() - start_) / 1000));
}

BYTE DriveFileTest::Volume(const std::wstring& volume, uint64_t pieces) {
    PieceBuffers buffers;
    if (!buffers) return FILE_TEST_WRITE_FAILED;

    // The folder, under the first name that no earlier run left behind.
    uint32_t number = FileTestFirstNumber(seed_);
    std::wstring name;
    bool created = false;
    for (uint32_t tries = 0; tries < kFileTestNameTries && !created; ++tries, number = FileTestNextNumber(number)) {
        name = FileTestName(number);
        if (volumes_.CreateFolder(FileTestFolder(volume, name))) {
            created = true;
            break;
        }
        const DWORD error = ::GetLastError();
        if (error == ERROR_ALREADY_EXISTS) continue;
        // A volume too full for a folder takes no file either: that is a write failure, not a
        // volume without file system.
        if (error == ERROR_DISK_FULL || error == ERROR_HANDLE_DISK_FULL) return FILE_TEST_WRITE_FAILED;
        break;
    }
    if (!created) {
        if (hooks_.notice) hooks_.notice(kFileTestNoticeTitle, FileTestNoticeText(volume));
        return FILE_TEST_NO_FOLDER;
    }

    const std::wstring folder = FileTestFolder(volume, name);
    const std::wstring file = FileTestFile(volume, name);
    BYTE code = WriteAndReadBack(file, volume, pieces, buffers);
    // The folder goes again whatever happened in it; the first failure is the one reported.
    if (volumes_.Exists(file) && !volumes_.DeleteTestFile(file) && code == FILE_TEST_PASSED)
        code = FILE_TEST_DELETE_FAILED;
    if (!volumes_.RemoveFolder(folder) && code == FILE_TEST_PASSED) code = FILE_TEST_DELETE_FAILED;
    return code;
}

BYTE DriveFileTest::WriteAndReadBack(const std::wstring& file, const std::wstring& volume, uint64_t pieces,
                                     PieceBuffers& buffers) {
    {
        fw::Handle out(volumes_.CreateTestFile(file));
        if (!out) return FILE_TEST_WRITE_FAILED;
        for (uint64_t i = 0; i < pieces; ++i) {
            if (StopNow()) return FILE_TEST_PASSED;
            FillFileTestPiece(seed_, i, buffers.Expected(), kFileTestPieceBytes);
            DWORD written = 0;
            if (!volumes_.Write(out.Get(), buffers.Expected(), kFileTestPieceBytes, &written))
                return FILE_TEST_WRITE_FAILED;
            if (written != kFileTestPieceBytes) return FILE_TEST_WRITE_SHORT;
            Step(volume);
        }
        // Everything on the disk before it is read back (a volume that cannot flush at all, such
        // as some network drives, says so with ERROR_INVALID_FUNCTION).
        if (!volumes_.Flush(out.Get()) && ::GetLastError() != ERROR_INVALID_FUNCTION) return FILE_TEST_WRITE_FAILED;
    }
    fw::Handle in(volumes_.OpenTestFile(file));
    if (!in) return FILE_TEST_READ_FAILED;
    for (uint64_t i = 0; i < pieces; ++i) {
        if (StopNow()) return FILE_TEST_PASSED;
        DWORD read = 0;
        if (!volumes_.Read(in.Get(), buffers.Back(), kFileTestPieceBytes, &read)) return FILE_TEST_READ_FAILED;
        if (read != kFileTestPieceBytes) return FILE_TEST_READ_SHORT;
        FillFileTestPiece(seed_, i, buffers.Expected(), kFileTestPieceBytes);
        if (std::memcmp(buffers.Expected(), buffers.Back(), kFileTestPieceBytes) != 0) return FILE_TEST_READ_FAILED;
        Step(volume);
    }
    return FILE_TEST_PASSED;
}

}  // namespace

FileTestVolumes& CurrentFileTestVolumes() { return *g_volumes; }

void SetFileTestVolumes(FileTestVolumes* volumes) { g_volumes = volumes ? volumes : &g_systemVolumes; }

FileTestOutcome RunDriveFileTest(int driveNumber, const FileTestPlan& plan, const std::wstring& fileWriteCap,
                                 FileTestVolumes& volumes, TestClock& clock, const FileTestHooks& hooks) {
    FileTestOutcome outcome;
    // The drive's volumes and the pieces of each, from the free space of this moment.
    std::vector<std::pair<std::wstring, uint64_t>> tests;
    uint64_t units = 0;
    for (const FileTestEntry& entry : plan) {
        if (entry.Free() || entry.driveNumber != driveNumber) continue;
        uint64_t free = 0;
        if (!volumes.FreeBytes(entry.volume, &free)) free = 0;
        const uint64_t pieces = FileTestPieces(fileWriteCap, free);
        if (pieces == 0) continue;
        tests.emplace_back(entry.volume, pieces);
        units += 2 * pieces;  // each piece is written and read back
    }
    if (tests.empty()) return outcome;

    DriveFileTest test(volumes, clock, hooks, volumes.Seed(), units);
    for (const auto& t : tests) {
        outcome.code = test.Volume(t.first, t.second);
        if (outcome.code != FILE_TEST_PASSED || test.Stopped()) break;
    }
    outcome.stopped = test.Stopped();
    return outcome;
}

void ShowFileTestNotice(const std::wstring& title, const std::wstring& text, const std::function<bool()>& stopped) {
    // The request and this wait share the event: whichever ends last closes it.
    auto seen = std::make_shared<fw::Handle>(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
    if (!*seen) return;
    const CString boxTitle(title.c_str()), boxText(text.c_str());
    if (!PostUiRequest([boxTitle, boxText, seen] {
            RunMessageDialog(boxTitle, boxText);
            ::SetEvent(seen->Get());
        }))
        return;
    // A run that stops leaves the box to the user and goes on.
    while (::WaitForSingleObject(seen->Get(), 100) == WAIT_TIMEOUT)
        if (stopped && stopped()) return;
}
