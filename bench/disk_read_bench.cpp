// The disk tester's surface read of one drive, timed: the engine's full test of PhysicalDrive<n>
// (the same worker, block size, reads and per-block bookkeeping as platterun), from its start to
// the end of the run. The drive library is bound from the given path. Prints the bytes, the
// seconds and MB/s (MiB per second, as dd counts them); a second line with what the tile would
// have been shown (progress messages and blinks) when asked with "views".
//
// With "plain", it reads the same drive with a bare loop of ReadFile calls instead, 1 MiB and then
// 32 MiB at a time into one page-aligned buffer (what the engine's reads cost without the engine).
//
//   disk_read_bench.exe <drive number> <diskprobe64.dll path> [views | plain]
#include <windows.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <memory>
#include <vector>

#include "drivescan.h"
#include "drivetest.h"
#include "drivetile.h"
#include "library.h"
#include "settings.h"

namespace {

// A view that only counts: the window's drawing is not part of the read (the window posts it to
// its own thread).
class CountingView : public DriveTestView {
public:
    CountingView() : finished_(::CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}
    void TileSelected(int, BYTE) override { ++selections; }
    void TileResult(int, BYTE, BadgeText, int) override { ++badges; }
    void TileProgress(int, int, const std::wstring&, bool) override { ++progress; }
    void RunFinished() override { ::SetEvent(finished_.Get()); }
    bool Wait() { return ::WaitForSingleObject(finished_.Get(), INFINITE) == WAIT_OBJECT_0; }
    std::atomic<int> selections{0}, badges{0}, progress{0};

private:
    fw::Handle finished_;
};

double Seconds(LARGE_INTEGER a, LARGE_INTEGER b, LARGE_INTEGER frequency) {
    return static_cast<double>(b.QuadPart - a.QuadPart) / static_cast<double>(frequency.QuadPart);
}

// The drive read to its end with bare ReadFile calls of `block` bytes; its seconds, or -1.
double PlainRead(BYTE drive, DWORD block) {
    DriveHandle handle(g_driveLibrary, drive, GENERIC_READ);
    if (!handle) return -1;
    BYTE* buffer = static_cast<BYTE*>(::VirtualAlloc(nullptr, block, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
    if (!buffer) return -1;
    LARGE_INTEGER frequency, start, end;
    ::QueryPerformanceFrequency(&frequency);
    ::QueryPerformanceCounter(&start);
    DWORD got = 0;
    while (::ReadFile(handle.Get(), buffer, block, &got, nullptr) && got == block) {
    }
    ::QueryPerformanceCounter(&end);
    ::VirtualFree(buffer, 0, MEM_RELEASE);
    return Seconds(start, end, frequency);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 3) {
        std::printf("usage: disk_read_bench <drive number> <diskprobe64.dll path> [views]\n");
        return 2;
    }
    const int number = _wtoi(argv[1]);
    if (number < 0 || number > 255) return 2;
    if (!BindDriveLibrary(argv[2], g_driveLibrary)) {
        std::printf("cannot bind the drive library\n");
        return 1;
    }
    g_settings.isAdmin = true;
    const BYTE drive = static_cast<BYTE>(number);
    ULONGLONG size = 0;
    {
        DriveHandle handle(g_driveLibrary, drive, GENERIC_READ);
        if (!handle) {
            std::printf("cannot open PhysicalDrive%d\n", number);
            return 1;
        }
        size = DiskSizeOfHandle(handle.Get());
    }

    if (argc > 3 && wcscmp(argv[3], L"plain") == 0) {
        for (DWORD block : {1u << 20, 32u << 20}) {
            const double seconds = PlainRead(drive, block);
            std::printf("plain ReadFile of %lu MiB: %.3f s, %.1f MB/s\n", static_cast<unsigned long>(block >> 20), seconds,
                        static_cast<double>(size) / (1 << 20) / seconds);
        }
        return 0;
    }

    DISKTEST_RUN_STATE state;
    CountingView view;
    SystemClock clock;
    CDriveStatic tile;
    tile.driveNumber = drive;
    tile.driveKind = 1;
    tile.selected = 1;
    DiskTestRun run(state, view, clock);
    run.m_rescan = [](CDriveStatic&) {};

    LARGE_INTEGER frequency, start, end;
    ::QueryPerformanceFrequency(&frequency);
    ::QueryPerformanceCounter(&start);
    if (run.Start({&tile}, false, true, 0) != 1 || !view.Wait()) {
        std::printf("the run did not start\n");
        return 1;
    }
    ::QueryPerformanceCounter(&end);
    run.Join();
    const double seconds = Seconds(start, end, frequency);
    const bool passed = tile.testState == TEST_PASSED;
    std::printf("engine: %llu bytes in %.3f s, %.1f MB/s%s\n", static_cast<unsigned long long>(size), seconds,
                static_cast<double>(size) / (1 << 20) / seconds, passed ? "" : " (the read FAILED)");
    if (argc > 3)
        std::printf("engine shows: %d progress, %d selection, %d badge calls\n", view.progress.load(),
                    view.selections.load(), view.badges.load());
    return passed ? 0 : 1;
}
