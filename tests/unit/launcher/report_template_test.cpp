// The template form of the report: template files read as the profile functions read them, and
// the bytes that the main window writes through a template.
//
// Tests whose name holds "Language" also run under LC_ALL=ja_JP.UTF-8 (ANSI code page 932).
#include <gtest/gtest.h>

#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "core/report_template.h"
#include "fw/afx.h"
#include "maindlg.h"
#include "report_template.h"
#include "sysinfo/sysinfo.h"
#include "testkit/tempdir.h"

namespace {

using testkit::TempDir;

std::string Utf16Le(const std::wstring& text) {
    std::string bytes = "\xFF\xFE";
    for (wchar_t c : text) {
        bytes += static_cast<char>(c & 0xFF);
        bytes += static_cast<char>((c >> 8) & 0xFF);
    }
    return bytes;
}

std::string Utf8(const std::wstring& text, bool bom) {
    return (bom ? "\xEF\xBB\xBF" : "") + fw::Narrow(text.c_str(), static_cast<int>(text.size()), CP_UTF8);
}

std::string Ansi(const std::wstring& text) { return fw::Narrow(text.c_str(), static_cast<int>(text.size())); }

// The template text reads as GetPrivateProfileString and GetPrivateProfileInt read the same file,
// whatever its encoding: the launcher reads the template once and looks its keys up itself.
TEST(TemplateFile, ReadAsTheProfileFunctionsReadIt) {
    const std::wstring text =
        L"top=before\r\n"
        L"[Common]\r\n"
        L"  Type  =  CSV  \r\n"
        L"quoted=\"  spaced  \"\r\n"
        L"single='x'\r\n"
        L"half=\"open\r\n"
        L"one=\"\r\n"
        L"inner=a \"b\" c\r\n"
        L"type=second of the name\r\n"
        L"noequals\r\n"
        L"empty=\r\n"
        L";comment=x\r\n"
        L"\t wide=\x3000value\x3000\r\n"
        L"lf1=a\nlf2=b\r\n"
        L"nbsp=\xA0v\xA0\r\nsp85=\x85v\x85\r\nsp2000=\x2000v\r\nff=\fv\f\r\nvt=\vv\v\r\nsub=\x1Av\x1A\r\n"
        L"ctl=\x01v\x01\r\n"
        L"num=0x1F\r\nneg=-12\r\nword=abc\r\nlong=" + std::wstring(29, L'0') + L"7\r\n"
        L"quoted258=\"" + std::wstring(258, L'q') + L"\"\r\n"
        L"quoted259=\"" + std::wstring(259, L'q') + L"\"\r\n"
        L"plain300=" + std::wstring(300, L'p') + L"\r\n"
        L"[ common ]\r\ninspaced=1\r\n"
        L"[COMMON]\r\nlater=never\r\n"
        L"[item1]x\r\ncaption=after the bracket\r\n"
        L"[a]b]\r\nk=in a]b\r\n"
        L"[open\r\n"
        L"cr=only\rnext=line\r\n"
        L"[tail]\rlast=\"q\"\rmore=1";
    const struct {
        const wchar_t *section, *key;
    } queries[] = {
        {L"", L"top"},          {L"common", L"type"},    {L" COMMON ", L" Type "}, {L"common", L"quoted"},
        {L"common", L"single"}, {L"common", L"half"},    {L"common", L"one"},      {L"common", L"inner"},
        {L"common", L"noequals"}, {L"common", L"empty"}, {L"common", L";comment"}, {L"common", L"wide"},
        {L"common", L"num"},    {L"common", L"neg"},     {L"common", L"word"},     {L"common", L"long"},
        {L"common", L"quoted258"}, {L"common", L"quoted259"}, {L"common", L"plain300"},
        {L"common", L"later"},  {L" common ", L"inspaced"}, {L"item1", L"caption"}, {L"a]b", L"k"},
        {L"a]b", L"[open"},     {L"a]b", L"cr"},        {L"tail", L"last"},       {L"tail", L"more"},
        {L"missing", L"type"},  {L"common", L"lf1"},  {L"common", L"lf2"},  {L"common", L"nbsp"},
        {L"common", L"sp85"},   {L"common", L"sp2000"}, {L"common", L"ff"},    {L"common", L"vt"},
        {L"common", L"sub"},    {L"common", L"ctl"},    {L"a]b", L"next"},
    };
    TempDir dir;
    const struct {
        const char* what;
        const wchar_t* name;
        std::string bytes;
    } files[] = {
        {"UTF-16LE", L"utf16.ini", Utf16Le(text)},
        {"UTF-8 with its mark", L"utf8.ini", Utf8(text, true)},
        {"ANSI", L"ansi.ini", Ansi(text)},
    };
    for (const auto& f : files) {
        const CString path = dir.WriteBytes(f.name, f.bytes);
        std::wstring read;
        ASSERT_TRUE(ReadTemplateText(path, read)) << f.what;
        const IniText ini(read);
        for (const auto& q : queries) {
            wchar_t buffer[260] = {};
            DWORD n = ::GetPrivateProfileStringW(q.section, q.key, L"<default>", buffer, 260, path);
            EXPECT_EQ(std::wstring(buffer, n), ini.String(q.section, q.key, L"<default>", 259))
                << f.what << ": [" << CStringA(q.section).GetString() << "] " << CStringA(q.key).GetString();
            EXPECT_EQ(static_cast<int>(::GetPrivateProfileIntW(q.section, q.key, 77, path)), ini.Int(q.section, q.key, 77))
                << f.what << ": [" << CStringA(q.section).GetString() << "] " << CStringA(q.key).GetString();
        }
    }
    std::wstring none;
    EXPECT_FALSE(ReadTemplateText(dir.path + L"missing.ini", none));
}

// The template's name: [log] template, and for a user who is not Japanese [log_eng] template with
// the [log] value as its default.
TEST(TemplateFile, NameFromTheSettingsOfTheLanguage) {
    TempDir dir;
    const CString both = dir.Write(L"both.ini", L"[log]\r\ntemplate=jp.ini\r\n[log_eng]\r\ntemplate=en.ini\r\n");
    const CString logOnly = dir.Write(L"log.ini", L"[log]\r\ntemplate=jp.ini\r\n");
    const CString engOnly = dir.Write(L"eng.ini", L"[log_eng]\r\ntemplate=en.ini\r\n");
    const CString emptyEng = dir.Write(L"emptyeng.ini", L"[log]\r\ntemplate=jp.ini\r\n[log_eng]\r\ntemplate=\r\n");
    EXPECT_STREQ(L"jp.ini", ReportTemplateName(both, true).GetString());
    EXPECT_STREQ(L"en.ini", ReportTemplateName(both, false).GetString());
    EXPECT_STREQ(L"jp.ini", ReportTemplateName(logOnly, false).GetString());
    EXPECT_STREQ(L"", ReportTemplateName(engOnly, true).GetString());
    EXPECT_STREQ(L"", ReportTemplateName(emptyEng, false).GetString());
    EXPECT_STREQ(L"", ReportTemplateName(dir.path + L"none.ini", false).GetString());
}

// ---------------------------------------------------------------------------------------------
// The main window writes through a template

class TemplateReport : public ::testing::Test {
protected:
    void SetUp() override {
        wchar_t cwd[MAX_PATH];
        ::GetCurrentDirectoryW(MAX_PATH, cwd);
        cwd_ = cwd;
        dlg_.reset(new CqzlaunchDlg);
        // The template's values come from a fresh record of the machine (the window's own record
        // is read after it shows): the expected lines take its computer name from one too.
        SYSINF_INFO fresh;
        GetSystemInformation(fresh);
        g_SysInfo.computerName = fresh.computerName;
        CqzlaunchDlg& d = *dlg_;
        d.m_appDir = dir.path;
        d.m_configPath = dir.Write(L"config.ini", L"[log]\r\ntemplate=t_log.ini\r\n[log_eng]\r\ntemplate=t_eng.ini\r\n");
        d.m_input1 = L"A\"1,2";
        d.m_input2 = L"note";
        d.m_verdict = 1;
        d.m_runCaption = L"Quick";
        d.m_summaryTime = 1700000000;
        d.m_resultRows.Add(L"Disk,Pass, tHDD");
        d.m_resultRows.Add(L"Disk 2,Fail, tHDD");
        d.m_summaryLabels.Add(L"PC Model");
        d.m_summaryValues.Add(L"X1");
    }
    void TearDown() override {
        dlg_.reset();
        ::SetCurrentDirectoryW(cwd_);
    }
    // The template's items, behind a [common] section of the given type.
    static std::wstring Template(const std::wstring& type, const std::wstring& firstCaption) {
        return L"[common]\r\ntype=" + type + L"\r\npass=OK\r\nfail=NG\r\nskip=--\r\nbreak=STOP\r\n"
               L"[item1]\r\ncaption=" + firstCaption + L"\r\ntype=add1\r\n"
               L"[item2]\r\ncaption=Result\r\ntype=cResults\r\n"
               L"[item3]\r\ncaption=Date\r\ntype=cDate\r\n"
               L"[item4]\r\ncaption=Time\r\ntype=cTime\r\n"
               L"[item6]\r\ncaption=Script\r\ntype=tSctript\r\n"
               L"[item7]\r\ncaption=HDD\r\ntype=tHDD\r\n"
               L"[item8]\r\ncaption=ODD\r\ntype=tODD\r\n"
               L"[item9]\r\ncaption=Computer\r\ntype=cComputer\r\n"
               L"[item99]\r\ncaption=Blank\r\ntype=tNull\r\n"
               L"[item100]\r\ncaption=Never\r\ntype=tNull\r\n";
    }
    static std::wstring LocalTime(const wchar_t* format) {
        __time64_t t = 1700000000;
        wchar_t buffer[64];
        size_t n = wcsftime(buffer, 64, format, _localtime64(&t));
        return std::wstring(buffer, n);
    }
    // The lines of Template() in a layout, joined with CR LF.
    static std::wstring Expected(TemplateLayout layout, const std::wstring& firstCaption) {
        const std::wstring rows[][2] = {
            {firstCaption, L"A\"1,2"}, {L"Result", L"OK"},   {L"Date", LocalTime(L"%Y/%m/%d")}, {L"Time", LocalTime(L"%H:%M:%S")},
            {L"Script", L"Quick"},     {L"HDD", L"OK"},       {L"HDD", L"NG"},  {L"ODD", L"--"},
            {L"Computer", g_SysInfo.computerName.GetString()}, {L"Blank", L""},
        };
        std::wstring out;
        for (const auto& r : rows) out += TemplateLine(layout, r[0], r[1]) + L"\r\n";
        return out;
    }
    CString cwd_;
    TempDir dir;
    std::unique_ptr<CqzlaunchDlg> dlg_;
};

TEST_F(TemplateReport, LanguageBytesOfBothForms) {
    CqzlaunchDlg& d = *dlg_;
    ASSERT_FALSE(g_SysInfo.computerName.IsEmpty());
    dir.Write(L"t_eng.ini", Template(L"CSV", L"Asset"));
    dir.Write(L"t_log.ini", Template(L"TXT", L"管理番号"));
    const std::string separator = "\r\n" + std::string(51, '#') + "\r\n";
    const struct {
        const char* what;
        int japanese;
        int append;
        const wchar_t* ext;
        const wchar_t* file;
        std::string bytes;
        const wchar_t *logExt, *logFormat;
    } cases[] = {
        {"English: [log_eng] names a CSV template", 0, 0, L"csv", L"r.CSV", Ansi(Expected(TemplateLayout::Csv, L"Asset")),
         L"CSV", L"csv"},
        {"Japanese: [log] names a TXT template", 1, 2, L"csv", L"r.TXT",
         Ansi(Expected(TemplateLayout::Fixed, L"管理番号")), L"TXT", L"txt"},
        {"no extension: the path as it is", 0, 0, L"", L"r", Ansi(Expected(TemplateLayout::Csv, L"Asset")), L"CSV", L"csv"},
    };
    for (const auto& c : cases) {
        d.m_japanese = c.japanese;
        d.m_logAppend = c.append;
        d.m_logExt = L"csv";
        d.m_logFormat = L"csv";
        CString written;
        ASSERT_TRUE(d.WriteLogReport(dir.path + L"r", c.ext, &written)) << c.what;
        EXPECT_STREQ((dir.path + c.file).GetString(), written.GetString()) << c.what;
        EXPECT_EQ(c.bytes, dir.Read(c.file)) << c.what;
        EXPECT_STREQ(c.logExt, d.m_logExt.GetString()) << c.what;
        EXPECT_STREQ(c.logFormat, d.m_logFormat.GetString()) << c.what;
        EXPECT_EQ(c.append & 1, d.m_logAppend) << c.what << ": the append flag keeps its lowest bit";
        ::DeleteFileW(written);
    }

    // Appending: no separator in a new file, the separator after existing text.
    d.m_japanese = 0;
    d.m_logAppend = 1;
    const std::string once = Ansi(Expected(TemplateLayout::Csv, L"Asset"));
    ASSERT_TRUE(d.WriteLogReport(dir.path + L"a", L"csv"));
    EXPECT_EQ(once, dir.Read(L"a.CSV"));
    ASSERT_TRUE(d.WriteLogReport(dir.path + L"a", L"csv"));
    EXPECT_EQ(once + separator + once, dir.Read(L"a.CSV"));
}

// No template that gives lines: the list form, with the caller's extension.
TEST_F(TemplateReport, WithoutTemplateLinesTheListFormIsWritten) {
    CqzlaunchDlg& d = *dlg_;
    d.m_japanese = 0;
    d.m_logFormat = L"csv";
    const std::string list = "\"PC Model\",\"X1\"\r\n\"Disk\",\"Passed\"\r\n\"Disk 2\",\"Failed\"\r\n";
    const struct {
        const char* what;
        const wchar_t* config;
        const wchar_t* templateText;  // written as t_eng.ini when not null
    } cases[] = {
        {"the named template is missing", L"[log_eng]\r\ntemplate=t_eng.ini\r\n", nullptr},
        {"no template named", L"[log]\r\nshow=0\r\n", L"[item1]\r\ncaption=x\r\ntype=add1\r\n"},
        {"a template without items", L"[log_eng]\r\ntemplate=t_eng.ini\r\n", L"[common]\r\npass=x\r\n[item1]\r\ncaption=x\r\n"},
        {"items of no known key", L"[log_eng]\r\ntemplate=t_eng.ini\r\n", L"[item1]\r\ncaption=x\r\ntype=cNothing\r\n"},
    };
    int n = 0;
    for (const auto& c : cases) {
        // A settings file of its own per case: the profile functions keep files they have read.
        d.m_configPath = dir.Write(L"config" + CString(std::to_wstring(++n).c_str()) + L".ini", c.config);
        ::DeleteFileW(dir.path + L"t_eng.ini");
        if (c.templateText) dir.Write(L"t_eng.ini", c.templateText);
        d.m_logExt = L"csv";
        CString written;
        ASSERT_TRUE(d.WriteLogReport(dir.path + L"l", L"csv", &written)) << c.what;
        EXPECT_STREQ((dir.path + L"l.csv").GetString(), written.GetString()) << c.what;
        EXPECT_EQ(list, dir.Read(L"l.csv")) << c.what;
        ::DeleteFileW(written);
    }
}

// A template whose type is CSV but whose items give no line: the report falls back to the list
// form with the extension and form the settings gave (log_format=txt), even though the callers
// hand in the window's own extension member, which the template's type rewrites. The rewritten
// members stay for the reports that follow.
TEST_F(TemplateReport, ListFormFallbackKeepsTheSettingsExtension) {
    CqzlaunchDlg& d = *dlg_;
    d.m_japanese = 0;
    d.m_configPath = dir.Write(L"config_unk.ini", L"[log_eng]\r\ntemplate=t_unk.ini\r\n");
    dir.Write(L"t_unk.ini", L"[common]\r\ntype=CSV\r\n[item1]\r\ncaption=x\r\ntype=cNothing\r\n");
    d.m_logFormat = L"txt";
    d.m_logExt = L"txt";
    CString written;
    ASSERT_TRUE(d.WriteLogReport(dir.path + L"unk", d.m_logExt, &written));
    EXPECT_STREQ((dir.path + L"unk.txt").GetString(), written.GetString());
    EXPECT_EQ("", dir.Read(L"unk.CSV"));
    const std::string text = "PC Model" + std::string(22, ' ') + "X1\r\n" + "Disk" + std::string(26, ' ') + "Passed\r\n" +
                             "Disk 2" + std::string(24, ' ') + "Failed\r\n";
    EXPECT_EQ(text, dir.Read(L"unk.txt"));
    EXPECT_STREQ(L"CSV", d.m_logExt.GetString());
    EXPECT_STREQ(L"csv", d.m_logFormat.GetString());
}

}  // namespace
