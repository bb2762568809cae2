// Decoding of storage answers: the recorded answers of tests/fixtures/storage (written by
// make_descriptors.py), each placed right before a page that may not be read, so that a decoder
// reading past the returned bytes crashes the test; and the capacity text of drive geometries.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "core/storage_decode.h"
#include "testkit/smbios_fixture.h"

namespace {

using smbios_fixture::Bytes;
using smbios_fixture::GuardedBytes;

Bytes Recorded(const std::string& set, const char* file) {
    std::string path = std::string(CORE_FIXTURES_DIR) + "/storage/" + set + "/" + file;
    Bytes bytes;
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
        char buffer[4096];
        size_t got;
        while ((got = std::fread(buffer, 1, sizeof(buffer), f)) > 0) bytes.insert(bytes.end(), buffer, buffer + got);
        std::fclose(f);
    }
    EXPECT_FALSE(bytes.empty()) << path;
    return bytes;
}

TEST(StorageDescriptor, RecordedDescriptors) {
    struct Case {
        const char* set;
        bool hasProductId;
        const char* productId;
        const char* revision;
        const char* serial;
        uint32_t busType;
    };
    const Case cases[] = {
        // The serial number's leading blanks and the revision's trailing blank go; the product id
        // stays as stored.
        {"sata_hdd", true, "QZLAB HD500-7K", "HA21", "QZH5007201931", 11},
        {"sata_ssd", true, "QZLAB SATA SSD 256G", "S1.0.3", "QZS0256B7731", 11},
        {"nvme", true, "QZLAB NVMe 1TB", "N1.2", "0025_38B5_71B2_4C1E.", 17},
        // Serial number offset 0: no serial number.
        {"usb_stick", true, "Pocket Stick", "1.00", "", 7},
        {"usb_disk_8tb", true, "Desk Drive 8T", "0108", "5A4C3B2A1908", 7},
        // Serial number offset beyond the whole buffer, revision offset 0.
        {"offsets_past_end", true, "QZLAB PAST", "", "", 11},
        // Product id offset beyond the returned bytes: no product id (the scanner keeps its texts),
        // the other strings are read all the same.
        {"product_past_end", false, "", "R9", "S9", 11},
        // The returned bytes end inside the revision: the revision up to there, no serial number.
        {"revision_cut", true, "QZLAB CUT", "REV-L", "", 11},
        // Wine's answer for PhysicalDrive0: every offset 0.
        {"wine_drive0", false, "", "", "", 1},
        {"dvd", true, "DVD-RW QZ8A1", "1.02", "", 11},
    };
    for (const Case& c : cases) {
        Bytes recorded = Recorded(c.set, "device.bin");
        GuardedBytes bytes(recorded);
        StorageDeviceStrings s;
        ASSERT_TRUE(DecodeStorageDeviceDescriptor(bytes.data(), bytes.size(), &s)) << c.set;
        EXPECT_EQ(c.hasProductId, s.hasProductId) << c.set;
        EXPECT_EQ(c.productId, s.productId) << c.set;
        EXPECT_EQ(c.revision, s.revision) << c.set;
        EXPECT_EQ(c.serial, s.serial) << c.set;
        EXPECT_EQ(c.busType, s.busType) << c.set;
    }
}

TEST(StorageDescriptor, StringsStayInsideTheReturnedBytesAndTheirBound) {
    // A product id that fills the optical scanner's whole buffer without a NUL: the first
    // kMaxDescriptorString bytes.
    GuardedBytes full(Recorded("dvd_fills_buffer", "device.bin"));
    ASSERT_EQ(1024u, full.size());
    StorageDeviceStrings s;
    ASSERT_TRUE(DecodeStorageDeviceDescriptor(full.data(), full.size(), &s));
    EXPECT_EQ(std::string(kMaxDescriptorString, 'D'), s.productId);

    // The same bytes, fewer of them returned: the string ends with the returned bytes.
    Bytes recorded = Recorded("sata_hdd", "device.bin");
    for (size_t returned : {size_t(0), size_t(31), size_t(32), size_t(36), size_t(40), size_t(45)}) {
        GuardedBytes cut(Bytes(recorded.begin(), recorded.begin() + static_cast<long>(returned)));
        StorageDeviceStrings c;
        bool decoded = DecodeStorageDeviceDescriptor(cut.data(), cut.size(), &c);
        EXPECT_EQ(returned >= 32, decoded) << returned << " bytes";
        if (!decoded) continue;
        EXPECT_EQ(11u, c.busType);
        EXPECT_EQ(returned > 36, c.hasProductId) << returned << " bytes";
        EXPECT_EQ(std::string("QZLAB HD500-7K").substr(0, returned > 36 ? returned - 36 : 0), c.productId);
        EXPECT_EQ("", c.serial);
    }

    // Offsets inside the fixed part name no string.
    Bytes header = recorded;
    header[16] = 8;  // product id offset into the device type bytes
    GuardedBytes inside(header);
    StorageDeviceStrings h;
    ASSERT_TRUE(DecodeStorageDeviceDescriptor(inside.data(), inside.size(), &h));
    EXPECT_FALSE(h.hasProductId);
}

TEST(StorageDescriptor, SeekPenalty) {
    struct Case {
        const char* set;
        bool incurs;
    };
    for (const Case& c : {Case{"sata_hdd", true}, Case{"sata_ssd", false}, Case{"usb_disk_8tb", true}}) {
        GuardedBytes bytes(Recorded(c.set, "seek.bin"));
        bool incurs = !c.incurs;
        ASSERT_TRUE(DecodeSeekPenalty(bytes.data(), bytes.size(), &incurs)) << c.set;
        EXPECT_EQ(c.incurs, incurs) << c.set;
    }
    // An answer that stops before the flag is no answer.
    Bytes eight = Recorded("sata_ssd", "seek.bin");
    eight.resize(8);
    GuardedBytes cut(eight);
    bool incurs = true;
    EXPECT_FALSE(DecodeSeekPenalty(cut.data(), cut.size(), &incurs));
}

TEST(NvmeIdentify, TheRequestIsTheIdentifyControllerQuery) {
    std::vector<uint8_t> buffer = NvmeIdentifyQuery();
    ASSERT_EQ(kNvmeQueryBytes, buffer.size());
    const uint32_t fields[] = {49, 0, 3, 1, 1, 0, 40, 4096};
    for (size_t i = 0; i < 8; ++i) {
        uint32_t v = buffer[4 * i] | buffer[4 * i + 1] << 8 | buffer[4 * i + 2] << 16 | uint32_t(buffer[4 * i + 3]) << 24;
        EXPECT_EQ(fields[i], v) << "field at " << 4 * i;
    }
    for (size_t i = 32; i < kNvmeQueryBytes; ++i) ASSERT_EQ(0, buffer[i]) << "byte " << i;
}

TEST(NvmeIdentify, RecordedAnswers) {
    GuardedBytes answer(Recorded("nvme", "nvme.bin"));
    NvmeIdentity id;
    ASSERT_TRUE(DecodeNvmeIdentify(answer.data(), answer.size(), &id));
    EXPECT_EQ("QZLAB NVMe SSD 1TB", id.model);
    EXPECT_EQ("QZN1T0A4471", id.serial);
    EXPECT_EQ("2B2QEXM7", id.revision);

    // 8 + 4065 + 72 is one byte beyond the buffer.
    GuardedBytes past(Recorded("nvme_offset_past", "nvme.bin"));
    NvmeIdentity untouched;
    untouched.model = "kept";
    EXPECT_FALSE(DecodeNvmeIdentify(past.data(), past.size(), &untouched));
    EXPECT_EQ("kept", untouched.model);
}

TEST(NvmeIdentify, TheIdentifyDataMustFitTheAnswer) {
    Bytes recorded = Recorded("nvme", "nvme.bin");
    auto withOffset = [&](uint32_t offset) {
        Bytes b = recorded;
        for (int i = 0; i < 4; ++i) b.at(24 + i) = static_cast<uint8_t>(offset >> (8 * i));
        return b;
    };
    struct Case {
        const char* what;
        Bytes bytes;
        bool decoded;
    };
    Bytes shortAnswer(recorded.begin(), recorded.begin() + 8 + 40 + 71);
    const Case cases[] = {
        {"identify data ends at the last byte (8 + 4064 + 72 = 4144)", withOffset(4064), true},
        {"one byte beyond", withOffset(4065), false},
        {"offset that wraps round in 32 bits", withOffset(0xFFFFFFF8u), false},
        {"offset 0: the identify data overlaps the header", withOffset(0), true},
        {"answer that stops one byte short of the firmware revision's end", shortAnswer, false},
        {"answer shorter than the header", Bytes(recorded.begin(), recorded.begin() + 24), false},
    };
    for (const Case& c : cases) {
        GuardedBytes bytes(c.bytes);
        NvmeIdentity id;
        EXPECT_EQ(c.decoded, DecodeNvmeIdentify(bytes.data(), bytes.size(), &id)) << c.what;
    }
    // A longer answer than the query buffer counts only its first 4144 bytes.
    Bytes longer = withOffset(4065);
    longer.resize(8192, ' ');
    GuardedBytes bytes(longer);
    NvmeIdentity id;
    EXPECT_FALSE(DecodeNvmeIdentify(bytes.data(), bytes.size(), &id));
}

TEST(NvmeIdentify, TextsEndAtTheirNulAndLoseBlanks) {
    Bytes b(kNvmeQueryBytes, 0);
    b[24] = 40;
    const char serial[20] = {' ', ' ', 'S', 'N', '1', 0, 'X', 'X'};
    std::copy(serial, serial + 20, b.begin() + 48 + 4);
    std::string model = "\tModel Q ";
    std::copy(model.begin(), model.end(), b.begin() + 48 + 24);
    std::string firmware = "FW012345";  // all 8 characters, no room for a NUL
    std::copy(firmware.begin(), firmware.end(), b.begin() + 48 + 64);
    b[48 + 72] = 'Z';
    GuardedBytes bytes(b);
    NvmeIdentity id;
    ASSERT_TRUE(DecodeNvmeIdentify(bytes.data(), bytes.size(), &id));
    EXPECT_EQ("SN1", id.serial);
    EXPECT_EQ("Model Q", id.model);
    EXPECT_EQ("FW012345", id.revision);
}

TEST(BusTypes, NamesByValue) {
    const std::pair<uint32_t, const wchar_t*> cases[] = {
        {0, L"Unknown"}, {1, L"SCSI"},  {2, L"ATAPI"},   {3, L"ATA"},          {7, L"USB"},
        {8, L"RAID"},    {11, L"SATA"}, {14, L"Virtual"}, {16, L"Storage Spaces"}, {17, L"NVMe"},
        {18, L"Microsoft Reserved"},    {19, L""},       {0xFFFFFFFFu, L""},
    };
    for (const auto& c : cases) EXPECT_EQ(c.second, BusTypeName(c.first)) << c.first;
}

TEST(Capacity, TextsByGeometry) {
    struct Case {
        uint64_t cylinders;
        uint32_t tracks, sectors, bytes;
        const wchar_t* text;
    };
    const Case cases[] = {
        // 500,105,249,280 bytes (a 500,107,862,016-byte disk).
        {60801, 255, 63, 512, L"500 GB"},
        {10000, 255, 63, 512, L"82 GB"},
        // 999 MB, and 1000 MB as the first gigabyte.
        {999, 1, 1, 1000000, L"999 MB"},
        {1000, 1, 1, 1000000, L"1 GB"},
        // 999,999 MB; 1,999,999 MB and 2,000,398 MB.
        {999999, 1, 1, 1000000, L"999 GB"},
        {1999999, 1, 1, 1000000, L"1.9 TB"},
        {2000398, 1, 1, 1000000, L"2.0 TB"},
        // Beyond 2 TB: the tenths come out of a 64-bit gigabyte count.
        {2500000, 1, 1, 1000000, L"2.5 TB"},
        {972801, 255, 63, 512, L"8.0 TB"},
        {2188400, 255, 63, 4096, L"144.0 TB"},
        // Beyond 2^31 megabytes and beyond 2^32 gigabytes.
        {3000000000ull, 1, 1, 1000000, L"3000.0 TB"},
        {5000000000000ull, 1, 1, 1000000, L"5000000.0 TB"},
        // A geometry whose product does not fit 64 bits.
        {0xFFFFFFFFFFFFull, 0xFFFF, 0xFFFF, 4096, L"18446744.0 TB"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.text, CapacityText(GeometryMegabytes(c.cylinders, c.tracks, c.sectors, c.bytes)))
            << c.cylinders << " cylinders";
}

}  // namespace
