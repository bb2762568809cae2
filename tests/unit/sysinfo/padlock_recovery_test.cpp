// The padlock's WMI fetch and the recovery scan's drive fetch: what Wine really answers (neither
// WMI namespace; no layout for its own drive nor for an image linked as a drive), COM left as it
// was found, and the layout requests on recorded driver answers.
#include <gtest/gtest.h>
#include <windows.h>
#include <winioctl.h>

#include <functional>
#include <map>
#include <thread>

#include "sysinfo/padlock.h"
#include "sysinfo/recovery.h"
#include "testkit/layout_fixture.h"
#include "testkit/linked_drive.h"

namespace {

// Runs body on a thread of its own and waits for it.
void OnThread(const std::function<void()>& body) {
    std::thread t(body);
    t.join();
}

TEST(PadlockWmi, WineAnswersNeitherNamespace) {
    OnThread([] {
        TpmAnswers tpm;
        tpm.reached = true;
        BitLockerAnswers bitLocker;
        bitLocker.reached = true;
        FetchTpmAnswers(&tpm);
        FetchBitLockerAnswers(&bitLocker);
        EXPECT_FALSE(tpm.reached);
        EXPECT_TRUE(tpm.objects.empty());
        EXPECT_FALSE(bitLocker.reached);
        const PadlockState state = DecidePadlock(tpm, bitLocker);
        EXPECT_EQ(0, state.lockState);
        EXPECT_EQ(kTpmWmiError, state.tpmWord);
    });
}

// After both fetches the thread's COM is as it was: not initialised, or still in its apartment.
TEST(PadlockWmi, ComLeftAsItWasFound) {
    const auto fetchBoth = [] {
        TpmAnswers tpm;
        BitLockerAnswers bitLocker;
        FetchTpmAnswers(&tpm);
        FetchBitLockerAnswers(&bitLocker);
    };
    OnThread([&] {
        fetchBoth();
        // S_OK: nothing was left initialised (an unbalanced initialise would give S_FALSE).
        const HRESULT hr = ::CoInitializeEx(nullptr, COINIT_MULTITHREADED);
        EXPECT_EQ(S_OK, hr);
        if (SUCCEEDED(hr)) ::CoUninitialize();
    });
    for (DWORD model : {COINIT_APARTMENTTHREADED, COINIT_MULTITHREADED}) {
        SCOPED_TRACE(model);
        OnThread([&] {
            ASSERT_EQ(S_OK, ::CoInitializeEx(nullptr, model));
            fetchBoth();
            // Still in the same apartment (an extra uninitialise would have left it).
            const HRESULT again = ::CoInitializeEx(nullptr, model);
            EXPECT_EQ(S_FALSE, again);
            if (SUCCEEDED(again)) ::CoUninitialize();
            ::CoUninitialize();
            const HRESULT fresh = ::CoInitializeEx(nullptr, COINIT_MULTITHREADED);
            EXPECT_EQ(S_OK, fresh) << "one uninitialise ends the test's own";
            if (SUCCEEDED(fresh)) ::CoUninitialize();
        });
    }
}

// A drive that answers from recorded bytes: the layout needs `needed` bytes of buffer and, until
// it gets them, fails with `shortError`.
class RecordedDisk : public StorageDevice {
public:
    bool Control(DWORD code, const void*, DWORD, void* out, DWORD outSize, DWORD* returned) override {
        calls.push_back({code, outSize});
        *returned = 0;
        if (code == IOCTL_DISK_GET_LENGTH_INFO && answersLength && outSize >= 8) return Answer(out, 8, returned);
        if (code == IOCTL_DISK_GET_DRIVE_GEOMETRY_EX && answersGeometry && outSize >= 40) return Answer(out, 40, returned);
        if (code == IOCTL_DISK_GET_DRIVE_LAYOUT_EX) {
            if (layoutError == 0 && outSize >= needed) {
                std::memcpy(out, layout.data(), layout.size());
                *returned = static_cast<DWORD>(layout.size());
                return true;
            }
            ::SetLastError(layoutError != 0 ? layoutError : shortError);
            return false;
        }
        ::SetLastError(ERROR_NOT_SUPPORTED);
        return false;
    }
    static bool Answer(void* out, DWORD size, DWORD* returned) {
        std::memset(out, 0x11, size);
        *returned = size;
        return true;
    }
    bool answersLength = true, answersGeometry = true;
    DWORD layoutError = 0, shortError = ERROR_INSUFFICIENT_BUFFER;
    size_t needed = 0;
    layout_fixture::Bytes layout;
    std::vector<std::pair<DWORD, DWORD>> calls;
};

class RecordedDisks : public StorageSystem {
public:
    RecordedDisks() { g_StorageSystem = this; }
    ~RecordedDisks() override { g_StorageSystem = &WindowsStorageSystem(); }
    std::unique_ptr<StorageDevice> Open(const std::wstring& path, DWORD access, DWORD share, DWORD) override {
        opens.push_back(path);
        EXPECT_EQ(static_cast<DWORD>(GENERIC_READ), access);
        EXPECT_EQ(static_cast<DWORD>(FILE_SHARE_READ | FILE_SHARE_WRITE), share);
        auto at = disks.find(path);
        if (at == disks.end()) return nullptr;
        // The scan owns what it opened; the test keeps its own copy of what was asked.
        struct Forward : StorageDevice {
            RecordedDisk* disk;
            bool Control(DWORD c, const void* i, DWORD is, void* o, DWORD os, DWORD* r) override {
                return disk->Control(c, i, is, o, os, r);
            }
        };
        auto f = std::make_unique<Forward>();
        f->disk = &at->second;
        return f;
    }
    DWORD LogicalDriveStrings(DWORD, wchar_t*) override { return 0; }
    UINT DriveType(const wchar_t*) override { return DRIVE_NO_ROOT_DIR; }
    std::map<std::wstring, RecordedDisk> disks;
    std::vector<std::wstring> opens;
};

std::wstring Drive(int n) { return L"\\\\.\\PhysicalDrive" + std::to_wstring(n); }

std::map<std::pair<int, uint32_t>, std::wstring> g_labels;
void RecordedVolume(int drive, uint32_t number, RecoveryVolume* volume) {
    auto at = g_labels.find({drive, number});
    if (at != g_labels.end()) volume->label = at->second;
}

TEST(RecoveryFetch, LayoutRequestsOnRecordedDrivers) {
    RecordedDisks system;
    // Drive 0: four entries need 48 + 4 x 144 = 624 bytes: asked with 192, 336, 480, then 624.
    RecordedDisk& notebook = system.disks[Drive(0)];
    notebook.layout = layout_fixture::NotebookMbr();
    notebook.layout.resize(48 + 4 * 144);
    notebook.needed = notebook.layout.size();
    // Drive 1: the GPT disk, whose driver says "more data" while the buffer is short.
    RecordedDisk& desktop = system.disks[Drive(1)];
    desktop.layout = layout_fixture::DesktopGpt();
    desktop.needed = desktop.layout.size();
    desktop.shortError = ERROR_MORE_DATA;
    // Drive 2 refuses the geometry, drive 3 the layout (Wine's answer), drive 4 always wants more.
    system.disks[Drive(2)].answersGeometry = false;
    system.disks[Drive(2)].layout = layout_fixture::RawDisk();
    system.disks[Drive(3)].layoutError = ERROR_NOT_SUPPORTED;
    RecordedDisk& greedy = system.disks[Drive(4)];
    greedy.needed = ~size_t(0);
    greedy.layout = layout_fixture::RawDisk();
    // Drive 5 answers the layout but not the length.
    system.disks[Drive(5)].answersLength = false;
    system.disks[Drive(5)].layout = layout_fixture::RawDisk();

    g_labels = {{{0, 2}, L"RECOVERY"}};
    g_RecoveryVolumeSource = RecordedVolume;
    std::vector<RecoveryPartition> listed;
    const uint8_t ids[] = {0x12, 0x1C, 0x27};
    const int clean = EnumPartitions(ids, 3, &listed, L"restore");
    g_RecoveryVolumeSource = ReadPartitionVolume;

    std::vector<std::wstring> all;
    for (int d = 0; d < 16; ++d) all.push_back(Drive(d));
    EXPECT_EQ(all, system.opens);
    const std::vector<std::pair<DWORD, DWORD>> notebookCalls = {
        {IOCTL_DISK_GET_LENGTH_INFO, 8},       {IOCTL_DISK_GET_DRIVE_GEOMETRY_EX, 40},
        {IOCTL_DISK_GET_DRIVE_LAYOUT_EX, 192}, {IOCTL_DISK_GET_DRIVE_LAYOUT_EX, 336},
        {IOCTL_DISK_GET_DRIVE_LAYOUT_EX, 480}, {IOCTL_DISK_GET_DRIVE_LAYOUT_EX, 624}};
    EXPECT_EQ(notebookCalls, notebook.calls);
    EXPECT_EQ(2u, desktop.calls.size() - 2) << "192, then 336 for two entries";
    EXPECT_EQ(2u, system.disks[Drive(2)].calls.size()) << "no layout request without the geometry";
    EXPECT_EQ(1u, system.disks[Drive(5)].calls.size()) << "nothing more without the length";
    EXPECT_EQ(3u, system.disks[Drive(3)].calls.size());
    EXPECT_EQ(static_cast<size_t>(2 + kDriveLayoutTries), greedy.calls.size()) << "given up";

    ASSERT_EQ(2u, listed.size());
    EXPECT_EQ(0, listed[0].drive);
    EXPECT_EQ(0x27, listed[0].entry.mbrType);
    EXPECT_EQ(L"RECOVERY", listed[0].volume.label);
    EXPECT_EQ(1, listed[1].drive);
    EXPECT_EQ(kPartitionStyleGpt, listed[1].entry.style);
    EXPECT_EQ(0, clean) << "0x27 and 0x83 leave marks";
}

// Wine answers no layout: not for its own drive 0, not for an image linked as drive 1 whose MBR
// holds a factory recovery partition (type 0x27).
TEST(RecoveryFetch, WineAnswersNoLayout) {
    testkit::LinkedDrive image(1, 64ull << 20);
    ASSERT_TRUE(image.ok());
    uint8_t mbr[512] = {};
    const uint8_t entry[16] = {0, 0, 0, 0, 0x27, 0, 0, 0, 0x00, 0x08, 0, 0, 0x00, 0x80, 0, 0};  // LBA 2048, 32768 sectors
    std::memcpy(mbr + 446, entry, sizeof(entry));
    mbr[510] = 0x55;
    mbr[511] = 0xAA;
    ASSERT_TRUE(image.Write(0, mbr, sizeof(mbr)));
    SystemRecoveryMachine machine;
    std::vector<uint8_t> bytes{1, 2, 3};
    EXPECT_FALSE(machine.DriveLayoutBytes(0, &bytes));
    EXPECT_FALSE(machine.DriveLayoutBytes(1, &bytes));
    std::vector<RecoveryPartition> listed;
    const uint8_t ids[] = {0x12, 0x1C, 0x27};
    EXPECT_EQ(1, EnumPartitions(ids, 3, &listed, L"recovery;restore"));
    EXPECT_TRUE(listed.empty());
}

// A volume Wine answers for (C:): its file system and sizes; a root that is no device: nothing.
TEST(RecoveryFetch, VolumeFields) {
    RecoveryVolume volume;
    ReadVolumeAt(L"C:\\", &volume);
    EXPECT_FALSE(volume.fileSystem.empty());
    EXPECT_GT(volume.totalMB, 0u);
    EXPECT_LE(volume.usedMB, volume.totalMB);

    RecoveryVolume none;
    ReadVolumeAt(L"!:\\", &none);  // no such device: everything stays empty
    EXPECT_TRUE(none.label.empty());
    EXPECT_EQ(0u, none.totalMB);
}

}  // namespace
