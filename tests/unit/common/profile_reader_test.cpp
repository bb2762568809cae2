// The settings reader that fetches a section at a time answers every key as the profile functions
// answer it one key at a time: each case is asked of both on the same file.
#include <gtest/gtest.h>

#include <string>

#include "common/profile.h"
#include "testkit/tempdir.h"

namespace {

const wchar_t kSettings[] =
    L"; a comment line\r\n"
    L"[common]\r\n"
    L"caption=Hardware diagnostics\r\n"
    L"  spaced key  =   spaced value   \r\n"
    L"empty=\r\n"
    L"quoted=\"in quotes\"\r\n"
    L"single='in single quotes'\r\n"
    L"half=\"only the first\r\n"
    L"inner=a \"b\" c\r\n"
    L"one=\"\r\n"
    L"two=\"\"\r\n"
    L"equals=a=b=c\r\n"
    L"no value line\r\n"
    L"Twice=first\r\n"
    L"twice=second\r\n"
    L"RECOVERY_PARTITION_NAME =Recovery\r\n"
    L"; commented=1\r\n"
    L"number=42\r\n"
    L"negative=-17\r\n"
    L"plus=+8\r\n"
    L"blank number=   12 apples\r\n"
    L"hex=0x10\r\n"
    L"upper hex=0X1f\r\n"
    L"binary=0b101\r\n"
    L"negative hex=-0x10\r\n"
    L"word=yes\r\n"
    L"quoted number=\"5\"\r\n"
    L"huge=99999999999\r\n"
    L"long digits=000000000000000000000000000000000007\r\n"
    L"japanese=ハードウェア診断\r\n"
    L"\r\n"
    L"[Log]\r\n"
    L"add1=管理番号\r\n"
    L"[COMMON]\r\n"
    L"caption=a second section of the same name\r\n"
    L"only here=1\r\n"
    L"[empty section]\r\n";

struct StringCase {
    const wchar_t* section;
    const wchar_t* key;
    const wchar_t* def;
    DWORD maxChars;
};

const StringCase kStringCases[] = {
    {L"common", L"caption", L"", 2014},
    {L"COMMON", L"CAPTION", L"", 2014},     // names without regard to case
    {L" common ", L" caption ", L"", 2014},  // names trimmed
    {L"common", L"spaced key", L"", 2014},
    {L"common", L"empty", L"default", 2014},  // present but empty: not the default
    {L"common", L"quoted", L"", 2014},
    {L"common", L"single", L"", 2014},
    {L"common", L"half", L"", 2014},
    {L"common", L"inner", L"", 2014},
    {L"common", L"one", L"", 2014},
    {L"common", L"two", L"", 2014},
    {L"common", L"equals", L"", 2014},
    {L"common", L"no value line", L"default", 2014},
    {L"common", L"twice", L"", 2014},  // the first of equal names
    {L"common", L"RECOVERY_PARTITION_NAME ", L"", 511},
    {L"common", L"; commented", L"default", 2014},
    {L"common", L"missing", L"default", 2014},
    {L"common", L"missing", L"default with blanks   ", 2014},
    {L"common", L"missing", L"   ", 2014},
    {L"common", L"missing", L"", 2014},
    {L"common", L"missing", L"\"quoted default\"", 2014},
    {L"common", L"missing", L"a long default", 4},  // cut to what fits
    {L"common", L"caption", L"", 8},
    {L"common", L"quoted", L"", 8},  // the cut keeps the opening quote off and the text cut
    {L"common", L"quoted", L"", 9},  // the whole rest fits but its quote does not
    {L"common", L"quoted", L"", 10},
    {L"common", L"quoted", L"", 1},
    {L"common", L"japanese", L"", 2014},
    {L"common", L"only here", L"default", 2014},  // only the first section of a name is read
    {L"log", L"add1", L"", 2014},
    {L"empty section", L"anything", L"default", 2014},
    {L"no such section", L"caption", L"default", 2014},
};

const struct {
    const wchar_t* key;
    int def;
} kIntCases[] = {
    {L"number", 0},     {L"negative", 5}, {L"plus", 0},          {L"blank number", 0}, {L"hex", 3},
    {L"word", 9},       {L"empty", 7},    {L"quoted number", 0}, {L"huge", 0},         {L"long digits", 0},
    {L"upper hex", 2}, {L"binary", 0}, {L"negative hex", 0}, {L"missing", -4},   {L"no value line", 11}, {L"caption", 1},
};

TEST(ProfileReader, AnswersAsTheProfileFunctions) {
    testkit::TempDir dir(L"profile");
    const CString file = dir.Write(L"settings.ini", std::wstring(kSettings));
    ProfileReader reader(file);
    for (const StringCase& c : kStringCases) {
        const CString expected = ReadProfileString(file, c.section, c.key, c.def, c.maxChars);
        EXPECT_STREQ(expected, reader.String(c.section, c.key, c.def, c.maxChars))
            << CStringA(c.section).GetString() << " / " << CStringA(c.key).GetString() << " / " << c.maxChars;
    }
    for (const auto& c : kIntCases) {
        EXPECT_EQ(ReadProfileInt(file, L"common", c.key, c.def), reader.Int(L"common", c.key, c.def))
            << CStringA(c.key).GetString();
    }
}

TEST(ProfileReader, MissingFileGivesTheDefaults) {
    testkit::TempDir dir(L"profile");
    const CString missing = dir.path + L"none.ini";
    ProfileReader reader(missing);
    for (const StringCase& c : kStringCases)
        EXPECT_STREQ(ReadProfileString(missing, c.section, c.key, c.def, c.maxChars),
                     reader.String(c.section, c.key, c.def, c.maxChars));
    EXPECT_EQ(ReadProfileInt(missing, L"common", L"number", 6), reader.Int(L"common", L"number", 6));
}

// Sections longer than the first fetch holds, and longer than any fetch holds, are still answered
// whole.
TEST(ProfileReader, LongSectionsReadEveryKey) {
    for (int keys : {500, 3000}) {
        std::wstring text = L"[big]\r\n";
        for (int i = 0; i < keys; ++i)
            text += L"key" + std::to_wstring(i) + L"=value number " + std::to_wstring(i) + L"\r\n";
        testkit::TempDir dir(L"profile");
        const CString file = dir.Write(L"big.ini", text);
        ProfileReader reader(file);
        for (int i : {0, keys / 2, keys - 1}) {
            const std::wstring key = L"key" + std::to_wstring(i);
            const CString expected = L"value number " + CString(std::to_wstring(i));
            EXPECT_STREQ(expected, ReadProfileString(file, L"big", key.c_str(), L"")) << keys;
            EXPECT_STREQ(expected, reader.String(L"big", key.c_str(), L"")) << keys;
        }
    }
}

// The section is fetched once: a change to the file after it is not seen, a section asked for
// the first time after the change is.
TEST(ProfileReader, EachSectionIsFetchedOnce) {
    testkit::TempDir dir(L"profile");
    const CString file = dir.Write(L"settings.ini", std::wstring(L"[a]\r\nx=1\r\n[b]\r\ny=1\r\n"));
    ProfileReader reader(file);
    EXPECT_EQ(1, reader.Int(L"a", L"x", 0));
    ASSERT_TRUE(::WritePrivateProfileStringW(L"a", L"x", L"2", file));
    ASSERT_TRUE(::WritePrivateProfileStringW(L"b", L"y", L"2", file));
    EXPECT_EQ(1, reader.Int(L"a", L"x", 0));
    EXPECT_EQ(1, reader.Int(L"A", L"x", 0));
    EXPECT_EQ(2, reader.Int(L"b", L"y", 0));
}

}  // namespace
