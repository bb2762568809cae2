// The drive and optical drive scanners: on recorded driver answers (tests/fixtures/storage), and on
// what Wine answers for its own drive, for images linked as drives and for CD-ROM letters.
#include <gtest/gtest.h>
#include <windows.h>
#include <winioctl.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/storage_decode.h"
#include "sysinfo/drives.h"
#include "testkit/linked_drive.h"
#include "testkit/optical_letter.h"
#include "testkit/tempdir.h"

namespace {

std::vector<BYTE> ReadFixture(const std::wstring& path, bool* found) {
    std::vector<BYTE> bytes;
    HANDLE h = ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    *found = h != INVALID_HANDLE_VALUE;
    if (!*found) return bytes;
    BYTE buffer[4096];
    DWORD got = 0;
    while (::ReadFile(h, buffer, sizeof(buffer), &got, nullptr) && got > 0) bytes.insert(bytes.end(), buffer, buffer + got);
    ::CloseHandle(h);
    return bytes;
}

// A drive that answers from a recorded set: a request whose file is missing is refused.
class RecordedDevice : public StorageDevice {
public:
    explicit RecordedDevice(const std::wstring& set) : folder_(std::wstring(FIXTURES_DIR) + L"\\storage\\" + set) {}

    bool Control(DWORD code, const void* in, DWORD inSize, void* out, DWORD outSize, DWORD* returned) override {
        *returned = 0;
        const wchar_t* file = nullptr;
        if (code == IOCTL_DISK_GET_DRIVE_GEOMETRY) {
            file = L"geometry.bin";
        } else if (code == IOCTL_STORAGE_QUERY_PROPERTY && in && inSize >= 8) {
            const DWORD* query = static_cast<const DWORD*>(in);
            if (query[1] != PropertyStandardQuery) return false;
            if (query[0] == StorageDeviceProperty) file = L"device.bin";
            if (query[0] == StorageDeviceSeekPenaltyProperty) file = L"seek.bin";
            if (query[0] == 49) {
                // Only the identify-controller query, in one buffer both ways, is answered.
                std::vector<uint8_t> expected = NvmeIdentifyQuery();
                if (in != out || inSize != kNvmeQueryBytes || outSize != kNvmeQueryBytes ||
                    memcmp(in, expected.data(), kNvmeQueryBytes) != 0)
                    return false;
                file = L"nvme.bin";
            }
        }
        if (!file) return false;
        bool found = false;
        std::vector<BYTE> answer = ReadFixture(folder_ + L"\\" + file, &found);
        if (!found) return false;
        DWORD n = static_cast<DWORD>(answer.size()) < outSize ? static_cast<DWORD>(answer.size()) : outSize;
        memcpy(out, answer.data(), n);
        *returned = n;
        return true;
    }

private:
    std::wstring folder_;
};

// The machine of the recorded drives: device paths and their sets, drive letters and their types.
class RecordedStorage : public StorageSystem {
public:
    RecordedStorage() { g_StorageSystem = this; }
    ~RecordedStorage() override { g_StorageSystem = &WindowsStorageSystem(); }

    std::unique_ptr<StorageDevice> Open(const std::wstring& path, DWORD access, DWORD share,
                                        DWORD attributes) override {
        opens.push_back({path, access, share, attributes});
        auto at = sets.find(path);
        if (at == sets.end()) return nullptr;
        return std::unique_ptr<StorageDevice>(new RecordedDevice(at->second));
    }
    // As Windows answers: the characters of the strings with their NULs but not the list's last
    // NUL, or the size needed when the buffer is too small.
    DWORD LogicalDriveStrings(DWORD size, wchar_t* buffer) override {
        ++rootRequests;
        if (roots.empty()) return 0;
        if (roots.size() + 2 > size) return static_cast<DWORD>(roots.size() + 2);
        std::copy(roots.begin(), roots.end(), buffer);
        buffer[roots.size()] = 0;
        buffer[roots.size() + 1] = 0;
        return static_cast<DWORD>(roots.size() + 1);
    }
    UINT DriveType(const wchar_t* root) override {
        auto at = types.find(root[0]);
        return at == types.end() ? DRIVE_NO_ROOT_DIR : at->second;
    }

    struct OpenCall {
        std::wstring path;
        DWORD access, share, attributes;
    };
    std::map<std::wstring, std::wstring> sets;
    std::wstring roots;  // "C:\\\0D:\\\0" as GetLogicalDriveStrings gives it, without the last NUL
    std::map<wchar_t, UINT> types;
    std::vector<OpenCall> opens;
    int rootRequests = 0;
};

std::wstring Drive(int n) { return L"\\\\.\\PhysicalDrive" + std::to_wstring(n); }

struct Listed {
    int number;
    const wchar_t* model;
    const wchar_t* capacity;
    const wchar_t* serial;
    const wchar_t* revision;
    const wchar_t* bus;
    int ssd;
};

void ExpectDrive(const Listed& e, const DRIVE_INFO& d) {
    SCOPED_TRACE(e.number);
    EXPECT_EQ(e.number, d.driveNumber);
    EXPECT_STREQ(e.model, d.model);
    EXPECT_STREQ(e.capacity, d.capacityText);
    EXPECT_STREQ(e.serial, d.serial);
    EXPECT_STREQ(e.revision, d.revision);
    EXPECT_STREQ(e.bus, d.busName);
    EXPECT_EQ(e.ssd, d.isSsd);
}

class RecordedDrives : public ::testing::Test {
protected:
    void SetUp() override {
        const wchar_t* sets[] = {L"sata_hdd",         L"nvme",         L"usb_stick",   L"sata_ssd",
                                 nullptr,             L"usb_disk_8tb", L"offsets_past_end", L"product_past_end",
                                 L"revision_cut",     L"nvme_offset_past", L"wine_drive0"};
        for (int n = 0; n < 11; ++n)
            if (sets[n]) storage.sets[Drive(n)] = sets[n];
    }
    RecordedStorage storage;
};

const Listed kFixed[] = {
    {0, L"QZLAB HD500-7K", L"500 GB", L"QZH5007201931", L"HA21", L"SATA", 0},
    // The identify data replaces the descriptor's texts; NVMe is an SSD without a seek answer.
    {1, L"QZLAB NVMe SSD 1TB", L"1.0 TB", L"QZN1T0A4471", L"2B2QEXM7", L"NVMe", 1},
    {3, L"QZLAB SATA SSD 256G", L"256 GB", L"QZS0256B7731", L"S1.0.3", L"SATA", 1},
    {5, L"Desk Drive 8T", L"8.0 TB", L"5A4C3B2A1908", L"0108", L"USB", 0},
    // Serial number offset beyond the whole buffer: no serial number, the rest as given.
    {6, L"QZLAB PAST", L"8 GB", L"", L"", L"SATA", 0},
    // Product id offset beyond the returned bytes: the drive is listed by its capacity alone.
    {7, L"", L"8 GB", L"", L"", L"", 0},
    {8, L"QZLAB CUT", L"8 GB", L"", L"REV-L", L"SATA", 0},
    // An identify answer with no room for its data: the descriptor's texts stay.
    {9, L"QZLAB NVMe 512G", L"512 GB", L"0025_38B5_0000_0001.", L"N0.9", L"NVMe", 1},
    // Wine's own drive: a geometry and no strings.
    {10, L"", L"82 GB", L"", L"", L"", 0},
};

TEST_F(RecordedDrives, ListsFixedDrivesWithTheirIdentity) {
    DRIVE_INFO drives[16];
    ASSERT_EQ(9, scandrive(drives, 16, 0));
    for (int i = 0; i < 9; ++i) ExpectDrive(kFixed[i], drives[i]);
    EXPECT_TRUE(drives[9].capacityText.IsEmpty());
    // Drive numbers 0 to 15 are opened for their attributes only.
    ASSERT_EQ(16u, storage.opens.size());
    for (int n = 0; n < 16; ++n) {
        EXPECT_EQ(Drive(n), storage.opens[static_cast<size_t>(n)].path);
        EXPECT_EQ(0x80u, storage.opens[static_cast<size_t>(n)].access);
        EXPECT_EQ(static_cast<DWORD>(FILE_SHARE_READ | FILE_SHARE_WRITE), storage.opens[static_cast<size_t>(n)].share);
    }
}

TEST_F(RecordedDrives, RemovableMediaOnlyWhenAsked) {
    DRIVE_INFO drives[16];
    ASSERT_EQ(10, scandrive(drives, 16, 1));
    ExpectDrive(kFixed[0], drives[0]);
    ExpectDrive(kFixed[1], drives[1]);
    ExpectDrive({2, L"Pocket Stick", L"16 GB", L"", L"1.00", L"USB", 0}, drives[2]);
    ExpectDrive(kFixed[2], drives[3]);
}

TEST_F(RecordedDrives, CountModeLooksAtTheFirstLimitNumbers) {
    struct Case {
        int limit, removable, count;
    };
    for (const Case& c : {Case{16, 0, 9}, Case{16, 1, 10}, Case{3, 0, 2}, Case{3, 1, 3}, Case{0, 1, 0}}) {
        storage.opens.clear();
        EXPECT_EQ(c.count, scandrive(nullptr, c.limit, c.removable)) << c.limit << " " << c.removable;
        EXPECT_EQ(static_cast<size_t>(c.limit), storage.opens.size());
    }
}

TEST_F(RecordedDrives, NothingIsWrittenBeyondTheLimit) {
    DRIVE_INFO drives[3];
    drives[2].model = L"untouched";
    EXPECT_EQ(2, scandrive(drives, 2, 0));
    ExpectDrive(kFixed[0], drives[0]);
    ExpectDrive(kFixed[1], drives[1]);
    EXPECT_STREQ(L"untouched", drives[2].model);
    // The scan stops at the limit: drive numbers after the second listed one are not opened.
    EXPECT_EQ(2u, storage.opens.size());
    EXPECT_EQ(0, scandrive(drives, 0, 0));
    EXPECT_EQ(0, scandrive(drives, -1, 0));
}

class RecordedOpticalDrives : public ::testing::Test {
protected:
    void SetUp() override {
        storage.roots = std::wstring(L"C:\\\0D:\\\0E:\\\0F:\\\0G:\\", 19);
        storage.types = {{L'C', DRIVE_FIXED}, {L'D', DRIVE_CDROM}, {L'E', DRIVE_CDROM}, {L'F', DRIVE_REMOVABLE},
                         {L'G', DRIVE_CDROM}};
        storage.sets[L"\\\\.\\D:"] = L"dvd";
        storage.sets[L"\\\\.\\E:"] = L"dvd_fills_buffer";
        // G: cannot be opened: it is listed without a product id.
    }
    RecordedStorage storage;
};

TEST_F(RecordedOpticalDrives, ListsTheCdRomLettersWithTheirProductIds) {
    ODD_INFO drives[8];
    ASSERT_EQ(3, scanODD(drives, 8));
    EXPECT_STREQ(L"D:", drives[0].drive);
    EXPECT_STREQ(L"DVD-RW QZ8A1", drives[0].productId);
    // A product id that runs to the end of the buffer is cut at its bound.
    EXPECT_STREQ(L"E:", drives[1].drive);
    EXPECT_EQ(std::wstring(kMaxDescriptorString, L'D'), drives[1].productId.str());
    EXPECT_STREQ(L"G:", drives[2].drive);
    EXPECT_TRUE(drives[2].productId.IsEmpty());
    EXPECT_TRUE(drives[3].drive.IsEmpty());
    ASSERT_EQ(3u, storage.opens.size());
    EXPECT_EQ(L"\\\\.\\D:", storage.opens[0].path);
    EXPECT_EQ(0u, storage.opens[0].access);
    EXPECT_EQ(static_cast<DWORD>(FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE), storage.opens[0].share);
    EXPECT_EQ(static_cast<DWORD>(FILE_ATTRIBUTE_NORMAL), storage.opens[0].attributes);
}

TEST_F(RecordedOpticalDrives, TheLimitComesBeforeEveryElement) {
    ODD_INFO drives[2];
    drives[1].drive = L"untouched";
    EXPECT_EQ(1, scanODD(drives, 1));
    EXPECT_STREQ(L"D:", drives[0].drive);
    EXPECT_STREQ(L"untouched", drives[1].drive);
    EXPECT_EQ(1u, storage.opens.size());

    // A limit of 0 returns at once: not even the drive letters are asked for.
    storage.rootRequests = 0;
    drives[0].drive = L"untouched";
    EXPECT_EQ(0, scanODD(drives, 0));
    EXPECT_EQ(0, scanODD(drives, -5));
    EXPECT_EQ(0, scanODD(nullptr, 0));
    EXPECT_EQ(0, storage.rootRequests);
    EXPECT_STREQ(L"untouched", drives[0].drive);

    // Counting stops at the limit too, and opens nothing.
    storage.opens.clear();
    EXPECT_EQ(3, scanODD(nullptr, 8));
    EXPECT_EQ(2, scanODD(nullptr, 2));
    EXPECT_TRUE(storage.opens.empty());
}

TEST_F(RecordedOpticalDrives, NoDriveLettersNoDrives) {
    storage.roots.clear();
    EXPECT_EQ(0, scanODD(nullptr, 8));
    // More letters than the 256-character buffer holds: the request failed.
    for (int i = 0; i < 70; ++i) storage.roots += std::wstring(L"D:\\\0", 4);
    storage.roots.pop_back();
    EXPECT_EQ(0, scanODD(nullptr, 8));
}

// Under Wine: its own drive 0 and images linked as drives.
TEST(DrivesUnderWine, WinesDriveByItsGeometryAndAnImageByItsFileSize) {
    // What Wine answers, asked directly.
    HANDLE h = ::CreateFileW(L"\\\\.\\PhysicalDrive0", 0x80, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                             OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, h);
    DISK_GEOMETRY g{};
    DWORD got = 0;
    ASSERT_TRUE(::DeviceIoControl(h, IOCTL_DISK_GET_DRIVE_GEOMETRY, nullptr, 0, &g, sizeof(g), &got, nullptr));
    ::CloseHandle(h);
    EXPECT_EQ(FixedMedia, g.MediaType);

    // An image linked as drive 1 answers no geometry: it is sized by its file, and listed after
    // Wine's drive 0 without model or serial.
    testkit::LinkedDrive image(1, 64u << 20);
    ASSERT_TRUE(image.ok());
    EXPECT_EQ(2, scandrive(nullptr, 16, 0));
    EXPECT_EQ(2, scandrive(nullptr, 16, 1));
    DRIVE_INFO drives[16];
    ASSERT_EQ(2, scandrive(drives, 16, 0));
    ExpectDrive({1, L"", L"67 MB", L"", L"", L"", 0}, drives[1]);
    std::wstring capacity = CapacityText(GeometryMegabytes(static_cast<uint64_t>(g.Cylinders.QuadPart),
                                                           g.TracksPerCylinder, g.SectorsPerTrack, g.BytesPerSector));
    ExpectDrive({0, L"", capacity.c_str(), L"", L"", L"", 0}, drives[0]);
    EXPECT_STREQ(L"82 GB", drives[0].capacityText) << "Wine's fake disk has changed";
}

TEST(DrivesUnderWine, CdRomLettersAreListedWithoutProductIds) {
    const int before = scanODD(nullptr, 8);
    testkit::TempDir discs(L"odd");
    testkit::OpticalLetter first(discs.Folder().str());
    ASSERT_TRUE(first.ok()) << "the mount manager made no CD-ROM letter";
    testkit::OpticalLetter second(discs.Folder().str(), static_cast<wchar_t>(first.Drive()[0] + 1));
    ASSERT_TRUE(second.ok());

    EXPECT_EQ(before + 2, scanODD(nullptr, 8));
    EXPECT_EQ(1, scanODD(nullptr, 1));
    std::vector<ODD_INFO> drives(8);
    ASSERT_EQ(before + 2, scanODD(drives.data(), 8));
    std::vector<std::wstring> ours;
    for (int i = 0; i < before + 2; ++i) {
        const ODD_INFO& d = drives[static_cast<size_t>(i)];
        if (d.drive.str() == first.Drive() || d.drive.str() == second.Drive()) {
            ours.push_back(d.drive.str());
            // Wine's descriptor names no product id.
            EXPECT_TRUE(d.productId.IsEmpty()) << d.productId.GetString();
        }
    }
    EXPECT_EQ((std::vector<std::wstring>{first.Drive(), second.Drive()}), ours);

    ODD_INFO one[2];
    one[1].drive = L"untouched";
    EXPECT_EQ(1, scanODD(one, 1));
    EXPECT_FALSE(one[0].drive.IsEmpty());
    EXPECT_STREQ(L"untouched", one[1].drive);
}

}  // namespace
