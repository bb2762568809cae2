// Report templates: the INI text as the profile functions read it, the template's keys, and the
// report lines built from a table of template files.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/report_template.h"

namespace {

using Lines = std::vector<std::wstring>;

std::string Shown(const std::wstring& text) {
    std::string out;
    for (wchar_t c : text) {
        if (c >= 0x20 && c < 0x7F) out += static_cast<char>(c);
        else out += "\\u{" + std::to_string(static_cast<unsigned long>(c)) + "}";
    }
    return out;
}

// One bracketed line per entry, so leading and trailing blanks show.
std::string Shown(const Lines& lines) {
    std::string out;
    for (const std::wstring& l : lines) out += "  [" + Shown(l) + "]\n";
    return out;
}

// ---------------------------------------------------------------------------------------------
// INI text

// The ANSI code page of the tests: each byte is its own character.
std::wstring Latin1(const std::string& bytes) {
    std::wstring text;
    // Going through unsigned char keeps bytes from 0x80 up positive, so 0xE5 becomes U+00E5 and
    // not a sign-extended value.
    for (char c : bytes) text += static_cast<wchar_t>(static_cast<unsigned char>(c));
    return text;
}

// A leading FF FE picks UTF-16LE, FE FF picks UTF-16BE and EF BB BF picks UTF-8. Without a mark,
// the bytes go to the decoder passed in. A trailing odd byte of UTF-16 is dropped. In UTF-8, a
// lead byte followed by '(' and a cut three-byte sequence each become one U+FFFD. The byte strings
// carry explicit lengths because they hold NULs.
TEST(IniBytes, ByteOrderMarksPickTheEncoding) {
    const struct {
        const char* what;
        std::string bytes;
        std::wstring text;
    } cases[] = {
        {"UTF-16LE", std::string("\xFF\xFE[\0a\0]\0\r\0\n\0k\0=\0\xE5\x65", 18), L"[a]\r\nk=\x65E5"},
        {"UTF-16BE", std::string("\xFE\xFF\0k\0=\x65\xE5", 8), L"k=\x65E5"},
        {"UTF-16LE, odd length", std::string("\xFF\xFEk\0=\0v", 7), L"k="},
        {"UTF-8", "\xEF\xBB\xBFk=\xE6\x97\xA5", L"k=\x65E5"},
        {"UTF-8, bad bytes", "\xEF\xBB\xBF\xC3(\xE6\x97", L"\xFFFD(\xFFFD"},
        {"ANSI", "k=\xE5", L"k=\xE5"},
        {"empty", "", L""},
    };
    for (const auto& c : cases) EXPECT_EQ(c.text, DecodeIniBytes(c.bytes, Latin1)) << c.what;
}

// Lookups trim blanks and ignore case in both section and key. The first key of a name in the
// first section of that name wins, so type stays CSV. A value is trimmed of ASCII blanks and loses
// one pair of matching quotes, while a lone or mismatched quote stays. A NUL ends the value. Keys
// before any section belong to the section "". A section name runs from '[' to the last ']' on its
// line.
TEST(IniText, LookedUpAsTheProfileFunctionsDo) {
    static const wchar_t kText[] =
        L"top=before any section\r\n"
        L"[Common]\r\n"
        L"  Type  =  CSV  \r\n"
        L"quoted=\"  spaced  \"\r\n"
        L"single='x'\r\n"
        L"half=\"open\r\n"
        L"one=\"\r\n"
        L"mixed=\"a'\r\n"
        L"inner=a \"b\" c\r\n"
        L"type=second of the name\r\n"
        L"noequals\r\n"
        L"empty=\r\n"
        L";comment=x\r\n"
        L"nul=ab\0cd\r\n"
        L"\t wide=\x3000value\x3000\r\n"
        L"[ common ]\r\n"
        L"inspaced=1\r\n"
        L"[COMMON]\r\n"
        L"later=never read\r\n"
        L"[item1]x\r\n"
        L"caption=after the bracket\r\n"
        L"[a]b]\r\n"
        L"k=in a]b\r\n"
        L"[open\r\n"
        L"cr=only\rnext=line\r\n"
        L"[tail]\rlast=\"q\"\r"
        L"more=1";
    // The text holds a NUL character: its whole length.
    const IniText ini(std::wstring(kText, sizeof(kText) / sizeof(kText[0]) - 1));
    const struct {
        const wchar_t *section, *key, *value;
    } cases[] = {
        {L"", L"top", L"before any section"},
        {L"common", L"type", L"CSV"},
        {L"  COMMON ", L" TYPE ", L"CSV"},
        {L"common", L"quoted", L"  spaced  "},
        {L"common", L"single", L"x"},
        {L"common", L"half", L"\"open"},
        {L"common", L"one", L"\""},
        {L"common", L"mixed", L"\"a'"},
        {L"common", L"inner", L"a \"b\" c"},
        {L"common", L"noequals", L"<default>"},  // a key without "=" has no value: the default
        {L"common", L"empty", L""},
        {L"common", L"nul", L"ab"},
        {L"common", L"wide", L"\x3000value\x3000"},  // only ASCII white space is a blank
        {L"common", L"later", L"<default>"},     // a later section of the same name is not searched
        {L" common ", L"inspaced", L"<default>"},  // "[ common ]" is named with its blanks
        {L"item1", L"caption", L"after the bracket"},
        {L"a]b", L"k", L"in a]b"},
        {L"a]b", L"[open", L"<default>"},  // a "[" line without "]" is a key of the section before
        {L"a]b", L"cr", L"only"},  // a carriage return ends a line too
        {L"a]b", L"next", L"line"},
        {L"tail", L"last", L"q"},
        {L"tail", L"more", L"1"},
        {L"missing", L"type", L"<default>"},
    };
    // Every lookup passes the same default and a limit of 259 characters. Because the section
    // argument is trimmed, " common " finds [Common] first, which has no inspaced, so the
    // blank-named section is never reached.
    for (const auto& c : cases)
        EXPECT_EQ(c.value, ini.String(c.section, c.key, L"<default>", 259)) << Shown(c.section) << "/" << Shown(c.key);
}

// Plain values are cut to the limit, so 300 characters become 259. 258 quoted characters fit and
// lose their quotes. The default is cut to the limit as well, so "ddd" with limit 2 gives "dd".
TEST(IniText, ValuesAreCutAtTheLimit) {
    const std::wstring long300(300, L'v');
    const IniText ini(L"[s]\nplain=" + long300 + L"\nquoted=\"" + std::wstring(258, L'q') + L"\"\nquoted260=\"" +
                      std::wstring(260, L'q') + L"\"\n");
    EXPECT_EQ(std::wstring(259, L'v'), ini.String(L"s", L"plain", L"", 259));
    EXPECT_EQ(std::wstring(258, L'q'), ini.String(L"s", L"quoted", L"", 259));
    // Cut: the opening quote goes, the closing one is never reached.
    EXPECT_EQ(std::wstring(259, L'q'), ini.String(L"s", L"quoted260", L"", 259));
    EXPECT_EQ(L"dd", ini.String(L"s", L"missing", L"ddd", 2));
}

// Numbers are decimal with an optional sign, or take the lower-case prefixes 0x, 0b and 0o for
// hex, binary and octal. Upper-case 0X reads as 0 and stops there. Reading skips leading blanks,
// stops at the first other character and sees the value after its quotes are removed. An empty
// value gives the default, as a missing key does. Results wrap to 32 bits: 4294967297 gives 1 and
// -2147483649 gives 2147483647.
TEST(IniText, NumbersAsWindowsReadsThem) {
    const IniText ini(
        L"[n]\nplain=42\nneg=-7\nplus=+5\nhex=0x1F\nbin=0b101\noct=0o17\nupperhex=0X1F\nword=abc\n"
        L"trail=12abc\nblank=  8\nempty=\nquoted=\"3\"\nhuge=4294967297\nlow=-2147483649\nlong=" +
        std::wstring(29, L'0') + L"1\n");
    const struct {
        const wchar_t* key;
        int value;
    } cases[] = {
        {L"plain", 42}, {L"neg", -7},   {L"plus", 5},  {L"hex", 31},  {L"bin", 5},
        {L"oct", 15},   {L"upperhex", 0}, {L"word", 0},  {L"trail", 12}, {L"blank", 8},
        {L"empty", 77}, {L"quoted", 3}, {L"huge", 1},  {L"low", 2147483647},
        {L"long", 0},   // only the first 29 characters are read
        {L"missing", 77},
    };
    for (const auto& c : cases) EXPECT_EQ(c.value, ini.Int(L"n", c.key, 77)) << Shown(c.key);
}

// ---------------------------------------------------------------------------------------------
// The template

TEST(ReportTemplate, CommonKeysAndTheReportForm) {
    // Only the exact type "CSV" selects the CSV layout, while "csv" keeps the fixed layout and
    // changes nothing. TemplateReportForm returns true for CSV and TXT, then sets the extension to
    // the type as written and the form to its lower case. A word given as empty stays empty
    // instead of taking its default.
    const struct {
        const char* what;
        const wchar_t* text;
        TemplateLayout layout;
        const wchar_t *pass, *fail, *skip, *brk;
        bool changes;
        const wchar_t *extension, *form;
    } cases[] = {
        {"defaults", L"", TemplateLayout::Fixed, L"pass", L"fail", L"skip", L"break", false, L"csv", L"csv"},
        {"CSV", L"[common]\ntype=CSV\npass=OK\nfail=NG\nskip=--\nbreak=STOP\n", TemplateLayout::Csv, L"OK", L"NG", L"--",
         L"STOP", true, L"CSV", L"csv"},
        {"TXT", L"[common]\ntype=TXT\n", TemplateLayout::Fixed, L"pass", L"fail", L"skip", L"break", true, L"TXT", L"txt"},
        {"csv is not CSV", L"[common]\ntype=csv\n", TemplateLayout::Fixed, L"pass", L"fail", L"skip", L"break", false,
         L"csv", L"csv"},
        {"empty words", L"[common]\npass=\n", TemplateLayout::Fixed, L"", L"fail", L"skip", L"break", false, L"csv",
         L"csv"},
    };
    for (const auto& c : cases) {
        ReportTemplate t = ParseReportTemplate(IniText(c.text));
        EXPECT_EQ(c.layout, t.layout) << c.what;
        EXPECT_EQ(c.pass, t.passWord) << c.what;
        EXPECT_EQ(c.fail, t.failWord) << c.what;
        EXPECT_EQ(c.skip, t.skipWord) << c.what;
        EXPECT_EQ(c.brk, t.breakWord) << c.what;
        std::wstring extension = L"csv", form = L"csv";
        EXPECT_EQ(c.changes, TemplateReportForm(t.type, extension, form)) << c.what;
        EXPECT_EQ(c.extension, extension) << c.what;
        EXPECT_EQ(c.form, form) << c.what;
    }
}

// max defaults by item type (8 for cStorage, 3 for cVideo, 24 for cNetwork) and fix defaults to 0.
// Both are held between 0 and kTemplateCountLimit, so -3 and -1 become 0, and 1000 and 2147483647
// become the limit.
TEST(ReportTemplate, ItemCountsAreClampedAndDefaultByKey) {
    const ReportTemplate t = ParseReportTemplate(IniText(
        L"[item1]\ntype=cStorage\n[item2]\ntype=cVideo\n[item3]\ntype=cNetwork\n"
        L"[item4]\ntype=cStorage\nmax=-3\nfix=2147483647\n[item5]\ntype=cNetwork\nmax=1000\nfix=-1\n"));
    ASSERT_EQ(5u, t.items.size());
    const int max[] = {8, 3, 24, 0, kTemplateCountLimit};
    const int fix[] = {0, 0, 0, kTemplateCountLimit, 0};
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(max[i], t.items[i].max) << i;
        EXPECT_EQ(fix[i], t.items[i].fix) << i;
    }
}

// The fixed layout pads the label with spaces to 20 characters and appends the value. A
// 21-character label is kept whole, with the value right after it. CSV quotes both fields and
// doubles inner quotes. NumberedCaption turns each '$' into the number and drops each '%', so "%s"
// leaves a plain 's'. A caption without '$' stays as it is.
TEST(ReportTemplate, LinesOfBothLayouts) {
    EXPECT_EQ(L"PC                  X1", TemplateLine(TemplateLayout::Fixed, L"PC", L"X1"));
    EXPECT_EQ(L"A label of exactly 20value", TemplateLine(TemplateLayout::Fixed, L"A label of exactly 20", L"value"));
    EXPECT_EQ(L"                    ", TemplateLine(TemplateLayout::Fixed, L"", L""));
    EXPECT_EQ(L"\"PC\",\"X1\"", TemplateLine(TemplateLayout::Csv, L"PC", L"X1"));
    // Quotes inside a field are doubled; commas stay as they are, inside the quotes.
    EXPECT_EQ(L"\"Model \"\"A\"\"\",\"15\"\", 2\"\"\"\"\"", TemplateLine(TemplateLayout::Csv, L"Model \"A\"", L"15\", 2\"\""));
    EXPECT_EQ(L"Disk 1", NumberedCaption(L"Disk $", 1));
    EXPECT_EQ(L"Disk 12-s12", NumberedCaption(L"Disk %$-%s$%", 12));  // "%s" is no format
    EXPECT_EQ(L"LAN", NumberedCaption(L"LAN", 3));
}

// ---------------------------------------------------------------------------------------------
// Lines from a table of template files

struct FakeScans : TemplateScans {
    // The drives handed out, cut to the max asked for.
    std::vector<TemplateDrive> drives;
    std::vector<TemplateAdapter> adapters;
    bool adaptersFail = false;
    // Each max the builder passed, in call order, so a test can check the limits used.
    std::vector<int> driveMax, adapterMax;
    // Records the max and returns the first max recorded drives.
    std::vector<TemplateDrive> Drives(int max) override {
        driveMax.push_back(max);
        return std::vector<TemplateDrive>(drives.begin(), drives.begin() + std::min<size_t>(drives.size(), max));
    }
    // Records the max even when failing, and on success copies at most max adapters into out.
    bool Adapters(int max, std::vector<TemplateAdapter>& out) override {
        adapterMax.push_back(max);
        if (adaptersFail) return false;
        out.assign(adapters.begin(), adapters.begin() + std::min<size_t>(adapters.size(), max));
        return true;
    }
};

// The values shared by the line cases. verdict 2 is shown with the fail word.
TemplateValues Values() {
    TemplateValues v;
    v.input1 = L"A-17";
    v.input2 = L"second";
    v.date = L"2024/05/06";
    v.time = L"07:08:09";
    v.verdict = 2;
    v.scriptName = L"Quick test";
    // Each row reads name, verdict word and then test key after ", ". Test-key lines take their
    // words from matching rows: Pass, Fail and Break map to the pass, fail and break words, while
    // "-" and "Other" give the skip word.
    v.resultRows = {L"Disk 1,Pass, tHDD", L"Disk 2,Fail, tHDD", L"Tool,Break, tEXT, custom", L"Off,-, tUSB",
                    L"Odd,Other, tCOM"};
    v.computerName = L"BENCH-PC";
    v.userName = L"tech";
    v.pcVendor = L"Vendor";
    v.pcModel = L"Model \"X\", 15\"";  // an SMBIOS string with quotes and a comma
    v.pcSerial = L"S123";
    v.cpuName = L"CPU 3000";
    v.coreCount = 4;
    v.threadCount = 8;
    v.packageCount = 1;
    v.memoryText = L"8 GB  (Dimm :2/4)";
    v.usbCameraName = L"Cam";
    v.biosText = L"BiosCo (Version:1.2)";
    v.osName = L"Windows 10 Pro";
    v.productName = L"Windows 10 Pro";
    v.native64 = true;
    v.buildNumber = 19045;
    v.batteryText = L"Battery 1";
    v.batteryDetail = L"  [Designed Capacity 50000mWh]";
    v.gpuNames[0] = L"GPU A";
    v.gpuNames[1] = L"GPU B";
    return v;
}

// Three drives, the second without a capacity, and six adapters. Of these, the network lines show
// only Wired Ethernet and Wireless 802.11, and the Bluetooth line shows Second Bluetooth.
FakeScans Scans() {
    FakeScans s;
    s.drives = {{L"Disk One", L"500 GB", L"SER1"}, {L"Card", L"", L"SER2"}, {L"Disk Three", L"2 TB", L"SER3"}};
    s.adapters = {{L"Wired Ethernet", L"00-11-22-33-44-55", 6},
                  {L"Virtual Switch", L"00-00-00-00-00-01", 6},
                  {L"Wireless 802.11", L"66-77-88-99-AA-BB", 71},
                  {L"Bluetooth Device (PAN)", L"CC-CC-CC-CC-CC-CC", 6},
                  {L"Loopback", L"", 24},
                  {L"Second Bluetooth", L"DD", 6}};
    return s;
}

// Parses the template text and builds its lines with the given scans, which record the limits they
// are asked for.
Lines Build(const std::wstring& text, FakeScans& scans, const TemplateValues& values = Values()) {
    return BuildTemplateLines(ParseReportTemplate(IniText(text)), values, scans);
}

// Mirrors the fixed layout: pads to 20 characters and leaves longer labels whole.
std::wstring Pad(const std::wstring& label) { return label + std::wstring(label.size() < 20 ? 20 - label.size() : 0, L' '); }

// Items are read by number from 1, not in file order. item07, item0, a missing or empty type, an
// unknown type and the lower-case cmodel add nothing. cCPUsub gives cores / threads, and with
// socket=1 also packages. cWinBit adds the bitness to the OS name, cWinBuild prefixes "Build", and
// detail=1 appends the battery detail. tNull gives an empty value, and tSctript with an empty
// caption uses the script name as its label.
TEST(TemplateLines, FromATableOfTemplateFiles) {
    // Video yields up to three lines numbered through '$'. A fix below three gives fix lines, and
    // max caps fix, so max 2 with fix 5 gives 2. max 9 with fix 9 still gives three, the third
    // empty. Test keys give one line per matching row, or a single skip line when no row matches
    // exactly, as for tODD or xtEXTy. A key like tMEMORY adds nothing.
    const struct {
        const char* what;
        std::wstring text;
        Lines lines;
    } cases[] = {
        {"every key of one value, text layout",
         L"[common]\ntype=TXT\n"
         L"[item1]\ncaption=No.\ntype=add1\n[item2]\ncaption=Note\ntype=add2\n[item3]\ncaption=Date\ntype=cDate\n"
         L"[item4]\ncaption=Time\ntype=cTime\n[item5]\ncaption=Result\ntype=cResults\n"
         L"[item6]\ncaption=Computer\ntype=cComputer\n[item7]\ncaption=User\ntype=cUser\n"
         L"[item8]\ncaption=Vendor\ntype=cVendor\n[item9]\ncaption=Model\ntype=cModel\n"
         L"[item10]\ncaption=Serial\ntype=cSerial\n[item11]\ncaption=CPU\ntype=cCPU\n"
         L"[item12]\ncaption=Cores\ntype=cCPUsub\n[item13]\ncaption=Cores+\ntype=cCPUsub\nsocket=1\n"
         L"[item14]\ncaption=RAM\ntype=cRAM\n[item15]\ncaption=Camera\ntype=cWebCam\n[item16]\ncaption=BIOS\ntype=cBIOS\n"
         L"[item17]\ncaption=OS\ntype=cWinVer\n[item18]\ncaption=Bits\ntype=cWinBit\n[item19]\ncaption=Build\ntype=cWinBuild\n"
         L"[item20]\ncaption=Battery\ntype=cBattery\n[item21]\ncaption=Battery+\ntype=cBattery\ndetail=1\n"
         L"[item22]\ncaption=Script\ntype=tSctript\n[item23]\ncaption=Skipped\ntype=tSkip\n[item24]\ncaption=Blank\ntype=tNull\n"
         L"[item25]\ncaption=BT\ntype=cBluetooth\n",
         {Pad(L"No.") + L"A-17", Pad(L"Note") + L"second", Pad(L"Date") + L"2024/05/06", Pad(L"Time") + L"07:08:09",
          Pad(L"Result") + L"fail", Pad(L"Computer") + L"BENCH-PC", Pad(L"User") + L"tech", Pad(L"Vendor") + L"Vendor",
          Pad(L"Model") + L"Model \"X\", 15\"", Pad(L"Serial") + L"S123", Pad(L"CPU") + L"CPU 3000",
          Pad(L"Cores") + L"4 / 8", Pad(L"Cores+") + L"4 / 8 / 1", Pad(L"RAM") + L"8 GB  (Dimm :2/4)",
          Pad(L"Camera") + L"Cam", Pad(L"BIOS") + L"BiosCo (Version:1.2)", Pad(L"OS") + L"Windows 10 Pro",
          Pad(L"Bits") + L"Windows 10 Pro [64bit]", Pad(L"Build") + L"Build 19045", Pad(L"Battery") + L"Battery 1",
          Pad(L"Battery+") + L"Battery 1  [Designed Capacity 50000mWh]", Pad(L"Script") + L"Quick test",
          Pad(L"Skipped") + L"skip", Pad(L"Blank"), Pad(L"BT") + L"Second Bluetooth"}},
        {"CSV: a quote inside an SMBIOS string is doubled",
         L"[common]\ntype=CSV\n[item1]\ncaption=PC \"model\"\ntype=cModel\n[item2]\ncaption=Serial, number\ntype=cSerial\n",
         {L"\"PC \"\"model\"\"\",\"Model \"\"X\"\", 15\"\"\"", L"\"Serial, number\",\"S123\""}},
        {"no common section: default words, fixed width",
         L"[item1]\ncaption=R\ntype=cResults\n[item2]\ncaption=S\ntype=tSkip\n", {Pad(L"R") + L"fail", Pad(L"S") + L"skip"}},
        {"missing and unknown items add nothing; items 1 and 3 in order",
         L"[item3]\ncaption=Third\ntype=tNull\n[item1]\ncaption=First\ntype=tNull\n[item2]\ncaption=No type\n"
         L"[item4]\ncaption=Unknown\ntype=cSomething\n[item5]\ncaption=Case\ntype=cmodel\n[item6]\ncaption=Empty\ntype=\n"
         L"[item07]\ncaption=Leading zero\ntype=tNull\n[item0]\ncaption=Zero\ntype=tNull\n",
         {Pad(L"First"), Pad(L"Third")}},
        {"script name as the label when the caption is empty", L"[item1]\ntype=tSctript\n", {Pad(L"Quick test")}},
        {"test keys: one line per row of the type, skip when none",
         L"[common]\ntype=CSV\npass=OK\nfail=NG\nskip=--\nbreak=STOP\n"
         L"[item1]\ncaption=HDD\ntype=tHDD\n[item2]\ncaption=ODD\ntype=tODD\n[item3]\ncaption=Tool\ntype=tEXT, custom\n"
         L"[item4]\ncaption=USB\ntype=tUSB\n[item5]\ncaption=COM\ntype=tCOM\n[item6]\ncaption=Not a test key\ntype=tMEMORY\n"
         L"[item7]\ncaption=Other tEXT\ntype=xtEXTy\n",
         {L"\"HDD\",\"OK\"", L"\"HDD\",\"NG\"", L"\"ODD\",\"--\"", L"\"Tool\",\"STOP\"", L"\"USB\",\"--\"",
          L"\"COM\",\"--\"", L"\"Other tEXT\",\"--\""}},
        {"verdict words", L"[common]\nbreak=halted\n[item1]\ncaption=R\ntype=cResults\n", {Pad(L"R") + L"fail"}},
        {"video: three lines unless fix or max say less",
         L"[item1]\ncaption=GPU$\ntype=cVideo\n[item2]\ncaption=V $\ntype=cVideo\nfix=1\n[item3]\ncaption=M$\ntype=cVideo\nmax=2\nfix=5\n"
         L"[item4]\ncaption=Big$\ntype=cVideo\nmax=9\nfix=9\n",
         {Pad(L"GPU1") + L"GPU A", Pad(L"GPU2") + L"GPU B", Pad(L"GPU3"), Pad(L"V 1") + L"GPU A", Pad(L"M1") + L"GPU A",
          Pad(L"M2") + L"GPU B", Pad(L"Big1") + L"GPU A", Pad(L"Big2") + L"GPU B", Pad(L"Big3")}},
        {"storage: each sub-line with its own sub-caption; a drive without capacity keeps its number",
         L"[item1]\ncaption=Disk$ \ntype=cStorage\ncaption1=model\ntype1=cDrive\ncaption2=size\ntype2=cDriveCap\n"
         L"caption3=serial\ntype3=cDriveSerial\n",
         {Pad(L"Disk1model") + L"Disk One", Pad(L"Disk1size") + L"500 GB", Pad(L"Disk1serial") + L"SER1",
          Pad(L"Disk3model") + L"Disk Three", Pad(L"Disk3size") + L"2 TB", Pad(L"Disk3serial") + L"SER3"}},
        {"storage: fix beyond the drives found writes empty sub-lines; an unknown sub-key an empty value",
         L"[item1]\ncaption=D$-\ntype=cStorage\nfix=4\ncaption1=m\ntype1=cDrive\ncaption3=x\ntype3=cSize\n",
         {Pad(L"D1-m") + L"Disk One", Pad(L"D1-x"), Pad(L"D3-m") + L"Disk Three", Pad(L"D3-x"), Pad(L"D4-m"), Pad(L"D4-x")}},
        {"storage: fix below the drives found, and no sub-keys at all",
         L"[item1]\ncaption=D$\ntype=cStorage\nfix=1\ntype2=cDriveCap\ncaption2=cap\n[item2]\ncaption=E$\ntype=cStorage\n",
         {Pad(L"D1cap") + L"500 GB"}},
        {"network: wired and wireless only, with the address when asked",
         L"[item1]\ncaption=LAN$\ntype=cNetwork\n[item2]\ncaption=NIC $\ntype=cNetwork\nmac=1\nfix=3\n",
         {Pad(L"LAN1") + L"Wired Ethernet", Pad(L"LAN2") + L"Wireless 802.11",
          Pad(L"NIC 1") + L"Wired Ethernet [00-11-22-33-44-55]", Pad(L"NIC 2") + L"Wireless 802.11 [66-77-88-99-AA-BB]",
          Pad(L"NIC 3")}},
        {"network: fix below the adapters found",
         L"[item1]\ncaption=N$\ntype=cNetwork\nfix=1\n", {Pad(L"N1") + L"Wired Ethernet"}},
        {"labels longer than 20 characters are not cut",
         L"[item1]\ncaption=A caption that is longer\ntype=add1\n", {L"A caption that is longerA-17"}},
    };
    // A storage drive without a capacity writes no lines but keeps its number, so the lines run 1
    // then 3. Each sub-line joins the numbered caption, with its trailing blank trimmed, to its
    // own sub-caption. A fix above the drives found adds empty lines up to fix, and a fix below
    // them stops early. An unknown sub-key gives an empty value, and an item without sub-keys
    // gives no lines.
    for (const auto& c : cases) {
        // A fresh copy of the scans for each case, so recorded limits do not carry over.
        FakeScans scans = Scans();
        // For network lines, mac=1 appends the address in brackets, and fix adds empty numbered
        // lines past the adapters shown or stops before them. Labels over 20 characters are joined
        // to the value without padding.
        Lines lines = Build(c.text, scans);
        EXPECT_EQ(c.lines, lines) << c.what << "\n" << Shown(lines);
    }
}

// Each storage, network and Bluetooth item passes its own max to the scan. Storage defaults to 8
// and network to 24, the Bluetooth item asks with 24 too, and max=5000 arrives as
// kTemplateCountLimit. With max=1, only the first drive or adapter is seen. An item with no
// caption has an empty label. item6 queries the drives but adds no line, since it has no sub-keys.
TEST(TemplateLines, ScansTakeTheItemsLimits) {
    FakeScans scans = Scans();
    Lines lines = Build(L"[item1]\ntype=cStorage\ncaption=D$\ntype1=cDrive\n[item2]\ntype=cStorage\nmax=1\ntype1=cDrive\n"
                        L"[item3]\ntype=cNetwork\ncaption=N$\n[item4]\ntype=cNetwork\nmax=1\ncaption=M$\n"
                        L"[item5]\ntype=cBluetooth\ncaption=B\n[item6]\ntype=cStorage\nmax=5000\n",
                        scans);
    EXPECT_EQ((std::vector<int>{8, 1, kTemplateCountLimit}), scans.driveMax);
    EXPECT_EQ((std::vector<int>{24, 1, 24}), scans.adapterMax);
    EXPECT_EQ((Lines{Pad(L"D1") + L"Disk One", Pad(L"D3") + L"Disk Three", Pad(L"") + L"Disk One",
                     Pad(L"N1") + L"Wired Ethernet", Pad(L"N2") + L"Wireless 802.11", Pad(L"M1") + L"Wired Ethernet",
                     Pad(L"B") + L"Second Bluetooth"}),
              lines)
        << Shown(lines);
}

// With no drives, a storage item with fix still writes fix empty sub-lines, and one without fix
// writes nothing.
TEST(TemplateLines, NothingFoundGivesOnlyTheFixedLines) {
    FakeScans none;
    none.adaptersFail = true;
    const std::wstring text =
        L"[item1]\ncaption=D$\ntype=cStorage\nfix=2\ntype1=cDriveCap\ncaption1=c\n[item2]\ncaption=N$\ntype=cNetwork\nfix=2\n"
        L"[item3]\ncaption=B\ntype=cBluetooth\n[item4]\ncaption=S$\ntype=cStorage\n";
    // The adapter list cannot be read: no network or Bluetooth line at all.
    EXPECT_EQ((Lines{Pad(L"D1c"), Pad(L"D2c")}), Build(text, none));
    // The list is read but empty: the fixed lines, and a Bluetooth line without value.
    none.adaptersFail = false;
    EXPECT_EQ((Lines{Pad(L"D1c"), Pad(L"D2c"), Pad(L"N1"), Pad(L"N2"), Pad(L"B")}), Build(text, none));
}

// Items are written from 100 down to 1. The builder reads them in number order and stops at item
// 99, so item 100 never appears. In CSV an empty value is written as "".
TEST(TemplateLines, NinetyNineItemsAndTheHundredthIgnored) {
    std::wstring text = L"[common]\ntype=CSV\n";
    Lines expected;
    for (int n = 100; n >= 1; --n) {
        text += L"[item" + std::to_wstring(n) + L"]\ncaption=" + std::to_wstring(n) + L"\ntype=tNull\n";
    }
    for (int n = 1; n <= 99; ++n) expected.push_back(L"\"" + std::to_wstring(n) + L"\",\"\"");
    FakeScans scans = Scans();
    EXPECT_EQ(expected, Build(text, scans));
}

// Neither an empty template nor an item without a type adds a line, and no scan is run for them.
TEST(TemplateLines, EmptyTemplateGivesNoLines) {
    FakeScans scans = Scans();
    EXPECT_TRUE(Build(L"", scans).empty());
    EXPECT_TRUE(Build(L"[common]\ntype=CSV\n[item1]\ncaption=x\n", scans).empty());
    EXPECT_TRUE(scans.driveMax.empty());
    EXPECT_TRUE(scans.adapterMax.empty());
}

// Verdict 1 gives the pass word, 2 gives the fail word, and any other value tried (0, -1 or 3)
// gives the break word. Build number 0 leaves the value empty, and native64 false shows [32bit].
TEST(TemplateLines, VerdictWordsAndBuildNumberEdges) {
    FakeScans scans = Scans();
    TemplateValues v = Values();
    const std::wstring text = L"[common]\npass=P\nfail=F\nbreak=B\n[item1]\ncaption=R\ntype=cResults\n[item2]\ncaption=W\ntype=cWinBuild\n"
                              L"[item3]\ncaption=Bits\ntype=cWinBit\n";
    v.buildNumber = 0;
    v.native64 = false;
    const struct {
        int verdict;
        const wchar_t* word;
    } cases[] = {{1, L"P"}, {2, L"F"}, {0, L"B"}, {-1, L"B"}, {3, L"B"}};
    for (const auto& c : cases) {
        v.verdict = c.verdict;
        EXPECT_EQ((Lines{Pad(L"R") + c.word, Pad(L"W"), Pad(L"Bits") + L"Windows 10 Pro [32bit]"}), Build(text, scans, v))
            << c.verdict;
    }
}

}  // namespace
