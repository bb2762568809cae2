// The monitor colour test's rules: colours in order, the pattern cells, the help names and the
// inputs that step, browse and end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/monitor_rules.h"

namespace {

// Colours use the Windows COLORREF layout 0x00BBGGRR, so red is 0x0000FF and blue 0xFF0000.
const uint32_t kRed = 0x0000FF, kGreen = 0x00FF00, kBlue = 0xFF0000, kBlack = 0x000000, kGrey = 0x808080,
               kWhite = 0xFFFFFF;

TEST(MonitorRules, ColoursInTheOrderShown) {
    const uint32_t expected[] = {kRed, kGreen, kBlue, kBlack, kGrey, kWhite};
    ASSERT_EQ(6, kMonitorColourCount);
    // The index order red, green, blue, black, grey, white is the order the colour steps below
    // walk through as indices 0 to 5.
    for (int i = 0; i < kMonitorColourCount; ++i) EXPECT_EQ(expected[i], kMonitorColours[i]) << i;
}

// A cell drawn as text: '#' black, 'c' the colour under it, R G B the stripes' colours.
std::vector<std::string> Picture(const MonitorPatternCell& cell, uint32_t colour) {
    // Reads the cell row by row through At. When the chosen colour is itself black, black pixels
    // print as 'c' rather than '#'. Any pixel matching none of the known colours prints '?', so a
    // stray value shows up in the failing picture.
    std::vector<std::string> rows;
    for (int y = 0; y < cell.height; ++y) {
        std::string row;
        for (int x = 0; x < cell.width; ++x) {
            uint32_t p = cell.At(x, y);
            row += p == kBlack && colour != kBlack ? '#' : p == colour ? 'c' : p == kRed ? 'R' : p == kGreen ? 'G'
                   : p == kBlue ? 'B' : '?';
        }
        rows.push_back(row);
    }
    return rows;
}

TEST(MonitorRules, PatternCells) {
    // Patterns 0 to 7 are 8 × 8 cells mixing black with the chosen colour. Patterns 8 and 9 are
    // stripes 3 pixels wide and 8 rows high, and 10 and 11 are stripes 8 wide and 3 rows high, all
    // in fixed colours. Patterns 12 and 13 are plain.
    const std::vector<std::string> plain(8, "cccccccc");
    const struct {
        int pattern;
        std::vector<std::string> cell;
    } cases[] = {
        {0, plain},
        {1, {"#c#c#c#c", "c#c#c#c#", "#c#c#c#c", "c#c#c#c#", "#c#c#c#c", "c#c#c#c#", "#c#c#c#c", "c#c#c#c#"}},
        {2, {"########", "cccccccc", "########", "cccccccc", "########", "cccccccc", "########", "cccccccc"}},
        {3, {"#c#c#c#c", "#c#c#c#c", "#c#c#c#c", "#c#c#c#c", "#c#c#c#c", "#c#c#c#c", "#c#c#c#c", "#c#c#c#c"}},
        {4, {"##cc##cc", "##cc##cc", "cc##cc##", "cc##cc##", "##cc##cc", "##cc##cc", "cc##cc##", "cc##cc##"}},
        {5, {"########", "########", "cccccccc", "cccccccc", "########", "########", "cccccccc", "cccccccc"}},
        {6, {"##cc##cc", "##cc##cc", "##cc##cc", "##cc##cc", "##cc##cc", "##cc##cc", "##cc##cc", "##cc##cc"}},
        {7, {"#cccccc#", "c#cccc#c", "cc#cc#cc", "ccc##ccc", "ccc##ccc", "cc#cc#cc", "c#cccc#c",
             "#cccccc#"}},
        {8, {"RGB", "RGB", "RGB", "RGB", "RGB", "RGB", "RGB", "RGB"}},
        {9, {"RBG", "RBG", "RBG", "RBG", "RBG", "RBG", "RBG", "RBG"}},
        {10, {"RRRRRRRR", "GGGGGGGG", "BBBBBBBB"}},
        {11, {"RRRRRRRR", "BBBBBBBB", "GGGGGGGG"}},
        {12, plain},
        {13, plain},
        // Outside the table: the plain colour, nothing read past it.
        {14, plain},
        {-1, plain},
    };
    // Two chosen colours, so a cell that ignored the colour argument would fail for one of them.
    for (uint32_t colour : {kGrey, kWhite}) {
        for (const auto& c : cases) {
            MonitorPatternCell cell = MakeMonitorPatternCell(c.pattern, colour);
            EXPECT_EQ(c.cell, Picture(cell, colour)) << "pattern " << c.pattern << " colour " << colour;
        }
    }
    // Black under the patterns 1 to 7 is a black screen; the stripes keep their colours.
    for (int pattern = 0; pattern <= 7; ++pattern) {
        // With black chosen, the mixing patterns 0 to 7 must leave every pixel black.
        MonitorPatternCell cell = MakeMonitorPatternCell(pattern, kBlack);
        for (int i = 0; i < cell.width * cell.height; ++i) EXPECT_EQ(kBlack, cell.pixels[i]) << pattern;
    }
    // Pictured against white so the stripes, drawn in their own colours even over black, print as
    // R, G and B.
    EXPECT_EQ(std::vector<std::string>(8, "RGB"), Picture(MakeMonitorPatternCell(8, kBlack), kWhite));
}

TEST(MonitorRules, EveryPatternHasAName) {
    const std::wstring expected[] = {L"", L"[checkered pattern]", L"[Vertical border]", L"[Horizonal border]",
                                     L"[RGB]", L"[RBG]", L"[RGB]", L"[RBG]", L"", L"", L"", L"", L"", L""};
    // kMonitorPatternCount must match the fourteen expected names. Patterns 8 to 13 have an empty
    // name.
    for (int pattern = 0; pattern < kMonitorPatternCount; ++pattern)
        EXPECT_EQ(expected[pattern], MonitorPatternName(pattern)) << pattern;
    // Values beyond either end, down to the lowest int, give an empty name rather than reading
    // outside the table.
    for (int outside : {-1, 14, 1000, -2147483647 - 1}) EXPECT_EQ(std::wstring(), MonitorPatternName(outside)) << outside;
}

// One input and the state expected after it. The digit is only read for Digit inputs.
struct Step {
    MonitorInput input;
    int digit;
    int colour;   // afterwards
    int pattern;
    bool end;
};

void RunSteps(const char* name, const std::vector<Step>& steps, MonitorState start = {}) {
    // All steps act on one state in order, so each row's expectation depends on the rows before
    // it; n names the failing step.
    MonitorState s = start;
    int n = 0;
    for (const Step& step : steps) {
        MonitorReaction r = ApplyMonitorInput(s, step.input, step.digit);
        EXPECT_EQ(step.colour, s.colour) << name << " step " << n;
        EXPECT_EQ(step.pattern, s.pattern) << name << " step " << n;
        EXPECT_EQ(step.end, r.end) << name << " step " << n;
        ++n;
    }
}

TEST(MonitorRules, StepsBrowsesAndEnds) {
    using I = MonitorInput;
    // Click, Space, Enter and the auto-advance step through the six colours; the step after white
    // ends the test and leaves white shown.
    for (I next : {I::Click, I::Space, I::Enter, I::AutoAdvance}) {
        // The colour index rises by one per step. At 5 (white) the next step ends the test instead
        // of wrapping.
        RunSteps("six steps", {{next, 0, 1, 0, false},
                               {next, 0, 2, 0, false},
                               {next, 0, 3, 0, false},
                               {next, 0, 4, 0, false},
                               {next, 0, 5, 0, false},
                               {next, 0, 5, 0, true}});
    }
    // Left from 0 wraps to 5 and Right from 5 wraps to 0 without ending; only a forward step at
    // white ends.
    RunSteps("right wraps, click ends on white",
             {{I::Left, 0, 5, 0, false}, {I::Right, 0, 0, 0, false}, {I::Left, 0, 5, 0, false},
              {I::Click, 0, 5, 0, true}});
    // Up and Down work modulo 8: Down from 0 gives 7, Up from 13 gives (13 + 1) mod 8 = 6, and
    // Down from 10 gives 9 mod 8 = 1. Digit d selects pattern 7 + d, so 1 gives 8 and 6 gives 13.
    RunSteps("patterns wrap within 0 to 7",
             {{I::Down, 0, 0, 7, false}, {I::Up, 0, 0, 0, false}, {I::Up, 0, 0, 1, false},
              {I::Digit, 1, 0, 8, false}, {I::Digit, 6, 0, 13, false}, {I::Up, 0, 0, 6, false},
              {I::Digit, 3, 0, 10, false}, {I::Down, 0, 0, 1, false}});
    RunSteps("digits outside 1 to 6 change nothing", {{I::Digit, 0, 0, 0, false}, {I::Digit, 7, 0, 0, false}});
    RunSteps("patterns stay while colours step", {{I::Digit, 2, 0, 9, false}, {I::Space, 0, 1, 9, false}});
    RunSteps("esc ends at once", {{I::Right, 0, 1, 0, false}, {I::Escape, 0, 1, 0, true}});
    // Starts at white, where Right wraps to the first colour without ending.
    RunSteps("browsing never ends", {{I::Right, 0, 0, 0, false}}, MonitorState{5, 0});
}

TEST(MonitorRules, HelpAndTimersAfterEachInput) {
    using I = MonitorInput;
    const struct {
        I input;
        int digit;
        bool hideHelp, restartHelpTimer, repaint, stopAutoAdvance;
    } cases[] = {
        {I::Click, 0, true, true, true, false},   {I::Space, 0, true, true, true, false},
        {I::Enter, 0, true, true, true, false},   {I::Right, 0, true, true, true, false},
        {I::Left, 0, true, true, true, false},    {I::Up, 0, true, true, true, false},
        {I::Down, 0, true, true, true, false},
        // The keys 1 to 6 hide the help without bringing it back later.
        {I::Digit, 4, true, false, true, false},
        {I::AutoAdvance, 0, false, false, true, false},
    };
    for (const auto& c : cases) {
        // Each case starts at colour 2, where no single input reaches the end, so stopAutoAdvance
        // stays false for all of them.
        MonitorState s{2, 0};
        MonitorReaction r = ApplyMonitorInput(s, c.input, c.digit);
        // The row's index, from the element's address within the array.
        const int at = static_cast<int>(&c - cases);
        EXPECT_EQ(c.hideHelp, r.hideHelp) << at;
        EXPECT_EQ(c.restartHelpTimer, r.restartHelpTimer) << at;
        EXPECT_EQ(c.repaint, r.repaint) << at;
        EXPECT_EQ(c.stopAutoAdvance, r.stopAutoAdvance) << at;
    }
    // The end stops the auto-advance, whatever ended it.
    for (I last : {I::Click, I::Space, I::Enter, I::AutoAdvance, I::Escape}) {
        // Starting at white, each forward input ends the test, as Escape does anywhere. The digit
        // argument is left to its default here.
        MonitorState s{5, 0};
        EXPECT_TRUE(ApplyMonitorInput(s, last).stopAutoAdvance);
    }
}

}  // namespace
