// The result list paints its Japanese labels in the same font on every run of the launcher, and
// never as boxes. Runs in English and, through its own test entry, under LC_ALL=ja_JP.UTF-8.
#include <gtest/gtest.h>

#include "e2e/e2e_util.h"

namespace {

using e2e::Picture;
using e2e::Program;
using e2e::ShipFolder;

const DWORD kWaitMs = 60000;
// Two labels of four Japanese characters: drawn as boxes they would look alike.
const wchar_t kFirst[] = L"記憶装置";
const wchar_t kSecond[] = L"画面表示";

struct ListLook {
    int rowHeight = 0;
    Picture first;
    Picture second;
};

// A label once the list has painted it: mostly the list's white, with the text's dark ink on it.
bool LabelPainted(const Picture& label) {
    int white = 0, ink = 0;
    for (uint32_t p : label.pixels) {
        white += p == 0xFFFFFF ? 1 : 0;
        ink += ((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF) < 3 * 0x60 ? 1 : 0;
    }
    return !label.pixels.empty() && white * 2 > static_cast<int>(label.pixels.size()) && ink >= 10;
}

// Runs the script to its result screen and takes the two labels as the list paints them.
void RunToResultList(ShipFolder& folder, ListLook& look) {
    Program p;
    ASSERT_TRUE(p.Start(folder.Path(L"halvorn.exe"), L"/scr:0", folder.Path()));
    HWND main = p.WaitWindow(L"QZコンソール", kWaitMs);
    ASSERT_NE(nullptr, main);
    HWND list = nullptr;
    int first = -1, second = -1;
    ASSERT_TRUE(e2e::WaitUntil(
        [&] {
            list = ::GetDlgItem(main, 1004);
            if (!::IsWindowVisible(list)) return false;
            first = e2e::FindListRow(list, kFirst);
            second = e2e::FindListRow(list, kSecond);
            return first >= 0 && second >= 0;
        },
        kWaitMs))
        << "no result list with both items";

    RECT rect = e2e::ListLabelRect(list, first);
    look.rowHeight = rect.bottom - rect.top;
    look.first = e2e::CaptureWhen(rect, LabelPainted, kWaitMs);
    look.second = e2e::CaptureWhen(e2e::ListLabelRect(list, second), LabelPainted, kWaitMs);
    EXPECT_TRUE(LabelPainted(look.first)) << testing::PrintToString(look.first);
    EXPECT_TRUE(LabelPainted(look.second)) << testing::PrintToString(look.second);
    e2e::PressCloseButton(main);
    EXPECT_TRUE(p.WaitExit(kWaitMs));
}

// Wine writes its fonts again when a program starts under another code page than the one before;
// the first run may be that program, the second runs in what it left.
TEST(ResultListFont, JapaneseLabelsLookTheSameOnTheSecondRun) {
    ShipFolder folder;
    folder.Copy(L"halvorn.exe");
    folder.WriteIni(L"config.ini", L"[script64]\r\nexec1=internal\r\n[log]\r\nlog_format=txt\r\n");
    folder.WriteIni(L"scr640.ini", std::wstring(L"[COMMON]\r\nautorun=1\r\nautolog=1\r\nlogfile=fonts\r\n") +
                                       L"[ITEM00]\r\ncaption=" + kFirst +
                                       L"\r\nselect=1\r\nmodule=no_such.exe\r\ntype=tCPU\r\n"
                                       L"[ITEM01]\r\ncaption=" + kSecond +
                                       L"\r\nselect=1\r\nmodule=no_such.exe\r\ntype=tCPU\r\n");
    ListLook runs[2];
    for (ListLook& look : runs) {
        ASSERT_NO_FATAL_FAILURE(RunToResultList(folder, look));
        ASSERT_GT(look.rowHeight, 0);
        ASSERT_GT(look.first.Ink(), 0) << "the label was not painted";
        EXPECT_NE(look.first, look.second) << "two different labels look alike: boxes in place of glyphs";
    }
    EXPECT_EQ(runs[0].rowHeight, runs[1].rowHeight) << "the list's font changed size";
    EXPECT_EQ(runs[0].first, runs[1].first) << "the label is painted otherwise on the second run";
}

}  // namespace
