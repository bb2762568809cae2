// The padlock's state, words and message from recorded WMI answers, and its drawing geometry.
#include <gtest/gtest.h>

#include "core/padlock_rules.h"

namespace {

// Sets reached to true so DecidePadlock takes the objects into account; a default TpmAnswers{}
// stays unreached, which is how the cases stand for WMI that could not be reached.
TpmAnswers Tpm(std::vector<TpmObjectAnswer> objects) {
    TpmAnswers a;
    a.reached = true;
    a.objects = std::move(objects);
    return a;
}
// Builds reached BitLocker answers the same way; each volume is a drive letter and a protection
// status number, such as 0 off, 1 protected or 2 locked.
BitLockerAnswers Volumes(std::vector<EncryptableVolumeAnswer> volumes) {
    BitLockerAnswers a;
    a.reached = true;
    a.volumes = std::move(volumes);
    return a;
}

// All four properties are true; the cases show this object gives TPM result 3 and the word
// Enabled.
const TpmObjectAnswer kActiveEnabled{true, true, true, true};

// Each case checks DecideTpm's result, DecidePadlock's lock state, one letter and one protection
// entry per answered volume, and the English message.
TEST(PadlockRules, StateAndMessageFromRecordedAnswers) {
    struct Case {
        const char* what;
        TpmAnswers tpm;
        BitLockerAnswers bitLocker;
        int lockState;
        int tpmResult;
        const wchar_t* message;
    };
    // Worked examples: statuses 2 then 1 give lock state 3, with lines in answer order; a status-0
    // volume is counted but gets no message line.
    const Case cases[] = {
        {"TPM enabled, no protected volume", Tpm({kActiveEnabled}), Volumes({{L"C:", 0}}), 1, 3, L"\nTPM  Enabled\n"},
        {"one protected, one off", Tpm({kActiveEnabled}), Volumes({{L"C:", 1}, {L"D:", 0}}), 2, 3,
         L"C:          Protected \n\nTPM  Enabled\n"},
        {"locked wins over protected", Tpm({kActiveEnabled}), Volumes({{L"D:", 2}, {L"C:", 1}}), 3, 3,
         L"D:          Unknown (Volume locked)\nC:          Protected \n\nTPM  Enabled\n"},
        {"WMI unreachable for both (what Wine answers)", TpmAnswers{}, BitLockerAnswers{}, 0, 0, L"\nTPM  WMI error\n"},
        {"no TPM object", Tpm({}), Volumes({}), 0, 0, L"\nTPM  WMI error\n"},
        {"a TPM object whose properties cannot be read", Tpm({TpmObjectAnswer{}}), Volumes({}), 0, 0,
         L"\nTPM  Not found\n"},
        {"activated only", Tpm({{true, true, false, false}}), BitLockerAnswers{}, 1, 1, L"\nTPM  Activated\n"},
        {"not activated", Tpm({{true, false, false, false}}), BitLockerAnswers{}, 1, 2, L"\nTPM  Not Active\n"},
        {"the last property decides", Tpm({{true, true, true, false}}), BitLockerAnswers{}, 1, 4, L"\nTPM  Disabled\n"},
        {"the last object decides", Tpm({kActiveEnabled, TpmObjectAnswer{}}), BitLockerAnswers{}, 1, 3,
         L"\nTPM  Not found\n"},
        {"no TPM but a protected volume without a letter", TpmAnswers{}, Volumes({{L"", 1}}), 2, 0,
         L"            Protected \n\nTPM  WMI error\n"},
    };
    // SCOPED_TRACE names the case in any failure below.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.tpmResult, DecideTpm(c.tpm).result);
        const PadlockState s = DecidePadlock(c.tpm, c.bitLocker);
        EXPECT_EQ(c.lockState, s.lockState);
        // Every answered volume gets a letter slot, even an empty letter or status 0, so the two
        // lists stay parallel.
        EXPECT_EQ(c.bitLocker.volumes.size(), s.driveLetters.size());
        EXPECT_EQ(s.driveLetters.size(), s.protection.size());
        EXPECT_EQ(c.message, PadlockMessage(s, false));
    }
}

TEST(PadlockRules, JapaneseWords) {
    // Status 7 is checked here only in Japanese, to test the padding of its eight-character text.
    PadlockState s = DecidePadlock(Tpm({kActiveEnabled}), Volumes({{L"C:", 1}, {L"E:", 7}}));
    // "%-10s" counts characters: three need seven blanks, eight need two.
    EXPECT_EQ(L"C:          暗号化" + std::wstring(7, L' ') + L"\nE:          不明 (ロック)" + std::wstring(2, L' ') +
                  L"\n\nTPM  有効\n",
              PadlockMessage(s, true));
    // The caption depends only on the language flag.
    EXPECT_EQ(L"BitLocker情報", PadlockCaption(true));
    EXPECT_EQ(L"BitLocker Information", PadlockCaption(false));
    const std::pair<TpmWord, const wchar_t*> words[] = {{kTpmActivated, L"動作中"}, {kTpmNotActivated, L"非動作中"},
                                                        {kTpmDisabled, L"無効"}, {kTpmNotFound, L"見つかりません"},
                                                        {kTpmWmiError, L"状態を取得出来ません"}};
    // Each TPM word is looked up on its own, apart from any state.
    for (const auto& w : words) EXPECT_EQ(w.second, TpmWordText(w.first, true));
}

TEST(PadlockRules, GeometryTruncatesEachProduct) {
    // A 26 x 28 box at scale 1.0 gives w 24 and h 27; the keyhole is three x,y points.
    const PadlockGeometry g = MakePadlockGeometry(26, 28, 1.0, 1.0);
    EXPECT_EQ(24, g.w);
    EXPECT_EQ(27, g.h);
    EXPECT_EQ((std::vector<int>{12, 18, 9, 22, 15, 22}),
              (std::vector<int>{g.keyhole[0][0], g.keyhole[0][1], g.keyhole[1][0], g.keyhole[1][1], g.keyhole[2][0],
                                g.keyhole[2][1]}));
    EXPECT_EQ(3, g.shackle.x);
    EXPECT_EQ(18, g.shackle.width);
    EXPECT_EQ(21, g.shackle.height);
    EXPECT_EQ(10, g.body.y);
    EXPECT_EQ(7, g.openCut.y);
    EXPECT_EQ(12, g.openCut.width);
    // At 1.5 (a 39 x 42 box): 3 x 1.5 = 4.5 counts as 4, 9 x 1.5 = 13.5 as 13.
    const PadlockGeometry s = MakePadlockGeometry(39, 42, 1.5, 1.5);
    EXPECT_EQ(37, s.w);
    EXPECT_EQ(41, s.h);
    EXPECT_EQ((std::vector<int>{18, 27, 14, 33, 22, 33}),
              (std::vector<int>{s.keyhole[0][0], s.keyhole[0][1], s.keyhole[1][0], s.keyhole[1][1], s.keyhole[2][0],
                                s.keyhole[2][1]}));
    // The shackle width is w less 6 x scale, truncated: 24 - 6 = 18 at 1.0 and 37 - 9 = 28 at 1.5.
    EXPECT_EQ(37 - 9, s.shackle.width);
    EXPECT_EQ(41 - 21, s.shackleHole.height);
}

// The colours are compared as whole 24-bit numbers, so any change of channel order fails here.
TEST(PadlockRules, Colours) {
    EXPECT_EQ(0xB2B2B2u, PadlockColors[0]);
    EXPECT_EQ(0xFFFFFFu, PadlockColors[1]);
    EXPECT_EQ(0x00A050u, PadlockColors[2]);
    EXPECT_EQ(0xFAFA00u, PadlockColors[3]);
}

}  // namespace
