// The storage device descriptor as the disk tester reads it: real-shaped answers from the fixture
// files, and answers whose offsets point nowhere, read from bytes that end right before a page the
// test may not read (a read past the answer crashes the test instead of passing by chance).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/drive_scan.h"
#include "core/storage_descriptor.h"
#include "testkit/smbios_fixture.h"

namespace {

using Bytes = std::vector<uint8_t>;
using smbios_fixture::GuardedBytes;

Bytes Fixture(const char* name) {
    std::string path = std::string(CORE_FIXTURES_DIR) + "/descriptors/" + name;
    Bytes bytes;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return bytes;
    uint8_t chunk[512];
    size_t got = 0;
    while ((got = std::fread(chunk, 1, sizeof(chunk), f)) > 0) bytes.insert(bytes.end(), chunk, chunk + got);
    std::fclose(f);
    return bytes;
}

StorageDescriptor Decode(const Bytes& bytes) {
    GuardedBytes guarded(bytes);
    return DecodeStorageDescriptor(guarded.data(), guarded.size());
}

void PutDword(Bytes& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// A fixed part of 40 bytes with the given offsets and bus, then the texts.
Bytes Descriptor(uint32_t vendorOffset, uint32_t productOffset, uint32_t serialOffset, uint32_t bus,
                 const std::string& texts, bool removable = false) {
    Bytes b(40 + texts.size(), 0);
    std::copy(texts.begin(), texts.end(), b.begin() + 40);
    PutDword(b, 0, 0x28);
    PutDword(b, 4, static_cast<uint32_t>(40 + texts.size()));
    b[10] = removable ? 1 : 0;
    PutDword(b, 12, vendorOffset);
    PutDword(b, 16, productOffset);
    PutDword(b, 24, serialOffset);
    PutDword(b, 28, bus);
    return b;
}

TEST(StorageDescriptor, UsbStickFromItsFixture) {
    Bytes bytes = Fixture("usb_stick.bin");
    ASSERT_FALSE(bytes.empty()) << "tests/fixtures/descriptors/usb_stick.bin";
    StorageDescriptor d = Decode(bytes);
    ASSERT_TRUE(d.valid);
    EXPECT_TRUE(d.removable);
    EXPECT_EQ(7u, d.busType);
    EXPECT_EQ(1, UsbOrSdBus(d));
    EXPECT_EQ("VID:0781", d.vendor);
    EXPECT_EQ("Cruzer Blade", d.product);
    EXPECT_EQ("4C530001230715117533", d.serial);
    // 0x781: its lowest byte 0x81 names no maker.
    EXPECT_EQ("GENERIC\nCruzer Blade", VendorLine(d));
    EXPECT_EQ("GENERIC", VendorName(d)) << "the vendor alone, the model field of the drive";
}

TEST(StorageDescriptor, SdCardFromItsFixture) {
    StorageDescriptor d = Decode(Fixture("sd_card.bin"));
    ASSERT_TRUE(d.valid);
    EXPECT_EQ(13u, d.busType);
    EXPECT_EQ(1, UsbOrSdBus(d));
    EXPECT_FALSE(d.hasSerial);
    EXPECT_EQ("SANDISK\nSD Card Reader", VendorLine(d));
}

TEST(StorageDescriptor, SataDiskFromItsFixture) {
    StorageDescriptor d = Decode(Fixture("sata_disk.bin"));
    ASSERT_TRUE(d.valid);
    EXPECT_FALSE(d.removable);
    EXPECT_EQ(0, UsbOrSdBus(d));
    EXPECT_FALSE(d.hasVendor);
    EXPECT_EQ(" - \nQZLAB HD2000A-7K        ", VendorLine(d));
    EXPECT_EQ("QZLAB HD2000A-7K", TrimAnsi(d.product));
    EXPECT_EQ("QZH4K7201931", TrimAnsi(d.serial));
}

TEST(StorageDescriptor, ABlankModelShowsOneBlank) {
    StorageDescriptor d = Decode(Fixture("nvme_blank_model.bin"));
    ASSERT_TRUE(d.hasProduct);
    EXPECT_EQ(std::string(20, ' '), d.product);
    EXPECT_EQ(" ", TrimAnsi(d.product));
    // Through the scan record as the scan uses it: the model line of the tile is one blank.
    DriveScanRecord record;
    UseDescriptorIdentity(record, d.product, d.serial);
    CopyIdentityTexts(record);
    EXPECT_STREQ(" ", record.modelText);
    EXPECT_STREQ("QZN0001", record.serialText);
}

TEST(StorageDescriptor, OffsetsOfZeroOrPastTheAnswerGiveNoText) {
    StorageDescriptor d = Decode(Fixture("bad_offsets.bin"));
    ASSERT_TRUE(d.valid);
    EXPECT_FALSE(d.hasVendor) << "offset 4096 in a 62-byte answer";
    EXPECT_FALSE(d.hasProduct) << "offset 0";
    ASSERT_TRUE(d.hasSerial);
    EXPECT_EQ("SERIAL-RUNS-TO-THE-END", d.serial) << "read up to the end of the answer, no further";
    EXPECT_EQ(" - \n", VendorLine(d));
    EXPECT_EQ(" - ", VendorName(d));
}

TEST(StorageDescriptor, OffsetsAreCheckedAgainstTheBytesReturnedNotTheSizeField) {
    const struct {
        uint32_t offset;
        bool present;
        const char* text;
    } cases[] = {
        {0, false, ""},        {40, true, "ABC"},   {42, true, "C"},   {43, true, ""},  // the terminator itself
        {44, false, ""},       {45, false, ""},     {0xFFFFFFFFu, false, ""},            {0x80000000u, false, ""},
        {8, true, ""},  // inside the fixed part: its bytes, but never anything outside the answer
    };
    for (const auto& c : cases) {
        Bytes b = Descriptor(c.offset, 0, 0, 11, std::string("ABC\0", 4));
        PutDword(b, 4, 100000);  // the size field claims more than came back
        StorageDescriptor d = Decode(b);
        EXPECT_EQ(c.present, d.hasVendor) << c.offset;
        EXPECT_EQ(std::string(c.text), d.vendor) << c.offset;
    }
}

TEST(StorageDescriptor, AnswerShorterThanTheFixedPartIsAFailure) {
    Bytes full = Descriptor(40, 0, 0, 7, std::string("X\0", 2));
    for (size_t length : {size_t(0), size_t(1), size_t(31)}) {
        Bytes cut(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(length));
        EXPECT_FALSE(Decode(cut).valid) << length;
    }
    StorageDescriptor d = Decode(Bytes(full.begin(), full.begin() + 32));
    EXPECT_TRUE(d.valid) << "the bus type is the last field read";
    EXPECT_EQ(7u, d.busType);
    EXPECT_FALSE(d.hasVendor);
    EXPECT_FALSE(DecodeStorageDescriptor(nullptr, 100).valid);
}

TEST(StorageDescriptor, BusTypes) {
    const struct {
        uint32_t bus;
        int usb;
    } cases[] = {{7, 1}, {13, 1}, {11, 0}, {17, 0}, {1, 0}, {0, 0}, {0x107, 0}};
    for (const auto& c : cases) EXPECT_EQ(c.usb, UsbOrSdBus(Decode(Descriptor(0, 0, 0, c.bus, "")))) << c.bus;
}

TEST(StorageDescriptor, VendorNumbersBecomeMakerNames) {
    const struct {
        const char* vendor;
        const char* line;
    } cases[] = {
        {"VID:0781", "GENERIC"},  {"VID:45", "SANDISK"},   {"VID:0x45", "SANDISK"}, {"VID:2", "SANDISK"},
        {"VID:11", "TOSHIBA"},    {"VID:13", "MICRON"},    {"VID:1FE", "MICRON"},   {"VID:15", "SAMSUNG"},
        {"VID:33", "NUMONYX"},    {"VID:0951", "GENERIC"}, {"VID:170", "KINGSTON"}, {"VID:90", "Hynix"},
        {"VID:F4", "BIWIN"},      {"VID:fb", "SWISSBIT"},  {"VID:0", "VID:0"},      // 0: kept as it is
        {"VID:zz", "VID:zz"},     {"VID:", "VID:"},        {"VID: 45", "SANDISK"},  // blanks before the number
        {"VID:-45", "GENERIC"},   // the run-time library negates: 0xFFFFFFBB
        {"VID:123456789", "GENERIC"},  // past 32 bits: 0xFFFFFFFF
        {"ABCDVID:45", "ABCDVID:45"},  // the number is read after the text's first four characters: none
        {"SanDisk ", "SanDisk "},  // no "VID:": as it is
    };
    for (const auto& c : cases) {
        std::string texts = std::string(c.vendor) + '\0';
        StorageDescriptor d = Decode(Descriptor(40, 0, 0, 7, texts));
        EXPECT_EQ(std::string(c.line) + "\n", VendorLine(d)) << c.vendor;
    }
}

TEST(StorageDescriptor, TrimAnsiTakesBytesAsUnsigned) {
    const struct {
        std::string in;
        std::string out;
    } cases[] = {
        {"", ""},
        {"   ", " "},
        {"\t\r\n", " "},
        {"  ABC  ", "ABC"},
        {"A B", "A B"},
        {"\xA0QZ\xFF", "QZ"},  // bytes above 0x7F are no printable characters here, and never negative
        {"\x80\x81", " "},
        {std::string("\0X", 2), "X"},
        {"~!", "~!"},
        {"\x7F" "A\x7F", "A"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.out, TrimAnsi(c.in)) << c.in;
}

}  // namespace
