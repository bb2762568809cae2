// Names of Windows: the running Windows by version, build and product name, an installed one by
// its stored texts and drive; the registry texts and numbers they are made of.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/winname.h"

namespace {

struct NameCase {
    uint32_t major, minor, build;
    std::wstring product, servicePack, displayVersion;
    std::wstring name;
};

TEST(WindowsName, TableOfVersionsBuildsAndEditions) {
    const NameCase cases[] = {
        // Windows 11 keeps "Windows 10" in its product name; the build tells.
        {10, 0, 22631, L"Windows 10 Pro", L"", L"23H2", L"Windows 11 Pro [23H2]"},
        {10, 0, 22000, L"Windows 10 Home", L"", L"21H2", L"Windows 11 Home [21H2]"},
        {10, 0, 26100, L"Windows 10 Enterprise", L"", L"24H2", L"Windows 11 Enterprise [24H2]"},
        // Only the words change: no other "10" of the name, no "Windows 100".
        {10, 0, 22621, L"Windows 10 IoT Enterprise 10 Seats", L"", L"", L"Windows 11 IoT Enterprise 10 Seats"},
        {10, 0, 22621, L"Windows 100 Lab", L"", L"", L"Windows 100 Lab"},
        {10, 0, 22621, L"Windows 10S", L"", L"", L"Windows 10S"},
        {10, 0, 22621, L"Microsoft Windows 10", L"", L"", L"Microsoft Windows 11"},
        // Windows 10 stays 10, up to and with build 20000.
        {10, 0, 19045, L"Windows 10 Enterprise", L"", L"22H2", L"Windows 10 Enterprise [22H2]"},
        {10, 0, 20000, L"Windows 10 Pro", L"", L"", L"Windows 10 Pro"},
        {10, 0, 20001, L"Windows 10 Pro", L"", L"", L"Windows 11 Pro"},
        // Older builds have no DisplayVersion: no bracket.
        {10, 0, 17763, L"Windows 10 Pro", L"", L"", L"Windows 10 Pro"},
        // Servers keep their names on every build.
        {10, 0, 20348, L"Windows Server 2022 Datacenter", L"", L"21H2", L"Windows Server 2022 Datacenter [21H2]"},
        {10, 0, 26100, L"Windows Server 2025 Standard", L"", L"24H2", L"Windows Server 2025 Standard [24H2]"},
        {10, 0, 17763, L"Windows Server 2019 Standard", L"", L"", L"Windows Server 2019 Standard"},
        {6, 3, 9600, L"Windows Server 2012 R2 Standard", L"", L"", L"Windows Server 2012 R2 Standard"},
        // The service-pack text follows the name after a blank.
        {6, 1, 7601, L"Windows 7 Professional", L"Service Pack 1", L"", L"Windows 7 Professional Service Pack 1"},
        {6, 1, 7601, L"Microsoft Windows 7", L"Service Pack 1", L"", L"Microsoft Windows 7 Service Pack 1"},
        {6, 0, 6002, L"Windows Server (R) 2008 Standard", L"Service Pack 2", L"",
         L"Windows Server (R) 2008 Standard Service Pack 2"},
        // A pre-installation environment keeps the word the collector looks for.
        {10, 0, 22621, L"Windows 10 Preinstallation Environment", L"", L"",
         L"Windows 11 Preinstallation Environment"},
        // Only NT 10.0 is corrected.
        {6, 3, 25000, L"Windows 10 Test", L"", L"", L"Windows 10 Test"},
    };
    for (const NameCase& c : cases) {
        WindowsVersionFacts facts;
        facts.major = c.major;
        facts.minor = c.minor;
        facts.build = c.build;
        facts.productName = c.product;
        facts.servicePack = c.servicePack;
        facts.displayVersion = c.displayVersion;
        EXPECT_EQ(c.name, MakeWindowsName(facts)) << c.major << "." << c.minor << "." << c.build;
    }
}

TEST(WindowsName, TheDisplayVersionIsNeverCorrected) {
    WindowsVersionFacts facts;
    facts.major = 10;
    facts.build = 22631;
    facts.productName = L"Windows 10 Pro";
    facts.displayVersion = L"Windows 10";
    EXPECT_EQ(L"Windows 11 Pro [Windows 10]", MakeWindowsName(facts));
}

TEST(WindowsName, Windows10WordsEverywhereInTheText) {
    EXPECT_EQ(L"Windows 11 / Windows 11", ReplaceWindows10Words(L"Windows 10 / Windows 10"));
    EXPECT_EQ(L"(Windows 11)", ReplaceWindows10Words(L"(Windows 10)"));
    EXPECT_EQ(L"XWindows 10", ReplaceWindows10Words(L"XWindows 10"));
    EXPECT_EQ(L"Windows 1", ReplaceWindows10Words(L"Windows 1"));
    EXPECT_EQ(L"", ReplaceWindows10Words(L""));
}

TEST(InstalledWindowsName, ReleaseAndDrive) {
    const std::wstring notFound = L"Windowsが見つかりません。";
    struct Case {
        std::wstring name, release;
        wchar_t letter;
        std::wstring shown;
    } cases[] = {
        {L"Windows 10 Pro", L"2009", L'C', L"Windows 10 Pro [2009]"},
        {L"Windows 10 Pro", L"2009", L'D', L"Windows 10 Pro [2009] [D:]"},
        {L"Windows 10 Pro", L"", L'D', L"Windows 10 Pro [D:]"},
        {L"Windows 10 Pro", L"", L'C', L"Windows 10 Pro"},
        // Stored as it is: an installed Windows 11 keeps its "10".
        {L"Windows 10 Home", L"2009", L'W', L"Windows 10 Home [2009] [W:]"},
        // Its product name unreadable: the not-found text keeps the release and the drive.
        {notFound, L"1909", L'E', notFound + L" [1909] [E:]"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.shown, MakeInstalledWindowsName(c.name, c.release, c.letter));
}

TEST(LeadingDecimal, BuildNumbersFromText) {
    EXPECT_EQ(22631u, LeadingDecimal(L"22631"));
    EXPECT_EQ(19041u, LeadingDecimal(L"19041.vb_release"));
    EXPECT_EQ(0u, LeadingDecimal(L""));
    EXPECT_EQ(0u, LeadingDecimal(L"build 7601"));
    EXPECT_EQ(0u, LeadingDecimal(L"-5"));
    EXPECT_EQ(4294967295u, LeadingDecimal(L"4294967295"));
    EXPECT_EQ(4294967295u, LeadingDecimal(L"4294967296"));
    EXPECT_EQ(4294967295u, LeadingDecimal(L"99999999999999999999999"));
}

TEST(ControlSetKeyName, FromSelectCurrent) {
    EXPECT_EQ(L"ControlSet001", ControlSetKeyName(1));
    EXPECT_EQ(L"ControlSet002", ControlSetKeyName(2));
    EXPECT_EQ(L"ControlSet042", ControlSetKeyName(42));
    EXPECT_EQ(L"ControlSet999", ControlSetKeyName(999));
    EXPECT_EQ(L"ControlSet001", ControlSetKeyName(0));
    EXPECT_EQ(L"ControlSet001", ControlSetKeyName(1000));
    EXPECT_EQ(L"ControlSet001", ControlSetKeyName(0xFFFFFFFFu));
}

std::vector<uint8_t> Utf16(const std::wstring& text) {
    std::vector<uint8_t> bytes;
    for (wchar_t c : text) {
        bytes.push_back(static_cast<uint8_t>(c & 0xFF));
        bytes.push_back(static_cast<uint8_t>((c >> 8) & 0xFF));
    }
    return bytes;
}

TEST(RegistryText, EndsAtTheFirstNulOrTheLastWholeUnit) {
    std::wstring out = L"old";
    std::vector<uint8_t> terminated = Utf16(std::wstring(L"Pro\0", 4));
    ASSERT_TRUE(DecodeRegistryText(terminated.data(), terminated.size(), kRegistryTextType, &out));
    EXPECT_EQ(L"Pro", out);

    // Data that fills the buffer without a NUL.
    std::vector<uint8_t> full = Utf16(L"22631");
    ASSERT_TRUE(DecodeRegistryText(full.data(), full.size(), kRegistryTextType, &out));
    EXPECT_EQ(L"22631", out);

    // An odd size: the half unit at the end is dropped.
    std::vector<uint8_t> odd = Utf16(L"ab");
    odd.push_back('c');
    ASSERT_TRUE(DecodeRegistryText(odd.data(), odd.size(), kRegistryExpandTextType, &out));
    EXPECT_EQ(L"ab", out);

    // More after the first NUL (a multi-string read as text): only the first string.
    std::vector<uint8_t> multi = Utf16(std::wstring(L"one\0two\0\0", 9));
    ASSERT_TRUE(DecodeRegistryText(multi.data(), multi.size(), kRegistryTextType, &out));
    EXPECT_EQ(L"one", out);

    // Japanese text stays whole.
    std::vector<uint8_t> owner = Utf16(L"山田太郎");
    ASSERT_TRUE(DecodeRegistryText(owner.data(), owner.size(), kRegistryTextType, &out));
    EXPECT_EQ(L"山田太郎", out);

    ASSERT_TRUE(DecodeRegistryText(nullptr, 0, kRegistryTextType, &out));
    EXPECT_EQ(L"", out);
    ASSERT_TRUE(DecodeRegistryText(full.data(), 1, kRegistryTextType, &out));
    EXPECT_EQ(L"", out);
}

TEST(RegistryText, OtherTypesAreNoText) {
    const uint8_t dword[4] = {0x27, 0x58, 0, 0};
    std::wstring out = L"old";
    EXPECT_FALSE(DecodeRegistryText(dword, sizeof(dword), 4, &out));  // REG_DWORD
    EXPECT_EQ(L"", out);
    std::vector<uint8_t> multi = Utf16(std::wstring(L"a\0\0", 3));
    EXPECT_FALSE(DecodeRegistryText(multi.data(), multi.size(), 7, &out));  // REG_MULTI_SZ
    EXPECT_FALSE(DecodeRegistryText(multi.data(), multi.size(), 3, &out));  // REG_BINARY
}

}  // namespace
