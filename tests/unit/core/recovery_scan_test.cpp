// The recovery-area scan on recorded layouts: the layout decoder on whole, cut and lying answers,
// the configured ids and names, each partition's verdict and marks, the scan over sixteen drives,
// the indicator's state, and the report.
#include <gtest/gtest.h>

#include <map>
#include <utility>

#include "core/recovery_scan.h"
#include "testkit/layout_fixture.h"
#include "testkit/smbios_fixture.h"

namespace {

using layout_fixture::Bytes;
using layout_fixture::kGB;
using layout_fixture::Layout;
using layout_fixture::Mbr;
using smbios_fixture::GuardedBytes;

// Copies the recorded answer and shortens it to size bytes, so a case can give the decoder fewer
// bytes than the layout's own count promises.
Bytes Cut(Bytes bytes, size_t size) {
    bytes.resize(size);
    return bytes;
}

// The cases fix the sizes the decoder relies on: a 48-byte header, so 47 bytes fail, and 144-byte
// entries. With a declared count of 4 but 48 + 144 * 2 + 100 = 436 bytes, only the two whole
// entries are decoded and the third, cut at 100 bytes, is dropped, while declaredCount still
// reports 4. A count of 0xFFFFFFFE is kept as declared but yields only the one entry present.
TEST(RecoveryLayout, DecodesWholeCutAndLyingAnswers) {
    struct Case {
        const char* what;
        Bytes bytes;
        bool ok;
        uint32_t style;
        uint32_t declared;
        size_t entries;
    };
    const Case cases[] = {
        {"MBR notebook", layout_fixture::NotebookMbr(), true, 0, 5, 5},
        {"GPT desktop", layout_fixture::DesktopGpt(), true, 1, 2, 2},
        {"raw disk", layout_fixture::RawDisk(), true, 2, 1, 1},
        {"no partition", Layout(0, {}), true, 0, 0, 0},
        // The driver counts four entries but returned bytes for two and a half.
        {"count beyond the bytes", Cut(Layout(0, {Mbr(1, 7, 0, 1), Mbr(2, 7, 1, 1), Mbr(3, 7, 2, 1)}, 4), 48 + 144 * 2 + 100),
         true, 0, 4, 2},
        {"count of 4 billion", Layout(0, {Mbr(1, 0x27, 0, 1)}, -2), true, 0, 0xFFFFFFFE, 1},
        {"header one byte short", Cut(Layout(0, {}), 47), false, 0, 0, 0},
        {"nothing returned", Bytes{}, false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The decoder reads from this copy's data() and size(), not from the case's own vector.
        GuardedBytes bytes(c.bytes);
        DriveLayout layout;
        // ASSERT rather than EXPECT, because a wrong success would let the checks below read a
        // layout that was never decoded. A failure here also ends the remaining cases.
        ASSERT_EQ(c.ok, DecodeDriveLayout(bytes.data(), bytes.size(), &layout));
        // A failed decode makes no promise about the layout's fields, so nothing more is checked.
        if (!c.ok) continue;
        EXPECT_EQ(c.style, layout.style);
        EXPECT_EQ(c.declared, layout.declaredCount);
        EXPECT_EQ(c.entries, layout.entries.size());
    }
}

// Decodes the recorded notebook MBR and desktop GPT and checks one entry of each: the MBR recovery
// entry at index 2 and the GPT recovery entry at index 1.
TEST(RecoveryLayout, EntryFields) {
    DriveLayout mbr, gpt;
    const Bytes m = layout_fixture::NotebookMbr(), g = layout_fixture::DesktopGpt();
    ASSERT_TRUE(DecodeDriveLayout(m.data(), m.size(), &mbr));
    ASSERT_TRUE(DecodeDriveLayout(g.data(), g.size(), &gpt));
    const PartitionEntry& recovery = mbr.entries[2];
    EXPECT_EQ(kPartitionStyleMbr, recovery.style);
    EXPECT_EQ(0x27, recovery.mbrType);
    EXPECT_EQ(2u, recovery.number);
    // The start is 480 GB plus 512 bytes, which the report later shows as 480 GB.
    EXPECT_EQ(480 * kGB + 512, recovery.startingOffset);
    EXPECT_EQ(20 * kGB, recovery.length);
    // raw must be the entry's own 144 bytes. After the 48-byte header and two earlier entries it
    // starts at 48 + 2 * 144 = 336.
    EXPECT_EQ(0, memcmp(recovery.raw, m.data() + 48 + 2 * 144, 144));
    const PartitionEntry& windowsRecovery = gpt.entries[1];
    EXPECT_EQ(kPartitionStyleGpt, windowsRecovery.style);
    EXPECT_EQ(0, memcmp(kGptRecoveryType, windowsRecovery.gptType, 16));
    EXPECT_EQ(0x8000000000000001ull, windowsRecovery.gptAttributes);
    EXPECT_EQ(0, windowsRecovery.mbrType);  // the GUID's first byte is not a type byte
}

// The buffer is 192 bytes plus 144 per entry: 0 gives 192, 1 gives 336, and 127 gives 192 + 18288
// = 18480. The codes 122 and 234 ask for another try with a larger buffer, while 50 and 0 end the
// attempts.
TEST(RecoveryLayout, BufferGrowsWhileTheDriverAsksForMore) {
    EXPECT_EQ(192u, DriveLayoutBufferBytes(0));
    EXPECT_EQ(336u, DriveLayoutBufferBytes(1));
    EXPECT_EQ(192u + 144u * 127u, DriveLayoutBufferBytes(127));
    EXPECT_TRUE(DriveLayoutWantsMore(122));
    EXPECT_TRUE(DriveLayoutWantsMore(234));
    EXPECT_FALSE(DriveLayoutWantsMore(50));  // not supported: Wine's answer, the drive is skipped
    EXPECT_FALSE(DriveLayoutWantsMore(0));
}

// Tokens are split on ';' or ',' with leading blanks skipped, and their digits are read as
// hexadecimal in either case, with or without a 0x or 0X prefix. A token is dropped when its value
// is 0, 0xFF or above a byte, or when it has no digits. At most 32 ids are kept.
TEST(RecoveryIds, ParsedFromTheSetting) {
    struct Case {
        const wchar_t* text;
        std::vector<uint8_t> ids;
    };
    std::wstring many;
    std::vector<uint8_t> first32;
    // Builds "0x1;0x2;...;0x33;" by writing the decimal i after 0x, so each token is read as
    // hexadecimal. The expected byte parses the same digits in base 16: i = 10 gives "0x10" and
    // 16, and i = 32 gives 0x32 = 50.
    for (int i = 1; i <= 33; ++i) {
        many += L"0x" + std::to_wstring(i) + L";";  // read as hexadecimal: 0x1 .. 0x33
        if (i <= 32) first32.push_back(static_cast<uint8_t>(std::stoi(std::to_wstring(i), nullptr, 16)));
    }
    const Case cases[] = {
        {L"0x12;0x1C;0x27", {0x12, 0x1C, 0x27}},
        {L"12,1c;0X27", {0x12, 0x1C, 0x27}},
        {L" 0x12 ; 27", {0x12, 0x27}},
        {L"0;ff;0x100;zz;;0x;fe", {0xFE}},  // 0, 255, beyond a byte and no digits are left out
        {L"0x27junk", {0x27}},             // reading stops at the first other character
        {L"", {}},
        {many.c_str(), first32},            // a 33rd id is left out
    };
    // Failures print the input as a quoted wide string so the case can be told apart.
    for (const Case& c : cases) EXPECT_EQ(c.ids, ParseRecoveryIds(c.text)) << testing::PrintToString(std::wstring(c.text));
}

// Names are split on ';' or ',' and upper-cased. LabelMarks counts how many of them occur in the
// upper-cased label, so "RestoreRecovery" holds both names and gives 2.
TEST(RecoveryNames, SplitUpperCasedWithoutEmptyTokens) {
    EXPECT_EQ((std::vector<std::wstring>{L"RESTORE", L"RECOVERY"}), SplitRecoveryNames(L"restore;Recovery"));
    // Empty tokens would be found in every label and mark every partition.
    EXPECT_EQ((std::vector<std::wstring>{L"OEM"}), SplitRecoveryNames(L";oem,,"));
    EXPECT_TRUE(SplitRecoveryNames(L"").empty());
    EXPECT_EQ(0, LabelMarks(L"Windows", SplitRecoveryNames(L"recovery;"), false));
    EXPECT_EQ(1, LabelMarks(L"my restore", SplitRecoveryNames(L"restore;recovery"), false));
    EXPECT_EQ(2, LabelMarks(L"RestoreRecovery", SplitRecoveryNames(L"restore;recovery"), false));
    EXPECT_EQ(0, LabelMarks(L"RECOVERY", SplitRecoveryNames(L"recovery"), true));  // a listed one is no mark
    // Upper-casing reaches beyond ASCII: accented Latin and full-width letters become capitals,
    // while the full-width digit stays as it is.
    EXPECT_EQ(L"ÀÉ１ＡＺ", RecoveryUpper(L"àé１ａｚ"));
}

// For an MBR type, marks count the ids compared without a match. 0x27 meets 0x12 and 0x1C first
// and gives 2, 0x12 matches at once and gives 0, and 0x83 meets all three and gives 3. NTFS 0x07
// and FAT32 0x0C get no marks although they match no id. The extended types 0x05, 0x0F and 0xCF
// and an entry of length 0 are skipped. With no ids, 0x27 is neither listed nor marked. GPT
// entries are listed by the recovery type GUID and get no marks here.
TEST(RecoveryVerdict, PartitionTypesAgainstTheIds) {
    const std::vector<uint8_t> defaults = {0x12, 0x1C, 0x27};
    struct Case {
        const char* what;
        layout_fixture::Partition partition;
        std::vector<uint8_t> ids;
        bool skipped, listed;
        int marks;
    };
    const Case cases[] = {
        {"0x27: listed after two ids that differ", Mbr(1, 0x27, 0, kGB), defaults, false, true, 2},
        {"0x12: listed at once", Mbr(1, 0x12, 0, kGB), defaults, false, true, 0},
        {"NTFS", Mbr(1, 0x07, 0, kGB), defaults, false, false, 0},
        {"FAT32 LBA", Mbr(1, 0x0C, 0, kGB), defaults, false, false, 0},
        {"Linux: one mark per id", Mbr(1, 0x83, 0, kGB), defaults, false, false, 3},
        {"extended", Mbr(0, 0x05, 0, kGB), defaults, true, false, 0},
        {"extended LBA", Mbr(0, 0x0F, 0, kGB), defaults, true, false, 0},
        {"extended 0xCF", Mbr(0, 0xCF, 0, kGB), defaults, true, false, 0},
        {"length 0", Mbr(1, 0x27, 0, 0), defaults, true, false, 0},
        {"0x27 without ids", Mbr(1, 0x27, 0, kGB), {}, false, false, 0},
        {"GPT recovery", layout_fixture::Gpt(2, layout_fixture::kGptRecovery, 0, kGB, 1), defaults, false, true, 0},
        {"GPT basic data", layout_fixture::Gpt(1, layout_fixture::kGptBasicData, 0, kGB, 0), defaults, false, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each partition is written as a one-entry layout of its own style and decoded, so the
        // verdict sees the entry exactly as DecodeDriveLayout fills it.
        const Bytes bytes = Layout(c.partition.style, {c.partition});
        DriveLayout layout;
        ASSERT_TRUE(DecodeDriveLayout(bytes.data(), bytes.size(), &layout));
        const PartitionVerdict v = JudgePartitionType(layout.entries.at(0), c.ids);
        EXPECT_EQ(c.skipped, v.skipped);
        EXPECT_EQ(c.listed, v.listed);
        EXPECT_EQ(c.marks, v.marks);
    }
    // The raw disk's single entry, of style 2, is listed even with an empty id list.
    const Bytes raw = layout_fixture::RawDisk();
    DriveLayout layout;
    ASSERT_TRUE(DecodeDriveLayout(raw.data(), raw.size(), &layout));
    EXPECT_TRUE(JudgePartitionType(layout.entries.at(0), {}).listed) << "any other style";
}

// Drives with recorded layouts and volumes; the others cannot be opened.
class RecordedDisks : public RecoveryMachine {
public:
    // Records every drive asked for, in call order, and answers only drives that have recorded
    // bytes. The rest fail as drives that cannot be opened.
    bool DriveLayoutBytes(int drive, std::vector<uint8_t>* bytes) override {
        asked.push_back(drive);
        auto at = layouts.find(drive);
        if (at == layouts.end()) return false;
        *bytes = at->second;
        return true;
    }
    // Records each volume read as (drive, partition number). It sets the recorded label if there
    // is one, always reports NTFS, and derives the sizes from the partition number.
    void ReadVolume(int drive, uint32_t number, RecoveryVolume* volume) override {
        read.push_back({drive, number});
        auto at = labels.find({drive, number});
        if (at != labels.end()) volume->label = at->second;
        volume->fileSystem = L"NTFS";
        // Total is number GiB and free is half of that, so partition 2 reports 2048 MB total and
        // 1024 MB used.
        SetVolumeSizes(uint64_t(number) << 30, uint64_t(number) << 29, volume);
    }
    std::map<int, Bytes> layouts;
    // Labels are keyed by (drive, partition number), and a volume without one keeps an empty
    // label.
    std::map<std::pair<int, uint32_t>, std::wstring> labels;
    std::vector<int> asked;
    std::vector<std::pair<int, uint32_t>> read;
};

// All 16 drives are asked in order, whether or not an earlier one answered. Drive 4's 20 bytes
// fall short of the 48-byte header and give no entries. Listed entries come out by drive, then by
// their place in the layout.
TEST(RecoveryScanOfDrives, ListsInDriveAndLayoutOrderAndCountsMarks) {
    RecordedDisks disks;
    disks.layouts[0] = layout_fixture::NotebookMbr();
    disks.layouts[1] = layout_fixture::DesktopGpt();
    disks.layouts[3] = layout_fixture::RawDisk();
    disks.layouts[4] = Cut(layout_fixture::NotebookMbr(), 20);  // an answer too short is skipped
    disks.labels[{0, 3}] = L"linux recovery";
    disks.labels[{0, 2}] = L"RECOVERY";
    const RecoveryScan scan = ScanRecoveryPartitions(disks, ParseRecoveryIds(L"0x12;0x1C;0x27"),
                                                     SplitRecoveryNames(L"Recovery;restore"));
    std::vector<int> all;
    for (int d = 0; d < 16; ++d) all.push_back(d);
    EXPECT_EQ(all, disks.asked);
    ASSERT_EQ(3u, scan.listed.size());
    EXPECT_EQ(0, scan.listed[0].drive);
    EXPECT_EQ(2u, scan.listed[0].entry.number);
    EXPECT_EQ(L"RECOVERY", scan.listed[0].volume.label);
    // For partition 2, 2 << 30 bytes is 2048 MB, and 2 << 29 bytes free leaves 1024 MB used.
    EXPECT_EQ(2048u, scan.listed[0].volume.totalMB);
    EXPECT_EQ(1024u, scan.listed[0].volume.usedMB);
    EXPECT_EQ(1, scan.listed[1].drive);
    EXPECT_EQ(2u, scan.listed[1].entry.number);
    EXPECT_EQ(3, scan.listed[2].drive);
    // 0x27: two ids compared first; 0x83: three ids; its label holds one name.
    EXPECT_EQ(2 + 3 + 1, scan.marks);
    // With marks counted, the clean result is 0, while both scans without marks below give 1.
    EXPECT_EQ(0, scan.CleanResult());
    // With names every entry that is not skipped has its volume read (not the extended one nor the
    // empty entry).
    EXPECT_EQ((std::vector<std::pair<int, uint32_t>>{{0, 1}, {0, 2}, {0, 3}, {1, 1}, {1, 2}, {3, 1}}), disks.read);
}

// The desktop GPT has one listed recovery entry and no marks. With no names to match labels
// against, only that entry's volume, partition 2, is read.
TEST(RecoveryScanOfDrives, WithoutNamesOnlyListedVolumesAreRead) {
    RecordedDisks disks;
    disks.layouts[0] = layout_fixture::DesktopGpt();
    const RecoveryScan scan = ScanRecoveryPartitions(disks, ParseRecoveryIds(L"0x12;0x1C;0x27"), {});
    ASSERT_EQ(1u, scan.listed.size());
    EXPECT_EQ(1, scan.CleanResult());
    EXPECT_EQ((std::vector<std::pair<int, uint32_t>>{{0, 2}}), disks.read);
}

// When no drive answers, the scan still asks all 16, lists nothing and gives a clean result of 1.
TEST(RecoveryScanOfDrives, NoAnswerFromAnyDrive) {
    RecordedDisks disks;
    const RecoveryScan scan = ScanRecoveryPartitions(disks, ParseRecoveryIds(L"0x12;0x1C;0x27"), SplitRecoveryNames(L"x"));
    EXPECT_TRUE(scan.listed.empty());
    EXPECT_EQ(1, scan.CleanResult());
    EXPECT_EQ(16u, disks.asked.size());
}

// The area state is 0 with nothing listed, 1 when something is listed and 3 when something is
// listed on Windows 10. Found follows the listed entries, and marks alone set it only when detail
// is on. The dialog mode is 2 whenever marks were counted and 0 otherwise, whatever the Windows 10
// and detail flags say.
TEST(RecoveryFaceRules, StateFoundAndDialogMode) {
    RecoveryPartition one;
    struct Case {
        const char* what;
        size_t listed;
        int marks;
        bool win10, detail;
        int state;
        bool found;
        int mode;
    };
    const Case cases[] = {
        {"nothing", 0, 0, false, false, 0, false, 0},
        {"nothing, detail", 0, 0, true, true, 0, false, 0},
        {"listed", 1, 0, false, false, 1, true, 0},
        {"listed on Windows 10", 2, 0, true, false, 3, true, 0},
        {"marks only", 0, 3, false, false, 0, false, 2},
        {"marks only, detail: found with a grey symbol", 0, 3, false, true, 0, true, 2},
        {"listed with marks (0x27 with the default ids)", 1, 2, false, true, 1, true, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RecoveryScan scan;
        // Only the number of listed entries matters to these rules, so copies of one default
        // partition fill the list.
        scan.listed.assign(c.listed, one);
        scan.marks = c.marks;
        const RecoveryFace face = DecideRecoveryFace(scan, c.win10, c.detail);
        EXPECT_EQ(c.state, face.areaState);
        EXPECT_EQ(c.found, face.found);
        EXPECT_EQ(c.mode, RecoveryDialogMode(scan));
    }
}

// For (26, 28) the expected values are 24, 6 and five y values stepping down by 5 from 21 to 1.
// For (39, 42) they are 37, 10 and steps of 8 from 31 to -1.
TEST(RecoveryFaceRules, Geometry) {
    const RecoveryGeometry g = MakeRecoveryGeometry(26, 28);
    EXPECT_EQ(24, g.w);
    EXPECT_EQ(6, g.e);
    EXPECT_EQ(21, g.y[0]);
    EXPECT_EQ(1, g.y[4]);
    const RecoveryGeometry big = MakeRecoveryGeometry(39, 42);  // at 1.5
    EXPECT_EQ(37, big.w);
    EXPECT_EQ(10, big.e);
    EXPECT_EQ((std::vector<int>{31, 23, 15, 7, -1}), std::vector<int>(big.y, big.y + 5));
}

// Only one label is recorded, so drive 1's label line is empty, and both volumes show partition
// 2's 1024 / 2048 MB. The offset is shown in whole GB, so 480 GB plus 512 bytes prints as 480 GB.
// The Japanese text ends its lines with "\r\n" and starts with the Windows 10 line. With no
// partitions, only the Windows 10 line and a blank line remain.
TEST(RecoveryReportText, EnglishAndJapanese) {
    RecordedDisks disks;
    disks.layouts[0] = layout_fixture::NotebookMbr();
    disks.layouts[1] = layout_fixture::DesktopGpt();
    disks.labels[{0, 2}] = L"RECOVERY";
    const RecoveryScan scan = ScanRecoveryPartitions(disks, ParseRecoveryIds(L"0x27"), {});
    ASSERT_EQ(2u, scan.listed.size());
    EXPECT_EQ(L"0:  Drive0 : Partition2 (Offset：480 GB)\n"
              L"   File system：\tNTFS\n"
              L"   Volume label：\tRECOVERY\n"
              L"   Used：\t1024 MB / 2048 MB\n"
              L"   Partition type MBR [ID：0x27]\r\n"
              L"\n"
              L"1:  Drive1 : Partition2 (Offset：999 GB)\n"
              L"   File system：\tNTFS\n"
              L"   Volume label：\t\n"
              L"   Used：\t1024 MB / 2048 MB\n"
              L"\n",
              RecoveryReport(scan.listed, false, false));
    const std::wstring japanese = RecoveryReport(scan.listed, true, true);
    EXPECT_EQ(0u, japanese.find(L"Windows 10がインストールされています\r\n\r\n0:  ドライブ0 : パーティション2(開始オフセット：480 GB)\r\n"));
    EXPECT_NE(std::wstring::npos, japanese.find(L"   パーティション スタイル MBR [ID：0x27]\r\n\r\n1:  ドライブ1"));
    EXPECT_NE(std::wstring::npos, japanese.find(L"   使用容量：\t1024 MB / 2048 MB\r\n   パーティション スタイル GPT [Attr：0x8000000000000001]\r\n\r\n"));
    EXPECT_EQ(L"Windows 10 found\n\n", RecoveryReport({}, true, false));
}

// The second argument is the free space. (20 - 5) GB is 15,000,000,000 bytes, which divided by
// 1048576 and truncated gives 14305 MB used, and 20 GB gives 19073 MB total. Free above total
// gives 0 used rather than a wrapped value. A total of 2^64 - 1 bytes, about 2^44 MB, is held at
// 0xFFFFFFFF.
TEST(RecoveryReportText, VolumeSizes) {
    RecoveryVolume v;
    SetVolumeSizes(20 * kGB, 5 * kGB, &v);
    EXPECT_EQ(19073u, v.totalMB);
    EXPECT_EQ(14305u, v.usedMB);
    SetVolumeSizes(100, 200, &v);  // free beyond total
    EXPECT_EQ(0u, v.usedMB);
    SetVolumeSizes(~0ull, 0, &v);
    EXPECT_EQ(0xFFFFFFFFu, v.totalMB);
}

}  // namespace
