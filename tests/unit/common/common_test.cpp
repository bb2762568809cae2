// The routines that the suite's programs share.
#include <gtest/gtest.h>

#include <shlwapi.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "fw/afx.h"
#include "common/appdir.h"
#include "common/debuglog.h"
#include "common/dpiscale.h"
#include "common/safename.h"
#include "common/split.h"
#include "common/system.h"
#include "testkit/clipboard.h"
#include "testkit/tempdir.h"

namespace {

// Each case gives a name, an extension, and the expected result. Reserved characters map
// one-for-one to other characters, so the length stays the same. Tab, CR and LF become
// underscores. A device name gets a leading underscore even in lower case, with a dot suffix or
// with trailing blanks. A 255-character name with the extension "csv" is cut to 251, because 251 +
// 1 for the dot + 3 is 255. Without an extension it keeps all 255.
TEST(MakeSafeFileName, ReplacesReservedAndControlCharacters) {
    struct Case {
        CString in;
        const wchar_t* ext;
        CString out;
    };
    const Case cases[] = {
        {L"a:b/c?", L"", L"a\xFF1A" L"b\xFF0F" L"c\xFF1F"},
        {L"x\\y", L"", L"x\xFFE5y"},
        {L"*\"<>|", L"", L"\xFF0A\x201D\xFF1C\xFF1E\xFF5C"},
        {L"Model\tX\r\n", L"", L"Model_X__"},
        {L"plain name 01", L"", L"plain name 01"},
        {L"", L"", L""},
        {L"AUX", L"csv", L"_AUX"},
        {L"con.log", L"", L"_con.log"},
        {L"lpt1 . ", L"txt", L"_lpt1 . "},
        {CString(L'a', 255), L"csv", CString(L'a', 251)},
        {CString(L'a', 255), L"", CString(L'a', 255)},
    };
    for (const auto& c : cases) {
        CString s(c.in);
        // An empty extension selects the one-argument overload, so both overloads are checked
        // against the same table.
        if (*c.ext)
            MakeSafeFileName(s, c.ext);
        else
            MakeSafeFileName(s);
        EXPECT_STREQ(c.out.GetString(), s.GetString()) << "input: " << CStringA(c.in).GetString();
    }
}

// The names made safe are real files in a folder: a device name and a name of 255 characters
// with the report's extension both give a file that holds what was written to it.
TEST(MakeSafeFileName, NamesAreFilesInTheFolder) {
    wchar_t tmp[MAX_PATH];
    ::GetTempPathW(MAX_PATH, tmp);
    CString dir;
    // The process id in the folder name keeps two runs of the suite from sharing or deleting each
    // other's folder.
    dir.Format(L"%ssafe_%lu\\", tmp, ::GetCurrentProcessId());
    ::CreateDirectoryW(dir, nullptr);
    // The names cover lower and mixed case, a trailing blank, and a name of 300 characters that
    // the function has to cut so that it fits together with ".csv".
    const CString names[] = {L"AUX", L"nul", L"COM1", L"Lpt9 ", CString(L'n', 255), CString(L'n', 300)};
    for (const CString& raw : names) {
        CString name = raw;
        MakeSafeFileName(name, L"csv");
        const CString path = dir + name + L".csv";
        // CREATE_NEW fails when the path already exists. If a device name were left unchanged, the
        // write would go to the device rather than to a new file in the folder.
        HANDLE h = ::CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
        ASSERT_NE(INVALID_HANDLE_VALUE, h) << CStringA(name).GetString() << " error " << ::GetLastError();
        DWORD done = 0;
        EXPECT_TRUE(::WriteFile(h, "12345", 5, &done, nullptr));
        ::CloseHandle(h);
        WIN32_FIND_DATAW fd;
        HANDLE f = ::FindFirstFileW(path, &fd);
        ASSERT_NE(INVALID_HANDLE_VALUE, f) << CStringA(name).GetString();
        ::FindClose(f);
        // FindFirstFileW returns the name as stored. Equality shows that the file system neither
        // trimmed nor remapped the made-safe name.
        EXPECT_STREQ((name + L".csv").GetString(), fd.cFileName);
        // The five bytes read back as the file size prove that the data reached a real file and
        // not a device such as NUL.
        EXPECT_EQ(5u, fd.nFileSizeLow);
        // Every file is deleted inside the loop, because RemoveDirectoryW below only succeeds on
        // an empty folder.
        EXPECT_TRUE(::DeleteFileW(path));
    }
    EXPECT_TRUE(::RemoveDirectoryW(dir));
}

// SplitString appends after whatever the array already holds and returns only the count it added.
// The "kept" entry checks that nothing is cleared. Blanks around tokens are trimmed. Each
// character of the delimiter string splits on its own.
TEST(SplitString, TokensAreTrimmedAndCounted) {
    struct Case {
        const wchar_t* text;
        const wchar_t* delimiters;
        std::vector<std::wstring> tokens;
    };
    const Case cases[] = {
        {L"  , ,", L",", {L"", L""}},
        {L",,,", L",", {}},
        {L"a, b ,c", L",", {L"a", L"b", L"c"}},
        {L"", L",", {}},
        {L"one;two three", L"; ", {L"one", L"two", L"three"}},
    };
    for (const auto& c : cases) {
        CStringArray array;
        array.Add(L"kept");
        int n = SplitString(array, c.text, c.delimiters);
        EXPECT_EQ(static_cast<int>(c.tokens.size()), n) << CStringA(c.text).GetString();
        // The size is one more than the token count because of the entry added before the call.
        ASSERT_EQ(static_cast<INT_PTR>(c.tokens.size()) + 1, array.GetSize());
        EXPECT_STREQ(L"kept", array[0].GetString());
        for (size_t i = 0; i < c.tokens.size(); ++i) EXPECT_STREQ(c.tokens[i].c_str(), array[i + 1].GetString());
    }
}

TEST(CalcDpiScale, FactorsByModeAndScreen) {
    struct Case {
        int mode, width, dpiX, dpiY;
        double x, y;
        int multiplier;
    };
    // Worked numbers for the table. 144 / 96 = 1.5 and 120 / 96 = 1.25, and the two axes are
    // scaled separately. Mode 2 doubles (multiplier 2, scale 2.0) only when the width divided by
    // the scale is above 2600. For example, 3840 / 1.0 = 3840 doubles, but 3840 / 2.0 = 1920 does
    // not.
    const Case cases[] = {
        {1, 800, 96, 96, 0.8, 0.8, 1},     // narrow screen shrinks the layout
        {1, 500, 96, 96, 0.6, 0.6, 1},     // but not below 0.6
        {2, 800, 96, 96, 0.8, 0.8, 1},
        {0, 800, 96, 96, 1.0, 1.0, 1},     // mode 0: logical DPI alone
        {1, 1920, 144, 144, 1.5, 1.5, 1},
        {1, 1024, 96, 120, 1.0, 1.25, 1},
        {2, 3840, 96, 96, 2.0, 2.0, 2},    // very wide screen doubles
        {1, 3840, 96, 96, 1.0, 1.0, 1},    // only in mode 2
        {2, 3840, 192, 192, 2.0, 2.0, 1},  // 3840 / 2.0 is not above 2600
        {2, 2600, 96, 96, 1.0, 1.0, 1},    // exactly 2600 is not above
    };
    for (const auto& c : cases) {
        DpiScaleResult r = ComputeDpiScale(c.mode, c.width, c.dpiX, c.dpiY);
        EXPECT_DOUBLE_EQ(c.x, r.x) << c.mode << " " << c.width << " " << c.dpiX;
        EXPECT_DOUBLE_EQ(c.y, r.y) << c.mode << " " << c.width << " " << c.dpiY;
        EXPECT_EQ(c.multiplier, r.multiplier) << c.mode << " " << c.width;
    }
}

// After the first call, a second call (even with another mode) leaves the fields alone. The
// hand-set 7.0 surviving shows that no recomputation happened.
TEST(CalcDpiScale, ComputedOncePerObject) {
    DpiScaled s;
    s.CalcDpiScale(1);
    EXPECT_GT(s.m_scaleX, 0.0);
    s.m_scaleX = 7.0;
    s.CalcDpiScale(2);
    EXPECT_DOUBLE_EQ(7.0, s.m_scaleX);
}

// Binary mode keeps CR LF as two bytes, which the line regex and the byte count below rely on.
std::string ReadFile(const CString& path) {
    std::ifstream f(CStringA(path).GetString(), std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

// Logging starts off. Calls with a second argument of 0 write nothing and create no file. A call
// with 1 switches it on and is itself logged, and after that calls with 0 are written too.
TEST(DebugLog, OffUntilSwitchedOnThenOneLinePerCall) {
    CString path = GetAppDirectory() + L"hvrlog1.txt";
    ::DeleteFileW(path);
    ASSERT_EQ(0, g_DebugLogOn);
    DebugLog(L"not written", 0);
    EXPECT_FALSE(::PathFileExistsW(path));

    DebugLog(L"*******************", 1);
    DebugLog(L"init start", 0);
    DebugLog(L" In User Mode", 0);
    EXPECT_EQ(1, g_DebugLogOn);
    std::string text = ReadFile(path);
    // Each line is a 19-character timestamp, two blanks, the text, then CR LF.
    std::regex line(R"(\d{4}/\d{2}/\d{2} \d{2}:\d{2}:\d{2}  (.*)\r\n)");
    std::vector<std::string> bodies;
    for (std::sregex_iterator it(text.begin(), text.end(), line), end; it != end; ++it) bodies.push_back((*it)[1]);
    EXPECT_EQ((std::vector<std::string>{"*******************", "init start", " In User Mode"}), bodies);
    // Nothing but those lines.
    size_t expected = 0;
    // For example, "init start" takes 19 + 2 + 10 + 2 = 33 bytes. The sum matching the file size
    // proves there is no header, byte order mark or extra line.
    for (auto& b : bodies) expected += 19 + 2 + b.size() + 2;
    EXPECT_EQ(expected, text.size());
    ::DeleteFileW(path);
}

TEST(GetModuleFileVersion, ReadsOurOwnVersionResource) {
    CString v(L"unchanged");
    // A return of 1 with the string overwritten shows that the version comes from the test
    // program's own resource, not the string passed in.
    EXPECT_EQ(1, GetModuleFileVersion(v));
    EXPECT_STREQ(L"3.2.1.0", v.GetString());
}

TEST(FindFileOnPath, OnlyFullyQualifiedFoldersAreSearched) {
    testkit::TempDir temp(L"fw_path_test");
    CString dir = temp.Folder();
    CString file = dir + L"\\tool_x.exe";
    ::CloseHandle(::CreateFileW(file, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    // The same name in the current folder must not be found through an empty or relative element.
    wchar_t cwd[MAX_PATH];
    ::GetCurrentDirectoryW(MAX_PATH, cwd);
    ::SetCurrentDirectoryW(dir);

    // 32767 characters is the largest value an environment variable can hold, so the saved PATH is
    // never cut.
    wchar_t saved[32767];
    // A result of 0 means PATH was unset, and passing nullptr at the end deletes it again rather
    // than setting it empty.
    DWORD had = ::GetEnvironmentVariableW(L"path", saved, 32767);
    struct Case {
        CString path;
        bool found;
    };
    // The current folder holds the file. The empty element, ".", and the relative folder name
    // would all find it if they were searched, so the third case expects no match.
    const Case cases[] = {
        {L"C:\\none;" + dir, true},  // last element without a separator behind it
        {dir + L"\\;C:\\none", true},
        {L";.;fw_path_test", false},
        {L"", false},
    };
    for (const auto& c : cases) {
        ::SetEnvironmentVariableW(L"path", c.path);
        CString out;
        EXPECT_EQ(c.found, FindFileOnPath(L"tool_x.exe", out)) << CStringA(c.path).GetString();
        if (c.found) {
            // Windows file names ignore case, so the path found is compared without regard to it.
            EXPECT_EQ(0, out.CompareNoCase(file)) << CStringA(out).GetString();
        }
    }
    ::SetEnvironmentVariableW(L"path", had ? saved : nullptr);
    ::SetCurrentDirectoryW(cwd);
}

TEST(CopyToClipboard, PlacesUnicodeText) {
    ASSERT_TRUE(CopyToClipboard(L"QZ コピー", nullptr));
    ASSERT_TRUE(::OpenClipboard(nullptr));
    HANDLE h = ::GetClipboardData(CF_UNICODETEXT);
    ASSERT_NE(nullptr, h);
    EXPECT_STREQ(L"QZ コピー", static_cast<const wchar_t*>(::GlobalLock(h)));
    ::GlobalUnlock(h);
    ::CloseClipboard();
}

// A clipboard that another program holds is tried again while the wait allows; once it is let go
// the text is placed. A wait that gives up is a failed copy, and the clipboard keeps its text.
TEST(CopyToClipboard, WaitsForAClipboardThatAnotherProgramHolds) {
    using testkit::ClipboardHolder;
    using testkit::ClipboardText;
    // A known text is placed first, so the failed copies below can be shown to leave it untouched.
    ASSERT_TRUE(CopyToClipboard(L"before", nullptr));
    {
        ClipboardHolder holder;
        ASSERT_TRUE(holder.holding());
        std::vector<int> waits;
        // The callback receives the count of failed attempts so far, and returning true keeps
        // waiting. Releasing the clipboard during the second failure lets the third attempt
        // succeed, so only 1 and 2 are recorded.
        EXPECT_TRUE(CopyToClipboard(L"after the wait", nullptr, [&](int failures) {
            waits.push_back(failures);
            if (failures == 2) holder.Release();
            return true;
        }));
        EXPECT_EQ((std::vector<int>{1, 2}), waits);
    }
    EXPECT_EQ(L"after the wait", ClipboardText());

    ASSERT_TRUE(CopyToClipboard(L"before", nullptr));
    {
        ClipboardHolder holder;
        ASSERT_TRUE(holder.holding());
        int waits = 0;
        // Returning false at the third failure ends the wait, and the copy reports failure.
        EXPECT_FALSE(CopyToClipboard(L"never placed", nullptr, [&](int failures) {
            waits = failures;
            return failures < 3;
        }));
        EXPECT_EQ(3, waits);
    }
    EXPECT_EQ(L"before", ClipboardText());

    // The wait of the programs: a short while, then the copy fails.
    ClipboardHolder holder;
    ASSERT_TRUE(holder.holding());
    // Without a callback, the built-in wait gives up while the clipboard is still held.
    EXPECT_FALSE(CopyToClipboard(L"never placed", nullptr));
    holder.Release();
    EXPECT_EQ(L"before", ClipboardText());
}

TEST(GetDeviceRegistryString, ReadsTheDevicesOfThisMachine) {
    HDEVINFO set = ::SetupDiGetClassDevsW(nullptr, nullptr, nullptr, DIGCF_ALLCLASSES | DIGCF_PRESENT);
    ASSERT_NE(INVALID_HANDLE_VALUE, set);
    SP_DEVINFO_DATA device{};
    device.cbSize = sizeof(device);
    int described = 0;
    // For each present device, a successful read gives a text whose length matches its first NUL.
    // A failed read replaces "old" with empty text. A null output pointer always fails.
    for (DWORD i = 0; ::SetupDiEnumDeviceInfo(set, i, &device); ++i) {
        CString text(L"old");
        if (GetDeviceRegistryString(set, &device, SPDRP_DEVICEDESC, &text)) {
            EXPECT_EQ(static_cast<int>(wcslen(text)), text.GetLength());
            if (!text.IsEmpty()) ++described;
        } else {
            EXPECT_TRUE(text.IsEmpty());
        }
        // A property the device does not have: false and an empty text.
        CString none(L"old");
        if (!GetDeviceRegistryString(set, &device, SPDRP_UI_NUMBER_DESC_FORMAT, &none)) {
            EXPECT_TRUE(none.IsEmpty());
        }
        EXPECT_FALSE(GetDeviceRegistryString(set, &device, SPDRP_DEVICEDESC, nullptr));
    }
    ::SetupDiDestroyDeviceInfoList(set);
    EXPECT_GT(described, 0);
}

// A device property as the query sees it: every call may find a longer value than the one
// before (values[k] for call k, the last one from then on).
struct FakeProperty {
    // values[k] answers call k, and calls beyond the last entry reuse the final value.
    std::vector<std::wstring> values;
    DWORD type = REG_SZ;
    bool terminated = true;  // the value ends in NUL
    DWORD firstError = ERROR_INSUFFICIENT_BUFFER;
    DWORD claimedSize = 0;   // the size reported instead of the value's own, when not 0
    int calls = 0;
    DevicePropertyQuery Query() {
        return [this](DWORD* t, BYTE* buffer, DWORD size, DWORD* required) -> DWORD {
            const std::wstring& v = values[std::min<size_t>(static_cast<size_t>(calls), values.size() - 1)];
            ++calls;
            // Any error other than ERROR_INSUFFICIENT_BUFFER is returned on the first call without
            // reporting a type or size. ERROR_SUCCESS there stands for a sizing call that
            // unexpectedly succeeds.
            if (calls == 1 && firstError != ERROR_INSUFFICIENT_BUFFER) return firstError;
            // The byte count includes the NUL when there is one. For example, "USB Input Device"
            // is 16 characters plus 1, times 2, which gives 34 bytes.
            DWORD bytes = static_cast<DWORD>((v.size() + (terminated ? 1 : 0)) * sizeof(wchar_t));
            *t = type;
            *required = claimedSize ? claimedSize : bytes;
            // Like the sizing call of the setup API, a null or short buffer still reports the type
            // and the required size.
            if (!buffer || size < bytes) return ERROR_INSUFFICIENT_BUFFER;
            memcpy(buffer, v.c_str(), bytes);
            return ERROR_SUCCESS;
        };
    }
};

TEST(GetDeviceRegistryString, RetriesWithTheSizeTheCallReported) {
    const std::wstring shortText = L"USB Input Device";
    const std::wstring grown1(300, L'a'), grown2(900, L'b');
    struct Case {
        const char* what;
        FakeProperty property;
        bool result;
        std::wstring text;
        int calls;
    };
    FakeProperty fits{{shortText}};
    FakeProperty grows{{shortText, grown1, grown2}};
    FakeProperty multi{{std::wstring(L"first\0second\0", 14)}};
    multi.type = REG_MULTI_SZ;
    FakeProperty open{{L"no NUL at the end"}};
    open.terminated = false;
    FakeProperty number{{L"ab"}};
    number.type = REG_DWORD;
    FakeProperty missing{{L""}};
    missing.firstError = ERROR_INVALID_DATA;
    FakeProperty empty{{L""}};
    empty.firstError = ERROR_SUCCESS;
    FakeProperty endless{{L"a"}};
    for (int k = 1; k < 40; ++k) endless.values.push_back(std::wstring(static_cast<size_t>(k) * 10, L'x'));
    FakeProperty absurd{{L"a"}};
    absurd.claimedSize = 0x7FFFFFFF;
    // "grows twice" takes four calls. Call 1 sizes for 34 bytes. Call 2 meets 300 characters (602
    // bytes) and fails. Call 3 meets 900 characters (1802 bytes) and fails. Call 4 reads the final
    // value. "keeps growing" gives up after nine calls, and "absurd size" gives up after the
    // first.
    Case cases[] = {
        {"fits the first buffer", fits, true, shortText, 2},
        {"grows twice between calls", grows, true, grown2, 4},
        {"first string of a multi-string", multi, true, L"first", 2},
        {"string without NUL", open, true, L"no NUL at the end", 2},
        {"not a string", number, true, L"", 2},
        {"property missing", missing, false, L"", 1},
        {"first call succeeds", empty, false, L"", 1},
        {"keeps growing", endless, false, L"", 9},
        {"absurd size", absurd, false, L"", 1},
    };
    for (Case& c : cases) {
        CString out(L"old");
        EXPECT_EQ(c.result, FetchDevicePropertyString(c.property.Query(), &out)) << c.what;
        EXPECT_STREQ(c.text.c_str(), out.GetString()) << c.what;
        EXPECT_EQ(c.calls, c.property.calls) << c.what;
    }
    FakeProperty unused{{L"x"}};
    // A null output fails before the query is called even once.
    EXPECT_FALSE(FetchDevicePropertyString(unused.Query(), nullptr));
    EXPECT_EQ(0, unused.calls);
}

}  // namespace
