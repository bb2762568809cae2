// The recorded machine of the indicators' test build of the launcher.
// QZ_RECORDED_PADLOCK names WMI's answers about the TPM and the encryptable volumes:
//   "unreachable" (what Wine answers), "tpm" (TPM activated and enabled, C: not protected),
//   "protected" (C: protected, D: off), "locked" (D: locked, C: protected).
// QZ_RECORDED_DISKS names physical drive 0 (no other drive opens):
//   "none", "notebook" (SATA, MBR with a 0x27 recovery partition and a Linux partition),
//   "gpt" (NVMe, GPT with the Windows recovery partition), "linux" (SATA, MBR with NTFS and Linux
//   partitions only), "raid" (the notebook's disk behind a RAID controller).
// Without them the system's answers stay.
#include <windows.h>
#include <winioctl.h>

#include <cstring>
#include <string>
#include <vector>

#include "sysinfo/drives.h"
#include "sysinfo/padlock.h"
#include "sysinfo/recovery.h"
#include "testkit/layout_fixture.h"

namespace {

std::wstring Setting(const wchar_t* name) {
    wchar_t value[64] = {};
    if (::GetEnvironmentVariableW(name, value, 64) == 0) return std::wstring();
    return value;
}

std::wstring g_padlock;

void RecordedTpm(TpmAnswers* answers) {
    *answers = TpmAnswers();
    if (g_padlock == L"unreachable") return;
    answers->reached = true;
    answers->objects = {TpmObjectAnswer{true, true, true, true}};
}

void RecordedVolumes(BitLockerAnswers* answers) {
    *answers = BitLockerAnswers();
    if (g_padlock == L"unreachable") return;
    answers->reached = true;
    if (g_padlock == L"tpm") answers->volumes = {{L"C:", 0}};
    if (g_padlock == L"protected") answers->volumes = {{L"C:", 1}, {L"D:", 0}};
    if (g_padlock == L"locked") answers->volumes = {{L"D:", 2}, {L"C:", 1}};
}

std::vector<uint8_t> ReadFixture(const std::wstring& path) {
    std::vector<uint8_t> bytes;
    HANDLE h = ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return bytes;
    uint8_t buffer[4096];
    DWORD got = 0;
    while (::ReadFile(h, buffer, sizeof(buffer), &got, nullptr) && got > 0) bytes.insert(bytes.end(), buffer, buffer + got);
    ::CloseHandle(h);
    return bytes;
}

// Drive 0: its storage answers from a recorded set of tests/fixtures/storage (bus type replaced
// when asked), its length and extended geometry, and its layout.
struct Disk {
    std::wstring set;
    int busType = -1;
    std::vector<uint8_t> layout;
};
Disk g_disk;

class RecordedDrive : public StorageDevice {
public:
    bool Control(DWORD code, const void* in, DWORD inSize, void* out, DWORD outSize, DWORD* returned) override {
        *returned = 0;
        std::vector<uint8_t> answer;
        if (code == IOCTL_DISK_GET_LENGTH_INFO || code == IOCTL_DISK_GET_DRIVE_GEOMETRY_EX) {
            answer.assign(code == IOCTL_DISK_GET_LENGTH_INFO ? 8 : 40, 0);
            answer[5] = 0x80;  // 512 GiB and some geometry: only the answer counts
        } else if (code == IOCTL_DISK_GET_DRIVE_GEOMETRY) {
            answer = ReadFixture(Folder() + L"geometry.bin");
        } else if (code == IOCTL_DISK_GET_DRIVE_LAYOUT_EX) {
            if (outSize < g_disk.layout.size()) {
                ::SetLastError(ERROR_INSUFFICIENT_BUFFER);
                return false;
            }
            answer = g_disk.layout;
        } else if (code == IOCTL_STORAGE_QUERY_PROPERTY && in && inSize >= 8) {
            const DWORD* query = static_cast<const DWORD*>(in);
            if (query[0] == StorageDeviceProperty && query[1] == PropertyStandardQuery) {
                answer = ReadFixture(Folder() + L"device.bin");
                if (g_disk.busType >= 0 && answer.size() > 28) answer[28] = static_cast<uint8_t>(g_disk.busType);
            }
        }
        if (answer.empty()) {
            ::SetLastError(ERROR_NOT_SUPPORTED);
            return false;
        }
        const DWORD n = static_cast<DWORD>(answer.size()) < outSize ? static_cast<DWORD>(answer.size()) : outSize;
        std::memcpy(out, answer.data(), n);
        *returned = n;
        return true;
    }

private:
    static std::wstring Folder() { return std::wstring(FIXTURES_DIR) + L"\\storage\\" + g_disk.set + L"\\"; }
};

class RecordedDrives : public StorageSystem {
public:
    std::unique_ptr<StorageDevice> Open(const std::wstring& path, DWORD, DWORD, DWORD) override {
        if (g_disk.set.empty() || path != L"\\\\.\\PhysicalDrive0") return nullptr;
        return std::unique_ptr<StorageDevice>(new RecordedDrive());
    }
    DWORD LogicalDriveStrings(DWORD size, wchar_t* buffer) override { return ::GetLogicalDriveStringsW(size, buffer); }
    UINT DriveType(const wchar_t* root) override { return ::GetDriveTypeW(root); }
};

void RecordedVolume(int drive, uint32_t number, RecoveryVolume* volume) {
    (void)drive;
    volume->label = number == 3 ? L"Linux" : L"RECOVERY";
    volume->fileSystem = L"NTFS";
    volume->serial = 0x1234ABCD;
    SetVolumeSizes(20ull * 1000000000, 5ull * 1000000000, volume);
}

struct Install {
    Install() {
        g_padlock = Setting(L"QZ_RECORDED_PADLOCK");
        if (!g_padlock.empty()) {
            g_TpmAnswerSource = RecordedTpm;
            g_BitLockerAnswerSource = RecordedVolumes;
        }
        const std::wstring disks = Setting(L"QZ_RECORDED_DISKS");
        if (disks.empty()) return;
        using namespace layout_fixture;
        if (disks == L"notebook" || disks == L"raid") {
            g_disk.set = L"sata_hdd";
            g_disk.layout = NotebookMbr();
            if (disks == L"raid") g_disk.busType = 8;  // BusTypeRAID
        } else if (disks == L"gpt") {
            g_disk.set = L"nvme";
            g_disk.layout = DesktopGpt();
        } else if (disks == L"linux") {
            g_disk.set = L"sata_hdd";
            g_disk.layout = Layout(0, {Mbr(1, 0x07, 1048576, 400 * kGB), Mbr(3, 0x83, 401 * kGB, 50 * kGB)});
        }
        g_StorageSystem = &drives;
        g_RecoveryVolumeSource = RecordedVolume;
    }
    RecordedDrives drives;
} g_install;

}  // namespace
