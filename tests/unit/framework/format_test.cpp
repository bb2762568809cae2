// CString formatting follows the Windows printf rules, and the string operations the programs use.
#include <gtest/gtest.h>

#include "fw/strings.h"

namespace {

TEST(Format, PrintsWhatWindowsPrints) {
    CString wide(L"wide");
    CStringA narrow("narrow");
    struct Case {
        const wchar_t* name;
        CString got;
        const wchar_t* want;
    };
    // Forwards its arguments to Format and returns the string, so every case is formatted when the
    // array is built. The CString and CStringA cases pass the objects themselves for %s and %hs.
    auto f = [](auto&&... args) {
        CString s;
        s.Format(args...);
        return s;
    };
    // %08x case: 0x411 << 16 is 0x04110000, and OR 0x4b0 gives 0x041104b0, printed as 8 digits
    // with the leading zero. In the %.1f case, 1.96 rounds up to 2.0.
    const Case cases[] = {
        {L"%s takes a wide string", f(L"[%s]", L"abc"), L"[abc]"},
        {L"%s takes a CString", f(L"[%s]", wide), L"[wide]"},
        {L"%hs takes a narrow string", f(L"[%hs]", "abc"), L"[abc]"},
        {L"%hs takes a CStringA", f(L"[%hs]", narrow), L"[narrow]"},
        {L"%I64d takes 64 bits", f(L"%I64d", static_cast<long long>(1234567890123LL)), L"1234567890123"},
        {L"%I64u of the largest value", f(L"%I64u", ~0ULL), L"18446744073709551615"},
        {L"%-10s pads on the right", f(L"[%-10s]", L"pad"), L"[pad       ]"},
        {L"%10s pads on the left", f(L"[%10s]", L"pad"), L"[       pad]"},
        {L"%02x", f(L"%02x", 10), L"0a"},
        {L"%02X", f(L"%02X", 0xAB), L"AB"},
        {L"%08x of a 32-bit value", f(L"%08x", 0x411u << 16 | 0x4b0u), L"041104b0"},
        {L"%d %u %c", f(L"%d %u %c", -5, 7u, L'x'), L"-5 7 x"},
        {L"%.1f", f(L"%.1f", 1.96), L"2.0"},
        {L"%%", f(L"100%%"), L"100%"},
        {L"several strings", f(L"%s%s%s", L"a\\", CString(L"module\\"), L"config.ini"), L"a\\module\\config.ini"},
        {L"Japanese text", f(L"%s x64", L"QZコンソール"), L"QZコンソール x64"},
    };
    // All cases run in one test, so the name streamed after a failure shows which case broke.
    for (const auto& c : cases) EXPECT_STREQ(c.want, c.got.GetString()) << c.name;
}

TEST(Format, LongOutputIsNotCut) {
    // 5000 copies of 'x'; with the two brackets the result must be 5002 characters long, so Format
    // has to grow past any fixed buffer.
    CString big(L'x', 5000);
    CString s;
    s.Format(L"<%s>", big);
    EXPECT_EQ(5002, s.GetLength());
}

TEST(Format, NarrowFormat) {
    CStringA s;
    s.Format("%s|%d|%I64d", "abc", 42, static_cast<long long>(-1));
    EXPECT_STREQ("abc|42|-1", s.GetString());
}

TEST(CStringOps, FindMidLeftRight) {
    CString s(L"abc,def,ghi");
    EXPECT_EQ(3, s.Find(L','));
    // The search starts at index 4, past the first comma at 3, so it finds the second comma at 7.
    EXPECT_EQ(7, s.Find(L',', 4));
    EXPECT_EQ(7, s.ReverseFind(L','));
    EXPECT_EQ(4, s.Find(L"def"));
    EXPECT_EQ(-1, s.Find(L"xyz"));
    EXPECT_STREQ(L"abc", s.Left(3).GetString());
    EXPECT_STREQ(L"ghi", s.Right(3).GetString());
    EXPECT_STREQ(L"def,ghi", s.Mid(4).GetString());
    EXPECT_STREQ(L"de", s.Mid(4, 2).GetString());
    // Out-of-range arguments are clamped: Mid past the end and Left(-1) give an empty string, and
    // Left(100) gives the whole string.
    EXPECT_STREQ(L"", s.Mid(40).GetString());
    EXPECT_STREQ(L"abc,def,ghi", s.Left(100).GetString());
    EXPECT_STREQ(L"", s.Left(-1).GetString());
}

TEST(CStringOps, ReplaceTrimCase) {
    CString s(L"a\nb\nc");
    // Returns the number of replacements, which is 2 for the 2 newlines.
    EXPECT_EQ(2, s.Replace(L"\n", L"\r\n"));
    EXPECT_STREQ(L"a\r\nb\r\nc", s.GetString());
    CString t(L"  padded \t");
    t.Trim();
    EXPECT_STREQ(L"padded", t.GetString());
    CString u(L"MiXed");
    u.MakeUpper();
    EXPECT_STREQ(L"MIXED", u.GetString());
    u.MakeLower();
    EXPECT_STREQ(L"mixed", u.GetString());
    EXPECT_EQ(0, CString(L"Windows").CompareNoCase(L"WINDOWS"));
    // Compare is case-sensitive, so the same letters in different case are unequal.
    EXPECT_NE(0, CString(L"Windows").Compare(L"WINDOWS"));
}

TEST(CStringOps, TokenizeSkipsRunsOfDelimiters) {
    // Runs of commas are skipped, so the first token is "a" and the second is "b c", since a space
    // is not a delimiter. Only the trailing comma is left after that, so the call returns an empty
    // string and sets pos to -1.
    CString s(L",,a,,b c,");
    int pos = 0;
    EXPECT_STREQ(L"a", s.Tokenize(L",", pos).GetString());
    EXPECT_STREQ(L"b c", s.Tokenize(L",", pos).GetString());
    EXPECT_STREQ(L"", s.Tokenize(L",", pos).GetString());
    EXPECT_EQ(-1, pos);
}

TEST(CStringOps, BufferAndConversion) {
    CString s;
    // Room for at least 10 characters; ReleaseBuffer with no length counts up to the terminating
    // zero, giving 5.
    wchar_t* p = s.GetBuffer(10);
    wcscpy(p, L"hello");
    s.ReleaseBuffer();
    EXPECT_EQ(5, s.GetLength());
    CStringA a(L"plain ASCII");
    EXPECT_STREQ("plain ASCII", a.GetString());
    CString back(a);
    EXPECT_STREQ(L"plain ASCII", back.GetString());
}

TEST(CStringOps, LanguageOfTheStringTables) {
    // Windows picks the table of the user-interface language.
    const bool japanese = PRIMARYLANGID(::GetUserDefaultUILanguage()) == LANG_JAPANESE;
    CString s;
    // String 217 exists in both language tables. A failed LoadString returns FALSE and empties s,
    // even though it held the loaded text before.
    EXPECT_TRUE(s.LoadString(217));
    EXPECT_STREQ(japanese ? L"バージョン %s" : L"Version %s", s.GetString());
    EXPECT_FALSE(s.LoadString(64999));
    EXPECT_TRUE(s.IsEmpty());
}

TEST(Collections, StringArrayAndList) {
    CStringArray a;
    a.Add(L"one");
    a.Add(L"two");
    // Inserting at 1 gives one, between, two; RemoveAt(0) leaves between, two.
    a.InsertAt(1, L"between");
    EXPECT_EQ(3, a.GetSize());
    EXPECT_STREQ(L"between", a[1].GetString());
    a.RemoveAt(0);
    EXPECT_STREQ(L"between", a.GetAt(0).GetString());
    a.RemoveAt(10);  // out of range: nothing happens
    EXPECT_EQ(2, a.GetSize());

    CList<int, int> list;
    for (int i = 1; i <= 4; ++i) list.AddTail(i);
    list.AddHead(0);
    int sum = 0;
    // GetNext returns the element at pos and advances pos, which becomes null after the tail:
    // 0+1+2+3+4 = 10.
    for (POSITION pos = list.GetHeadPosition(); pos;) sum += list.GetNext(pos);
    EXPECT_EQ(10, sum);
    POSITION three = list.Find(3);
    ASSERT_NE(nullptr, three);
    // Leaves 0, 1, 2, 4; RemoveHead then returns 0 and the tail is still 4.
    list.RemoveAt(three);
    EXPECT_EQ(4, list.GetCount());
    EXPECT_EQ(0, list.RemoveHead());
    EXPECT_EQ(4, list.GetTail());
}

}  // namespace
