// Report templates: an INI file, supplied by whoever deploys the launcher, that decides line by
// line what the template form of the result report holds. The text of the file is read here as the
// profile functions read it, the template's keys are taken from it, and the report lines are built
// from the template and the values of one run. No Windows header.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <vector>

// ---------------------------------------------------------------------------------------------
// INI text

// The text of an INI file from its bytes, as the profile functions decode it: UTF-16LE after the
// byte-order mark FF FE, UTF-16BE after FE FF, UTF-8 after EF BB BF (invalid sequences become
// U+FFFD); any other file is in the ANSI code page, which the caller converts (ansi). A UTF-16
// file with an odd number of bytes loses its last byte.
using AnsiDecoder = std::wstring (*)(const std::string& bytes);
std::wstring DecodeIniBytes(const std::string& bytes, AnsiDecoder ansi);

// The sections and keys of an INI text, looked up as the profile functions look them up:
// - lines end at CR or LF; blanks (tab, LF, VT, FF, CR, space and ^Z) around a line are dropped;
// - a line starting with "[" opens a section named by what stands up to "]" (the whole rest of
//   the line when there is none), without blanks around it;
// - any other line is a key: its name before the first "=" and its value after it, both without
//   the blanks around them; a line without "=" is a key without value, which reads as missing;
// - section and key names compare without regard to ASCII case, and without blanks around the
//   name asked for; the first section of a name is the one that is searched, and in it the first
//   key of the name;
// - a value that starts and ends with the same quote (" or ') of two characters or more is read
//   without these two quotes.
class IniText {
public:
    explicit IniText(const std::wstring& text);

    // The value of a key, at most maxChars characters; def (cut alike) when the section or the key
    // is missing. A quoted value loses its opening quote, and its closing one when it is not cut.
    std::wstring String(const std::wstring& section, const std::wstring& key, const std::wstring& def,
                        size_t maxChars) const;
    // The value as a number: def when the key is missing or its value is empty; otherwise its
    // first 29 characters read as Windows reads a number (blanks, a sign, "0x", "0o" or "0b" for
    // another base, digits up to the first that is not one, wrapping at 32 bits).
    int Int(const std::wstring& section, const std::wstring& key, int def) const;

private:
    struct Section {
        struct Key {
            bool hasValue = false;
            std::wstring value;
        };
        std::map<std::wstring, Key> keys;  // by lower-case name: the first key of the name
    };
    const std::wstring* Find(const std::wstring& section, const std::wstring& key) const;
    std::map<std::wstring, Section> sections_;  // by lower-case name: the first section
};

// ---------------------------------------------------------------------------------------------
// The template

// Every text value of a template is read with this limit.
const size_t kTemplateValueChars = 259;
// Items "item1" to "item99" are read; others are not.
const int kTemplateItems = 99;
// An item's "fix" and "max" are taken between 0 and this many (a negative one as 0): a template
// can ask for no more lines or scanned devices per item than that.
const int kTemplateCountLimit = 99;

enum class TemplateLayout {
    Fixed,  // "%-20s%s": the label padded with blanks to 20 characters, then the value
    Csv,    // "label","value": each field in double quotes, its own double quotes doubled
};

struct TemplateItem {
    int number = 0;         // n of its section "item<n>"
    std::wstring caption;
    std::wstring type;      // the item key, never empty
    int socket = 0;         // cCPUsub: the package count too
    int max = 0;            // cStorage, cVideo, cNetwork: scan limit (default by key), clamped
    int fix = 0;            // cStorage, cVideo, cNetwork: lines to write (0: as found), clamped
    int mac = 0;            // cNetwork: the hardware address too
    int detail = 0;         // cBattery: the capacity detail too
    std::wstring subCaption[3];  // cStorage: caption1 to caption3
    std::wstring subType[3];     // cStorage: type1 to type3
};

struct ReportTemplate {
    std::wstring type;  // [common] type as written
    TemplateLayout layout = TemplateLayout::Fixed;
    std::wstring passWord = L"pass";
    std::wstring failWord = L"fail";
    std::wstring skipWord = L"skip";
    std::wstring breakWord = L"break";
    std::vector<TemplateItem> items;  // the items with a type, in number order
};

ReportTemplate ParseReportTemplate(const IniText& ini);

// What the template's type makes of the report: "CSV" the extension "CSV" and the form "csv",
// "TXT" the extension "TXT" and the form "txt"; false (both left as they are) for any other type.
bool TemplateReportForm(const std::wstring& type, std::wstring& extension, std::wstring& form);

// ---------------------------------------------------------------------------------------------
// Lines

// One line of a layout, without its line end.
std::wstring TemplateLine(TemplateLayout layout, const std::wstring& label, const std::wstring& value);

// The label of line number of a numbered item (cStorage, cVideo, cNetwork): the caption without
// its "%" characters, each "$" replaced by the number.
std::wstring NumberedCaption(const std::wstring& caption, int number);

struct TemplateDrive {
    std::wstring model;
    std::wstring capacityText;
    std::wstring serial;
};

struct TemplateAdapter {
    std::wstring description;
    std::wstring macText;
    unsigned long adapterType = 0;
};

// The devices that a template scans while its lines are built.
class TemplateScans {
public:
    virtual ~TemplateScans() = default;
    // The fixed drives counted among the first max drive numbers, then read (in their order).
    virtual std::vector<TemplateDrive> Drives(int max) = 0;
    // Up to max network adapters, in their order; false when the adapter list cannot be read.
    virtual bool Adapters(int max, std::vector<TemplateAdapter>& out) = 0;
};

// The values of one run that a template's keys name.
struct TemplateValues {
    std::wstring input1, input2;
    std::wstring date;  // the summary time in the date format of the string table
    std::wstring time;  // the summary time as "%H:%M:%S"
    int verdict = 0;    // 1 pass, 2 fail, anything else break
    std::wstring scriptName;
    std::vector<std::wstring> resultRows;  // "caption,word, type"
    // A fresh collection of system information.
    std::wstring computerName, userName, pcVendor, pcModel, pcSerial, cpuName;
    unsigned long coreCount = 0, threadCount = 0, packageCount = 0;
    std::wstring memoryText;  // as the summary writes it
    std::wstring usbCameraName;
    std::wstring biosText;    // vendor and version as the summary writes them
    std::wstring osName, productName;
    bool native64 = false;    // the native processor architecture is AMD64
    unsigned long buildNumber = 0;
    std::wstring batteryText;
    std::wstring batteryDetail;  // the capacity detail as the summary writes it (may be empty)
    std::wstring gpuNames[3];
};

// True for the keys that report the results of the script items of their type: "tMB", "tCPU",
// "tHDD", "tODD", "tLAN", "tWIFI", "tUSB", "tAUDIO", "tVIDEO", "tMONITOR", "tWEBCAM", "tKEYBOARD",
// "tTOUCHPAD", "tBATTERY", "tTOUCHSCREEN", "tCOM" and any key containing "tEXT".
bool IsTemplateTestKey(const std::wstring& key);

// The report lines of a template for one run, in item order; empty when the template has no item
// that gives a line.
std::vector<std::wstring> BuildTemplateLines(const ReportTemplate& tmpl, const TemplateValues& values,
                                             TemplateScans& scans);
