// The saved report's bytes: the ANSI code page, CR LF, and the code page's default character for
// what it does not hold. Runs in English (code page 1252) and in Japanese (932).
#include <gtest/gtest.h>

#include <string>

#include "sysinfo/ui/systeminformation.h"
#include "testkit/tempdir.h"

namespace {

TEST(SavedReportLanguage, CharactersOutsideTheCodePageBecomeTheDefaultCharacter) {
    // é and ó are in 1252, not in 932; Ł and ź in neither (look-alikes L and z exist); 日本 and Ω in
    // 932 only; € in 1252 only.
    const CString text = L"Owner\tCaf\u00E9 \u0141\u00F3d\u017A\n\u65E5\u672C \u03A9 \u20AC\n";
    std::string expected;
    switch (::GetACP()) {
        case 1252:
            expected = "Owner\tCaf\xE9 ?\xF3" "d?\r\n?? ? \x80\r\n";
            break;
        case 932:
            expected = "Owner\tCaf? ??d?\r\n\x93\xFA\x96\x7B \x83\xB6 ?\r\n";
            break;
        default:
            GTEST_SKIP() << "code page " << ::GetACP();
    }
    CPINFO info{};
    ASSERT_TRUE(::GetCPInfo(CP_ACP, &info));
    ASSERT_EQ('?', info.DefaultChar[0]);

    testkit::TempDir dir(L"sysinfo code page");
    ASSERT_TRUE(SaveSystemInfoText(dir.path + L"report.txt", text));
    EXPECT_EQ(expected, dir.Read(L"report.txt"));
}

TEST(SavedReport, ReplacesALongerFileAndReportsAFileThatCannotBeWritten) {
    testkit::TempDir dir(L"sysinfo replace");
    dir.WriteBytes(L"report.txt", std::string(5000, 'x'));
    ASSERT_TRUE(SaveSystemInfoText(dir.path + L"report.txt", L"a\nb\n"));
    EXPECT_EQ("a\r\nb\r\n", dir.Read(L"report.txt"));
    ASSERT_TRUE(SaveSystemInfoText(dir.path + L"report.txt", L""));
    EXPECT_EQ("", dir.Read(L"report.txt"));
    EXPECT_FALSE(SaveSystemInfoText(dir.path + L"no such folder\\report.txt", L"a\n"));
}

}  // namespace
