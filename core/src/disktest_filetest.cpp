/*
 * Plans and sizes a file write test on chosen volumes. Drive letters from a setting are matched to
 * the volume lists of known drives, and the size comes from a cap given in MiB or, with a trailing
 * '%', as a share of free space. Test files are named by a four-digit number and each sits in a
 * folder of the same name; pieces are filled with bytes drawn from a seed and the piece's index.
 * The remaining functions turn progress into a percentage and Japanese texts.
 */
#include "core/disktest_filetest.h"

#include <cwchar>

#include "core/disktest_settings.h"

const wchar_t kFileTestNoticeTitle[] = L"ファイルアクセスエラー";

namespace {

wchar_t Upper(wchar_t c) { return (c >= L'a' && c <= L'z') ? static_cast<wchar_t>(c - L'a' + L'A') : c; }
bool IsLetter(wchar_t c) { return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z'); }

// Whether a volume list names "X:" (letters in any case).
bool NamesVolume(const std::wstring& list, wchar_t letter) {
    for (size_t i = 0; i + 1 < list.size(); ++i)
        if (Upper(list[i]) == letter && list[i + 1] == L':') return true;
    return false;
}

}  // namespace

FileTestPlan PlanFileTestVolumes(const std::wstring& fileWriteDrives, const std::vector<FileTestDrive>& drives) {
    FileTestPlan plan;
    // Slot i follows character i of the setting, up to kFileTestEntries; a character that is not a
    // letter leaves its slot empty.
    for (size_t i = 0; i < fileWriteDrives.size() && i < kFileTestEntries; ++i) {
        if (!IsLetter(fileWriteDrives[i])) continue;
        const wchar_t letter = Upper(fileWriteDrives[i]);
        for (const FileTestDrive& d : drives) {
            // If several drives name the letter, the last one wins.
            if (!NamesVolume(d.letters, letter)) continue;
            plan[i].volume = std::wstring{letter, L':'};
            plan[i].driveNumber = d.driveNumber;
        }
    }
    return plan;
}

bool FileTestCapAsksForTest(const std::wstring& fileWriteCap) { return DecimalValue(fileWriteCap) > 0; }

uint64_t FileTestBytes(const std::wstring& fileWriteCap, uint64_t freeBytes) {
    const int32_t cap = DecimalValue(fileWriteCap);
    if (cap <= 0) return 0;
    const uint64_t value = static_cast<uint64_t>(cap);
    // A trailing '%' takes that share of free space, capped at 90; otherwise the cap is MiB, at
    // most 8/10 of free space, so a value of 2048 gives 2 GiB when more than 2.5 GiB is free.
    if (!fileWriteCap.empty() && fileWriteCap.back() == L'%') {
        const uint64_t percent = value < 90 ? value : 90;
        // Dividing first keeps the product in range and rounds free space down to whole
        // hundredths.
        return percent * (freeBytes / 100);
    }
    const uint64_t asked = value << 20;  // at most 2^31 MiB: no overflow
    const uint64_t most = (freeBytes / 10) * 8;
    return asked < most ? asked : most;
}

uint64_t FileTestPieces(const std::wstring& fileWriteCap, uint64_t freeBytes) {
    if (!FileTestCapAsksForTest(fileWriteCap)) return 0;
    const uint64_t bytes = FileTestBytes(fileWriteCap, freeBytes);
    // Exactly three pieces' worth of bytes gives (3P - 1) / P = 2 pieces; at least one piece is
    // always planned.
    const uint64_t pieces = bytes > kFileTestPieceBytes ? (bytes - 1) / kFileTestPieceBytes : 0;
    return pieces > 0 ? pieces : 1;
}

// The first number lies in 0..999.
uint32_t FileTestFirstNumber(uint32_t seed) { return seed % 1000; }

std::wstring FileTestName(uint32_t number) {
    wchar_t name[24];
    // The modulo keeps the number at four digits, so names run from hvrntmp0000.tmp to
    // hvrntmp9999.tmp.
    std::swprintf(name, sizeof(name) / sizeof(name[0]), L"hvrntmp%04u.tmp", number % 10000);
    return name;
}

uint32_t FileTestNextNumber(uint32_t number) { return (number + 1) % 10000; }

std::wstring FileTestFolder(const std::wstring& volume, const std::wstring& name) { return volume + L"\\" + name; }

std::wstring FileTestFile(const std::wstring& volume, const std::wstring& name) {
    // The file sits in a folder of the same name, as in X:\name\name.
    return FileTestFolder(volume, name) + L"\\" + name;
}

void FillFileTestPiece(uint32_t seed, uint64_t index, uint8_t* out, size_t bytes) {
    // splitmix64 over the seed and the piece's index.
    uint64_t state = (static_cast<uint64_t>(seed) << 32) ^ (index * 0x9E3779B97F4A7C15ull) ^ 0x5851F42D4C957F2Dull;
    size_t at = 0;
    while (at < bytes) {
        state += 0x9E3779B97F4A7C15ull;
        uint64_t z = state;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        z ^= z >> 31;
        // Each 64-bit output gives eight bytes, lowest first; a last partial word gives only its
        // low bytes.
        for (int k = 0; k < 8 && at < bytes; ++k, ++at) out[at] = static_cast<uint8_t>(z >> (8 * k));
    }
}

int FileTestPercent(uint64_t done, uint64_t total) {
    if (total == 0) return 0;
    // A done count at or past the total shows 100.
    if (done >= total) return 100;
    // Counts of pieces stay far below 2^57, so done x 100 does not overflow.
    return static_cast<int>(done * 100 / total);
}

std::wstring FileTestProgressText(const std::wstring& volume, int percent, uint32_t elapsedSeconds) {
    // A percent of zero or less counts as 1, so the division below never divides by zero.
    const uint64_t p = percent > 0 ? static_cast<uint64_t>(percent) : 1;
    const uint64_t e = elapsedSeconds;
    // The total time is estimated from elapsed time and percent: 120 s at 25% gives 480 s, 360 s
    // left, 6 + 1 = 7 minutes, shown as 0:07.
    const uint64_t total = e * 100 / p;
    const uint64_t minutes = (total > e ? total - e : 0) / 60 + 1;
    wchar_t time[48];
    std::swprintf(time, sizeof(time) / sizeof(time[0]), L"%u:%02u", static_cast<unsigned>(minutes / 60),
                  static_cast<unsigned>(minutes % 60));
    return L"書込みテスト " + volume + L" [残り:" + time + L"]";
}

std::wstring FileTestNoticeText(const std::wstring& volume) {
    return L"ドライブ" + volume + L"はフォーマットされていない可能性があります。";
}
