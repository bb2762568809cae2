// The file test's plan and sizes from outside texts: the drive letters of FILE_WRITE_DRIVE (or /d)
// and the drives' volume lists, and the cap of FILE_WRITE_CAP (or /w). The input is UTF-16LE code
// units: the letters, then up to eight volume lists, then the cap, separated by the unit 0xFFFF;
// the first eight bytes are the free space.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "core/disktest_filetest.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 8) return 0;
    uint64_t free = 0;
    std::memcpy(&free, data, 8);
    std::vector<std::wstring> parts(1);
    for (size_t i = 8; i + 1 < size; i += 2) {
        const wchar_t c = static_cast<wchar_t>(data[i] | (data[i + 1] << 8));
        if (c == 0xFFFF) parts.emplace_back();
        else parts.back() += c;
    }
    std::vector<FileTestDrive> drives;
    for (size_t k = 1; k + 1 < parts.size() && drives.size() < 8; ++k)
        drives.push_back({static_cast<int32_t>(k * 3), parts[k]});
    const std::wstring cap = parts.size() > 1 ? parts.back() : std::wstring();

    const FileTestPlan plan = PlanFileTestVolumes(parts[0], drives);
    for (size_t i = 0; i < plan.size(); ++i) {
        const FileTestEntry& e = plan[i];
        if (e.Free()) {
            if (e.driveNumber != -1) __builtin_trap();
            continue;
        }
        // A used entry is its position's letter, upper case, on a listed drive that names it.
        if (i >= parts[0].size() || e.volume.size() != 2 || e.volume[1] != L':') __builtin_trap();
        if (e.volume[0] < L'A' || e.volume[0] > L'Z') __builtin_trap();
        bool listed = false;
        for (const FileTestDrive& d : drives) {
            if (d.driveNumber != e.driveNumber) continue;
            const std::wstring& list = d.letters;
            for (size_t k = 0; k + 1 < list.size(); ++k)
                if ((list[k] == e.volume[0] || list[k] == e.volume[0] + (L'a' - L'A')) && list[k + 1] == L':') listed = true;
        }
        if (!listed) __builtin_trap();
    }

    // Never more than 90 % of the free space; pieces only when the cap asks for a test, at least one.
    const uint64_t bytes = FileTestBytes(cap, free);
    if (bytes > free / 100 * 90 && bytes > free / 10 * 8) __builtin_trap();
    const uint64_t pieces = FileTestPieces(cap, free);
    if (FileTestCapAsksForTest(cap) != (pieces > 0)) __builtin_trap();
    if (pieces > 1 && pieces * kFileTestPieceBytes > bytes) __builtin_trap();
    return 0;
}
