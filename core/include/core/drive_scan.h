// The disk tester's scan of one drive, apart from asking the drive: the record that the scan fills
// from the IDENTIFY DEVICE sector and the S.M.A.R.T. pages, the rules of which drives are listed,
// and the tile texts. No Windows header.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Size of an ATA sector as the drive library returns it (IDENTIFY, S.M.A.R.T. data, thresholds).
constexpr size_t kAtaSectorBytes = 512;
// S.M.A.R.T. pages: 30 entries of 12 bytes from byte 2; the self-test status at byte 363.
constexpr int kSmartEntryCount = 30;
constexpr size_t kSmartEntryBytes = 12;
constexpr size_t kSmartFirstEntry = 2;
constexpr size_t kSmartSelfTestStatus = 363;
// A scanned attribute: the 12-byte entry followed by its threshold byte.
constexpr size_t kScanAttributeBytes = 13;

// IDENTIFY DEVICE texts (byte offset and length); each pair of bytes arrives swapped.
constexpr size_t kIdentifySerialOffset = 20, kIdentifySerialBytes = 20;
constexpr size_t kIdentifyFirmwareOffset = 46, kIdentifyFirmwareBytes = 8;
constexpr size_t kIdentifyModelOffset = 54, kIdentifyModelBytes = 40;

// What one scan of a drive collects; the input of the identify and S.M.A.R.T. decoding.
struct DriveScanRecord {
    uint8_t identify[kAtaSectorBytes] = {};  // serial, firmware and model in reading order
    uint8_t attributes[kSmartEntryCount][kScanAttributeBytes] = {};
    uint8_t attributeCount = 0;
    uint8_t isSsd = 0;           // set by the decoding
    uint8_t selfTestStatus = 0;  // byte 363 of the S.M.A.R.T. data
    uint8_t smartVerdict = 0;    // set by the decoding: 0, bit 0 caution, bit 1 error
    char serialText[21] = {};    // the serial number, trimmed
    char modelText[41] = {};     // the model, trimmed
};

// Swaps the byte pairs of serial (10 words), firmware (4 words) and model (20 words) into reading
// order.
void SwapIdentifyTexts(DriveScanRecord& record);

// The model and serial fields taken from the storage descriptor instead: the model field holds the
// first 40 bytes of product, the serial field the first 20 bytes of serial, each padded with zeros.
void UseDescriptorIdentity(DriveScanRecord& record, const std::string& product, const std::string& serial);

// serialText and modelText: the serial and model fields up to their first zero byte, trimmed
// (TrimAnsi).
void CopyIdentityTexts(DriveScanRecord& record);

// The S.M.A.R.T. data page (feature 0xD0): the self-test status and, in the drive's order, every
// entry whose identifier is not 0 (at most 30); attributeCount their number.
void ReadSmartData(DriveScanRecord& record, const uint8_t (&page)[kAtaSectorBytes]);
// The threshold page (feature 0xD1): each threshold entry gives its second byte to the scanned
// attribute with the same identifier.
void ReadSmartThresholds(DriveScanRecord& record, const uint8_t (&page)[kAtaSectorBytes]);

// The decoding of a scanned drive (isSsd, smartVerdict and the lines of its details text) is
// BuildIdentifyText of core/smart_decode.h.

// The details text of the lines: each line followed by "\n", every line end then made "\r\n".
std::string DetailsText(const std::vector<std::string>& lines);

// Which drives are looked at and listed.
constexpr int kLastScannedDrive = 23;           // PhysicalDrive0 to PhysicalDrive23
constexpr int kMaxListedDrives = 8;
constexpr uint64_t kMinListedDriveBytes = 2000000000;  // smaller drives are not listed
constexpr int kTwoRowDriveCount = 5;            // from this many drives the tiles are half as high
inline bool IsListedDriveSize(uint64_t bytes) { return bytes >= kMinListedDriveBytes; }
inline bool UsesTwoRows(int listedDrives) { return listedDrives >= kTwoRowDriveCount; }

// Drive kinds.
enum DriveKind : uint8_t { DRIVE_KIND_NONE = 0, DRIVE_KIND_HDD = 1, DRIVE_KIND_SSD = 2, DRIVE_KIND_USB = 5 };
// A drive table slot's byte: the S.M.A.R.T. verdict in the high four bits, the kind in the low four.
inline uint8_t KindAndSmart(uint8_t kind, uint8_t verdict) {
    return static_cast<uint8_t>(((verdict & 15) << 4) | (kind & 15));
}

// A listed drive's own fields, which its tile text is made of. What reads a drive's identity or
// volumes (the report, the file test's plan) takes them from here, never from lines of the tile
// text: a field may be empty (an IDENTIFY serial of zero bytes, a descriptor without serial, a
// USB device without product id) or hold a line end of its own (a device's text).
struct DriveFields {
    std::wstring model;      // the model; a USB or SD device: its vendor (" - " without one)
    std::wstring serial;     // the serial number; a USB or SD device: its product id
    std::wstring letters;    // the volume list: " " and "X:" for each volume on the drive
    bool smartRead = false;  // its S.M.A.R.T. data page came back with attributes
};

// The size of a tile's first line: bytes / 1e9, rounded to a whole number (halves away from zero).
std::wstring GigabytesText(uint64_t bytes);
// "#<n>   <GB> GB\n<model>\n<serial>\n(<letters>)"
std::wstring DriveTileText(int number, uint64_t bytes, const std::wstring& model, const std::wstring& serial,
                           const std::wstring& letters);
// A USB or SD device: "#<n>   <GB> GB\n<vendor line>\n(<letters>)"; the vendor line holds "\n"
// between vendor and product.
std::wstring UsbTileText(int number, uint64_t bytes, const std::wstring& vendorLine, const std::wstring& letters);

// The 16 bytes that the disk tester hands back to the launcher: byte 0 the status byte, byte 1 + n
// the byte of PhysicalDrive n. Only drives 0 to 7 have a byte; the index of any other drive is -1
// (it takes part only in the status byte).
constexpr size_t kDriveResultBlockBytes = 16;
constexpr int kDrivesWithResultByte = 8;
int DriveResultByteIndex(int driveNumber);
