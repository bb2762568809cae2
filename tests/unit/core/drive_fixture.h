// A drive record as the scan fills it from a recorded set of tests/fixtures/drives: the IDENTIFY
// sector with its texts swapped into reading order, the S.M.A.R.T. data page and the threshold
// page matched by identifier.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <initializer_list>
#include <string>

#include "core/drive_scan.h"

namespace drivefixture {

inline bool Sector(const std::string& set, const char* page, uint8_t (&out)[kAtaSectorBytes]) {
    const std::string path = std::string(CORE_FIXTURES_DIR) + "/drives/" + set + "/" + page;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    const size_t got = std::fread(out, 1, kAtaSectorBytes, f);
    std::fclose(f);
    return got == kAtaSectorBytes;
}

// The record of a set; with another set for the S.M.A.R.T. pages, that drive's attributes behind
// the first one's identity.
inline DriveScanRecord Scanned(const std::string& set, const std::string& smartSet = "") {
    DriveScanRecord r;
    uint8_t page[kAtaSectorBytes];
    EXPECT_TRUE(Sector(set, "identify.bin", r.identify)) << set;
    SwapIdentifyTexts(r);
    CopyIdentityTexts(r);
    const std::string pages = smartSet.empty() ? set : smartSet;
    EXPECT_TRUE(Sector(pages, "smart.bin", page)) << pages;
    ReadSmartData(r, page);
    EXPECT_TRUE(Sector(pages, "thresholds.bin", page)) << pages;
    ReadSmartThresholds(r, page);
    return r;
}

// The scanned entry of an identifier; null when the drive does not report it.
inline uint8_t* Entry(DriveScanRecord& r, uint8_t id) {
    for (int i = 0; i < r.attributeCount; ++i)
        if (r.attributes[i][0] == id) return r.attributes[i];
    return nullptr;
}

// Replaces the model field (40 bytes, in reading order, padded with blanks).
inline void SetModel(DriveScanRecord& r, const std::string& model) {
    for (size_t i = 0; i < kIdentifyModelBytes; ++i)
        r.identify[kIdentifyModelOffset + i] = i < model.size() ? static_cast<uint8_t>(model[i]) : ' ';
}
inline void SetFirmware(DriveScanRecord& r, const std::string& firmware) {
    for (size_t i = 0; i < kIdentifyFirmwareBytes; ++i)
        r.identify[kIdentifyFirmwareOffset + i] = i < firmware.size() ? static_cast<uint8_t>(firmware[i]) : ' ';
}
inline void SetWord(DriveScanRecord& r, int word, uint16_t value) {
    r.identify[2 * word] = static_cast<uint8_t>(value);
    r.identify[2 * word + 1] = static_cast<uint8_t>(value >> 8);
}
// Attributes with these identifiers in this order (current and worst 100, raw and threshold 0).
inline void SetSignature(DriveScanRecord& r, std::initializer_list<uint8_t> ids) {
    r.attributeCount = 0;
    for (uint8_t id : ids) {
        uint8_t* e = r.attributes[r.attributeCount++];
        for (size_t i = 0; i < kScanAttributeBytes; ++i) e[i] = 0;
        e[0] = id;
        e[3] = e[4] = 100;
    }
}
// The raw bytes of an entry from a number, least significant first.
inline void SetRaw(uint8_t* entry, uint64_t raw) {
    for (int i = 0; i < 6; ++i) entry[5 + i] = static_cast<uint8_t>(raw >> (8 * i));
}

}  // namespace drivefixture
