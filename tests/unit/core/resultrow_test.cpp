// Result rows as the result list and the report show them.
#include <gtest/gtest.h>

#include <string>

#include "core/resultrow.h"

namespace {

TEST(ResultRow, SplitAtTheFirstTwoCommas) {
    const struct {
        const wchar_t *row, *caption, *word, *type;
    } cases[] = {
        {L"HDD,Pass, tHDD", L"HDD", L"Pass", L"tHDD"},
        // A caption's own comma is already U+FF0C in the row.
        {L"Fan\xFF0C rear,Fail, tDevice", L"Fan\xFF0C rear", L"Fail", L"tDevice"},
        {L"Missing,Break, tEXT, custom", L"Missing", L"Break", L"tEXT, custom"},
        {L"Tool,Pass, a,b,,c", L"Tool", L"Pass", L"a,b,,c"},
        {L",-, tNet", L"", L"-", L"tNet"},
        {L"A,,tX", L"A", L"", L"tX"},
        {L"A,Pass,tX", L"A", L"Pass", L"tX"},
        {L"A,Pass,  two", L"A", L"Pass", L" two"},
        {L"A,Pass,", L"A", L"Pass", L""},
        {L"Keyboard,Pass", L"Keyboard", L"Pass", L""},
        {L"Only", L"Only", L"", L""},
        {L"", L"", L"", L""},
    };
    for (const auto& c : cases) {
        ResultRowParts p = SplitResultRow(c.row);
        std::string shown(c.row, c.row + wcslen(c.row));
        EXPECT_EQ(c.caption, p.caption) << shown;
        EXPECT_EQ(c.word, p.word) << shown;
        EXPECT_EQ(c.type, p.type) << shown;
    }
}

TEST(ResultRow, ListCellsShowNoControlCharacters) {
    const struct {
        const wchar_t *text, *shown;
    } cases[] = {
        {L"\t4 Cores 8 Threads  1 Sockets\n", L" 4 Cores 8 Threads  1 Sockets "},
        {L"a\r\nb", L"a  b"},
        {L"\x01\x1F\x7F\x85\x9F", L"     "},
        {L"\xA0\x3042 \xFF0C", L"\xA0\x3042 \xFF0C"},
        {L"", L""},
    };
    for (const auto& c : cases) EXPECT_EQ(c.shown, ListCellText(c.text));
    // An embedded NUL is a control character too, and the length stays.
    std::wstring nul(L"a\0b", 3);
    EXPECT_EQ(std::wstring(L"a b"), ListCellText(nul));
}

}  // namespace
