// Extended drive layouts as a disk driver returns them (DRIVE_LAYOUT_INFORMATION_EX with its
// PARTITION_INFORMATION_EX entries), built byte by byte for the recovery-area tests: an MBR disk
// of a notebook with a factory recovery partition, a GPT disk with a Windows recovery partition,
// a disk of another style, and what each partition's volume holds.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace layout_fixture {

using Bytes = std::vector<uint8_t>;

const uint8_t kGptRecovery[16] = {0xA4, 0xBB, 0x94, 0xDE, 0xD1, 0x06, 0x40, 0x4D,
                                  0xA1, 0x6A, 0xBF, 0xD5, 0x01, 0x79, 0xD6, 0xAC};
// {EBD0A0A2-B9E5-4433-87C0-68B6B72699C7}: a basic data partition.
const uint8_t kGptBasicData[16] = {0xA2, 0xA0, 0xD0, 0xEB, 0xE5, 0xB9, 0x33, 0x44,
                                   0x87, 0xC0, 0x68, 0xB6, 0xB7, 0x26, 0x99, 0xC7};

inline void Put32(Bytes& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
}
inline void Put64(Bytes& b, size_t at, uint64_t v) {
    for (int i = 0; i < 8; ++i) b[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
}

struct Partition {
    uint32_t style = 0;  // 0 MBR, 1 GPT, 2 RAW
    int64_t offset = 0;
    int64_t length = 0;
    uint32_t number = 0;
    uint8_t mbrType = 0;
    const uint8_t* gptType = nullptr;
    uint64_t attributes = 0;
};

inline Partition Mbr(uint32_t number, uint8_t type, int64_t offset, int64_t length) {
    Partition p;
    p.number = number;
    p.mbrType = type;
    p.offset = offset;
    p.length = length;
    return p;
}
inline Partition Gpt(uint32_t number, const uint8_t* type, int64_t offset, int64_t length, uint64_t attributes) {
    Partition p;
    p.style = 1;
    p.number = number;
    p.gptType = type;
    p.offset = offset;
    p.length = length;
    p.attributes = attributes;
    return p;
}

// The layout answer: 48 bytes of header, 144 per entry; count is the driver's partition count
// (the entries given when it is -1; any other value is taken as its low 32 bits).
inline Bytes Layout(uint32_t style, const std::vector<Partition>& parts, int64_t count = -1) {
    Bytes b(48 + 144 * parts.size(), 0);
    Put32(b, 0, style);
    Put32(b, 4, count == -1 ? static_cast<uint32_t>(parts.size()) : static_cast<uint32_t>(count));
    if (style == 0) Put32(b, 8, 0x5A5A0042);  // disk signature
    for (size_t i = 0; i < parts.size(); ++i) {
        const size_t at = 48 + 144 * i;
        const Partition& p = parts[i];
        Put32(b, at, p.style);
        Put64(b, at + 8, static_cast<uint64_t>(p.offset));
        Put64(b, at + 16, static_cast<uint64_t>(p.length));
        Put32(b, at + 24, p.number);
        if (p.style == 0) {
            b[at + 32] = p.mbrType;
            b[at + 34] = 1;  // recognised
            Put32(b, at + 36, static_cast<uint32_t>(p.offset / 512));
        } else if (p.style == 1) {
            if (p.gptType) std::memcpy(&b[at + 32], p.gptType, 16);
            b[at + 48] = static_cast<uint8_t>(0x10 + i);  // partition id
            Put64(b, at + 64, p.attributes);
            const char16_t name[] = u"Basic data partition";
            for (size_t c = 0; c + 1 < sizeof(name) / sizeof(name[0]); ++c) {
                b[at + 72 + 2 * c] = static_cast<uint8_t>(name[c]);
            }
        }
    }
    return b;
}

const int64_t kGB = 1000000000;

// A notebook's MBR disk: system (7, NTFS), an extended partition (5), a factory recovery partition
// (0x27) at 480 GB, a Linux partition (0x83) and an empty entry of length 0 of type 0x12.
inline Bytes NotebookMbr() {
    return Layout(0, {Mbr(1, 0x07, 1048576, 470 * kGB), Mbr(0, 0x05, 471 * kGB, 9 * kGB),
                      Mbr(2, 0x27, 480 * kGB + 512, 20 * kGB), Mbr(3, 0x83, 500 * kGB, 12 * kGB),
                      Mbr(0, 0x12, 0, 0)});
}

// A GPT disk: basic data, then the Windows recovery partition (attributes 0x8000000000000001) at 999 GB.
inline Bytes DesktopGpt() {
    return Layout(1, {Gpt(1, kGptBasicData, 1048576, 998 * kGB, 0),
                      Gpt(2, kGptRecovery, 999 * kGB + 4096, 1 * kGB, 0x8000000000000001ull)});
}

// A disk of neither style (RAW): its one entry counts as a recovery area.
inline Bytes RawDisk() { return Layout(2, {[] { Partition p; p.style = 2; p.number = 1; p.length = 8 * kGB; return p; }()}); }

}  // namespace layout_fixture
