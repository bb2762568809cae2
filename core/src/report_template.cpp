/*
 * Reads an INI profile from raw bytes and turns a report template described in it into text lines.
 * DecodeIniBytes picks UTF-8, UTF-16 or the caller's ANSI decoder by byte-order mark. IniText
 * splits the text into case-folded sections and keys and answers String and Int lookups.
 * ParseReportTemplate reads the common words and the item sections, and BuildTemplateLines runs a
 * LineBuilder over the items, taking values from TemplateValues and the scans. Each line is either
 * a quoted CSV pair or a label padded to 20 characters followed by its value.
 */
#include "core/report_template.h"

#include <algorithm>
#include <cstdint>

#include "core/resultrow.h"

// ---------------------------------------------------------------------------------------------
// INI text

namespace {

// Appends one UTF-16 code unit sequence's character: a surrogate pair becomes one character where
// wchar_t holds it whole, and stays two units where wchar_t is UTF-16.
void AppendUtf16(std::wstring& out, const std::vector<uint16_t>& units) {
    for (size_t i = 0; i < units.size(); ++i) {
        uint32_t c = units[i];
        // A lone or reversed surrogate passes through as its own unit.
        if (sizeof(wchar_t) > 2 && c >= 0xD800 && c <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
            units[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (units[i + 1] - 0xDC00);
            ++i;
        }
        out += static_cast<wchar_t>(c);
    }
}

// Splits a code point above U+FFFF into a surrogate pair when wchar_t is 16 bits: U+1F600 becomes
// D83D DE00.
void AppendCodePoint(std::wstring& out, uint32_t c) {
    if (sizeof(wchar_t) == 2 && c >= 0x10000) {
        c -= 0x10000;
        out += static_cast<wchar_t>(0xD800 + (c >> 10));
        out += static_cast<wchar_t>(0xDC00 + (c & 0x3FF));
    } else {
        out += static_cast<wchar_t>(c);
    }
}

// Decodes from the byte at at, writing U+FFFD for each bad sequence. C0, C1, F5 to FF and stray
// continuation bytes are single bad bytes. Overlong forms, values above U+10FFFF and surrogate
// halves are rejected after their bytes are read.
std::wstring DecodeUtf8(const std::string& bytes, size_t at) {
    std::wstring out;
    const size_t n = bytes.size();
    while (at < n) {
        const uint8_t b = static_cast<uint8_t>(bytes[at]);
        uint32_t c = 0;
        size_t more = 0;
        uint32_t least = 0;
        if (b < 0x80) {
            out += static_cast<wchar_t>(b);
            ++at;
            continue;
        } else if (b >= 0xC2 && b <= 0xDF) {
            c = b & 0x1F;
            more = 1;
            least = 0x80;
        } else if (b >= 0xE0 && b <= 0xEF) {
            c = b & 0x0F;
            more = 2;
            least = 0x800;
        } else if (b >= 0xF0 && b <= 0xF4) {
            c = b & 0x07;
            more = 3;
            least = 0x10000;
        } else {
            out += L'\xFFFD';
            ++at;
            continue;
        }
        // taken starts at 1 so that it counts the lead byte along with its continuation bytes.
        size_t taken = 1;
        bool valid = true;
        for (; taken <= more; ++taken) {
            if (at + taken >= n || (static_cast<uint8_t>(bytes[at + taken]) & 0xC0) != 0x80) {
                valid = false;
                break;
            }
            c = (c << 6) | (static_cast<uint8_t>(bytes[at + taken]) & 0x3F);
        }
        if (!valid || c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
            // The lead byte and the continuation bytes read so far stand for one bad character.
            out += L'\xFFFD';
            // A well-formed but out-of-range sequence is skipped whole, since taken is then
            // more+1. A broken sequence stops at the byte that broke it, and that byte starts the
            // next character: E2 82 41 gives U+FFFD then A.
            at += valid ? taken : std::max<size_t>(taken, 1);
            continue;
        }
        AppendCodePoint(out, c);
        at += taken;
    }
    return out;
}

// White space as the profile functions drop it around lines, names and values.
bool IsIniSpace(wchar_t ch) {
    const uint32_t c = static_cast<uint32_t>(ch);
    // Covers tab through carriage return, space, and the 0x1A control character.
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x1A;
}

std::wstring Folded(std::wstring text) {
    // A name ends at a NUL character, as the profile functions compare names.
    size_t nul = text.find(L'\0');
    if (nul != std::wstring::npos) text.erase(nul);
    // Only ASCII A to Z are folded, so names that differ in the case of other letters stay
    // distinct.
    for (wchar_t& c : text)
        if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c - L'A' + L'a');
    return text;
}

std::wstring Trimmed(const std::wstring& text) {
    size_t begin = 0, end = text.size();
    while (begin < end && IsIniSpace(text[begin])) ++begin;
    while (end > begin && IsIniSpace(text[end - 1])) --end;
    return text.substr(begin, end - begin);
}

}  // namespace

// A UTF-8 mark is skipped, while a UTF-16 mark picks the byte order and an odd last byte is
// dropped. Without a mark the ANSI decoder is used, and with no decoder the text is empty.
std::wstring DecodeIniBytes(const std::string& bytes, AnsiDecoder ansi) {
    const size_t n = bytes.size();
    auto at = [&](size_t i) { return static_cast<uint8_t>(bytes[i]); };
    if (n >= 3 && at(0) == 0xEF && at(1) == 0xBB && at(2) == 0xBF) return DecodeUtf8(bytes, 3);
    if (n >= 2 && ((at(0) == 0xFF && at(1) == 0xFE) || (at(0) == 0xFE && at(1) == 0xFF))) {
        const bool little = at(0) == 0xFF;
        std::vector<uint16_t> units;
        units.reserve(n / 2);
        for (size_t i = 2; i + 1 < n; i += 2)
            units.push_back(little ? static_cast<uint16_t>(at(i) | (at(i + 1) << 8))
                                   : static_cast<uint16_t>((at(i) << 8) | at(i + 1)));
        std::wstring out;
        AppendUtf16(out, units);
        return out;
    }
    return ansi ? ansi(bytes) : std::wstring();
}

IniText::IniText(const std::wstring& text) {
    // Keys before the first section belong to a section without a name.
    Section* current = &sections_[std::wstring()];
    bool currentIsFirst = true;
    const size_t n = text.size();
    size_t next = 0;
    while (next < n) {
        const size_t start = next;
        // Lines end at either CR or LF, so CR LF yields an empty line that the blank check then
        // skips.
        size_t end = text.find_first_of(L"\r\n", start);
        if (end == std::wstring::npos) {
            end = n;
            next = n;
        } else {
            next = end + 1;
        }
        size_t lineStart = start, lineEnd = end;
        while (lineStart < lineEnd && IsIniSpace(text[lineStart])) ++lineStart;
        while (lineEnd > lineStart && IsIniSpace(text[lineEnd - 1])) --lineEnd;
        if (lineStart >= lineEnd) continue;

        if (text[lineStart] == L'[') {
            // The name runs up to the last "]" of the line; a line without one is read as a key.
            size_t close = lineEnd - 1;
            while (close > lineStart && text[close] != L']') --close;
            // close reaching lineStart means no ] follows the [, so "[abc" becomes a key named
            // "[abc".
            if (close > lineStart) {
                std::wstring name = Folded(text.substr(lineStart + 1, close - lineStart - 1));
                auto found = sections_.find(name);
                // A repeated name reselects the same section but stops key storing until the next
                // new name. A "[]" header reselects the unnamed section in the same way.
                currentIsFirst = found == sections_.end();
                current = &sections_[name];
                continue;
            }
        }

        std::wstring name, value;
        bool hasValue = false;
        // Only the first = splits the line, so "a = b=c" gives the name a and the value "b=c".
        // Lines without = store a key with no value.
        const size_t equals = text.find(L'=', lineStart);
        if (equals != std::wstring::npos && equals < lineEnd) {
            size_t nameEnd = equals;
            while (nameEnd > lineStart && IsIniSpace(text[nameEnd - 1])) --nameEnd;
            name = text.substr(lineStart, nameEnd - lineStart);
            size_t valueStart = equals + 1;
            while (valueStart < lineEnd && IsIniSpace(text[valueStart])) ++valueStart;
            value = text.substr(valueStart, lineEnd - valueStart);
            // A value ends at a NUL character, just as names do in Folded.
            const size_t nul = value.find(L'\0');
            if (nul != std::wstring::npos) value.erase(nul);
            hasValue = true;
        } else {
            name = text.substr(lineStart, lineEnd - lineStart);
        }
        // Only the first section of a name is searched: keys of a later one are never read.
        if (currentIsFirst) current->keys.emplace(Folded(name), Section::Key{hasValue, value});
    }
}

// Section and key are trimmed and folded the same way stored names are, and a key stored without =
// counts as absent.
const std::wstring* IniText::Find(const std::wstring& section, const std::wstring& key) const {
    auto s = sections_.find(Folded(Trimmed(section)));
    if (s == sections_.end()) return nullptr;
    auto k = s->second.keys.find(Folded(Trimmed(key)));
    return k == s->second.keys.end() || !k->second.hasValue ? nullptr : &k->second.value;
}

std::wstring IniText::String(const std::wstring& section, const std::wstring& key, const std::wstring& def,
                             size_t maxChars) const {
    const std::wstring* found = Find(section, key);
    // The default is cut at its first NUL and at maxChars.
    if (!found) return def.substr(0, std::min(def.find(L'\0'), maxChars));
    // A quoted value loses its opening quote, and its closing quote when all of it fits.
    std::wstring value = *found;
    size_t from = 0;
    if (value.size() >= 2 && (value[0] == L'"' || value[0] == L'\'') && value.back() == value[0]) from = 1;
    const size_t rest = value.size() - from;
    std::wstring out = value.substr(from, std::min(rest, maxChars));
    // Drops the closing quote when rest is within maxChars+1. For the value "abc" in quotes,
    // maxChars 4 gives abc, while maxChars 3 or 2 gives ab, because at 3 the pop takes the c.
    if (from == 1 && maxChars + 1 >= rest && !out.empty()) out.pop_back();
    return out;
}

// Reads at most 29 characters, skips leading controls and spaces, and takes one sign and an
// optional lowercase 0b, 0o or 0x prefix. Digits are read until the first one that is invalid for
// the base. For example, "0x1F" gives 31, "-12abc" gives -12, and "0b" alone gives 0 rather than
// def.
int IniText::Int(const std::wstring& section, const std::wstring& key, int def) const {
    const std::wstring text = String(section, key, std::wstring(), 29);
    if (text.empty()) return def;
    size_t i = 0;
    const size_t n = text.size();
    while (i < n && static_cast<uint32_t>(text[i]) <= 0x20) ++i;
    bool minus = false;
    if (i < n && (text[i] == L'+' || text[i] == L'-')) minus = text[i++] == L'-';
    uint32_t base = 10;
    if (i + 1 < n && text[i] == L'0') {
        if (text[i + 1] == L'b') base = 2;
        else if (text[i + 1] == L'o') base = 8;
        else if (text[i + 1] == L'x') base = 16;
        if (base != 10) i += 2;
    }
    uint32_t total = 0;
    for (; i < n; ++i) {
        const wchar_t c = text[i];
        uint32_t digit = 99;
        if (c >= L'0' && c <= L'9') digit = static_cast<uint32_t>(c - L'0');
        else if (c >= L'A' && c <= L'Z') digit = static_cast<uint32_t>(c - L'A' + 10);
        else if (c >= L'a' && c <= L'z') digit = static_cast<uint32_t>(c - L'a' + 10);
        if (digit >= base) break;
        total = total * base + digit;
    }
    // Overflow wraps in 32 bits and the sign is applied modulo 2^32, so "-0x80000000" gives
    // INT_MIN.
    if (minus) total = 0u - total;
    return static_cast<int>(static_cast<int32_t>(total));
}

// ---------------------------------------------------------------------------------------------
// The template

namespace {

// Keeps counts within 0 to kTemplateCountLimit.
int Clamped(int value) { return std::min(std::max(value, 0), kTemplateCountLimit); }

std::wstring Text(const IniText& ini, const std::wstring& section, const wchar_t* key, const wchar_t* def) {
    return ini.String(section, key, def, kTemplateValueChars);
}

}  // namespace

// Values keep their case, so the layout is CSV only for a type of exactly "CSV". Item sections
// from item1 to kTemplateItems without a type are skipped, leaving gaps in the item numbers.
ReportTemplate ParseReportTemplate(const IniText& ini) {
    ReportTemplate t;
    t.type = Text(ini, L"common", L"type", L"");
    t.layout = t.type == L"CSV" ? TemplateLayout::Csv : TemplateLayout::Fixed;
    t.passWord = Text(ini, L"common", L"pass", L"pass");
    t.failWord = Text(ini, L"common", L"fail", L"fail");
    t.skipWord = Text(ini, L"common", L"skip", L"skip");
    t.breakWord = Text(ini, L"common", L"break", L"break");
    for (int n = 1; n <= kTemplateItems; ++n) {
        const std::wstring section = L"item" + std::to_wstring(n);
        TemplateItem item;
        item.type = Text(ini, section, L"type", L"");
        if (item.type.empty()) continue;
        item.number = n;
        item.caption = Text(ini, section, L"caption", L"");
        item.socket = ini.Int(section, L"socket", 0);
        // The default max is 8 for cStorage, 3 for cVideo and 24 for any other type.
        const int defaultMax = item.type == L"cStorage" ? 8 : item.type == L"cVideo" ? 3 : 24;
        item.max = Clamped(ini.Int(section, L"max", defaultMax));
        item.fix = Clamped(ini.Int(section, L"fix", 0));
        item.mac = ini.Int(section, L"mac", 0);
        item.detail = ini.Int(section, L"detail", 0);
        // Sub-captions and sub-types come from the keys caption1 to caption3 and type1 to type3.
        for (int j = 0; j < 3; ++j) {
            const std::wstring number = std::to_wstring(j + 1);
            item.subCaption[j] = ini.String(section, L"caption" + number, L"", kTemplateValueChars);
            item.subType[j] = ini.String(section, L"type" + number, L"", kTemplateValueChars);
        }
        t.items.push_back(item);
    }
    return t;
}

// Only the exact types CSV and TXT give a form. Otherwise both outputs are left untouched and the
// result is false.
bool TemplateReportForm(const std::wstring& type, std::wstring& extension, std::wstring& form) {
    if (type == L"CSV") {
        extension = L"CSV";
        form = L"csv";
        return true;
    }
    if (type == L"TXT") {
        extension = L"TXT";
        form = L"txt";
        return true;
    }
    return false;
}

// ---------------------------------------------------------------------------------------------
// Lines

namespace {

// Wraps the text in quotes and doubles each inner quote: a"b becomes "a""b".
std::wstring CsvField(const std::wstring& text) {
    std::wstring field = L"\"";
    for (wchar_t c : text) {
        if (c == L'"') field += L'"';
        field += c;
    }
    return field + L"\"";
}

// Trims only spaces, not tabs.
std::wstring TrimBlanks(const std::wstring& text) {
    size_t begin = text.find_first_not_of(L' ');
    if (begin == std::wstring::npos) return std::wstring();
    size_t end = text.find_last_not_of(L' ');
    return text.substr(begin, end - begin + 1);
}

bool Contains(const std::wstring& text, const wchar_t* part) { return text.find(part) != std::wstring::npos; }

// The item's lines, appended to out.
class LineBuilder {
public:
    LineBuilder(const ReportTemplate& t, const TemplateValues& v, TemplateScans& scans, std::vector<std::wstring>& out)
        : t_(t), v_(v), scans_(scans), out_(out) {}

    // Dispatches on the exact item type, and an unknown type adds no line. For cResults, verdict 1
    // maps to the pass word, 2 to the fail word and anything else to the break word.
    void Item(const TemplateItem& item) {
        const std::wstring& key = item.type;
        if (key == L"add1") Add(item.caption, v_.input1);
        else if (key == L"add2") Add(item.caption, v_.input2);
        else if (key == L"cDate") Add(item.caption, v_.date);
        else if (key == L"cTime") Add(item.caption, v_.time);
        else if (key == L"cResults")
            Add(item.caption, v_.verdict == 1 ? t_.passWord : v_.verdict == 2 ? t_.failWord : t_.breakWord);
        else if (key == L"cComputer") Add(item.caption, v_.computerName);
        else if (key == L"cUser") Add(item.caption, v_.userName);
        else if (key == L"cVendor") Add(item.caption, v_.pcVendor);
        else if (key == L"cModel") Add(item.caption, v_.pcModel);
        else if (key == L"cSerial") Add(item.caption, v_.pcSerial);
        else if (key == L"cCPU") Add(item.caption, v_.cpuName);
        else if (key == L"cCPUsub") CpuCounts(item);
        else if (key == L"cRAM") Add(item.caption, v_.memoryText);
        else if (key == L"cStorage") Storage(item);
        else if (key == L"cVideo") Video(item);
        else if (key == L"cNetwork") Network(item);
        else if (key == L"cBluetooth") Bluetooth(item);
        else if (key == L"cWebCam") Add(item.caption, v_.usbCameraName);
        else if (key == L"cBIOS") Add(item.caption, v_.biosText);
        else if (key == L"cWinVer") Add(item.caption, v_.osName);
        else if (key == L"cWinBit") Add(item.caption, v_.productName + L" [" + (v_.native64 ? L"64bit" : L"32bit") + L"]");
        else if (key == L"cWinBuild")
            Add(item.caption, v_.buildNumber ? L"Build " + std::to_wstring(static_cast<int>(v_.buildNumber)) : L"");
        else if (key == L"cBattery") Add(item.caption, v_.batteryText + (item.detail ? v_.batteryDetail : L""));
        else if (key == L"tSctript") {
            // Without a caption, the script name becomes the label and the value is empty.
            if (item.caption.empty()) Add(v_.scriptName, L"");
            else Add(item.caption, v_.scriptName);
        } else if (key == L"tSkip") Add(item.caption, t_.skipWord);
        else if (key == L"tNull") Add(item.caption, L"");
        else if (IsTemplateTestKey(key)) TestResults(item);
    }

private:
    void Add(const std::wstring& label, const std::wstring& value) { out_.push_back(TemplateLine(t_.layout, label, value)); }

    void CpuCounts(const TemplateItem& item) {
        std::wstring value = std::to_wstring(static_cast<int>(v_.coreCount)) + L" / " +
                             std::to_wstring(static_cast<int>(v_.threadCount));
        // A nonzero socket setting adds the package count, as in "4 / 8 / 1".
        if (item.socket) value += L" / " + std::to_wstring(static_cast<int>(v_.packageCount));
        Add(item.caption, value);
    }

    void Storage(const TemplateItem& item) {
        const std::vector<TemplateDrive> drives = scans_.Drives(item.max);
        const int found = static_cast<int>(std::min<size_t>(drives.size(), kTemplateCountLimit));
        // A nonzero fix sets the number of drive slots; otherwise there is one slot per found
        // drive. With fix 2 and one drive, slot 2 still writes its sub-lines with empty values.
        const int lines = item.fix ? item.fix : found;
        for (int k = 1; k <= lines; ++k) {
            const std::wstring base = NumberedCaption(item.caption, k);
            const TemplateDrive* drive = k <= found ? &drives[static_cast<size_t>(k - 1)] : nullptr;
            // A found drive without capacity text writes no lines, and its slot number is not
            // reused.
            if (drive && drive->capacityText.empty()) continue;
            for (int j = 0; j < 3; ++j) {
                const std::wstring& sub = item.subType[j];
                if (sub.empty()) continue;
                // Each sub-line carries its own sub-caption only.
                std::wstring value;
                if (drive && sub == L"cDrive") value = drive->model;
                else if (drive && sub == L"cDriveCap") value = drive->capacityText;
                else if (drive && sub == L"cDriveSerial") value = drive->serial;
                // The same number goes on every sub-line of a slot, and an unknown sub-type gets
                // an empty value.
                Add(base + item.subCaption[j], value);
            }
        }
    }

    void Video(const TemplateItem& item) {
        // Lines are limited to the three gpuNames and to both max and fix, with fix 0 meaning
        // three: max 2 and fix 0 give two lines.
        const int max = std::min(item.max, 3);
        const int fix = item.fix ? item.fix : 3;
        for (int k = 1; k <= fix && k <= max; ++k) Add(NumberedCaption(item.caption, k), v_.gpuNames[k - 1]);
    }

    void Network(const TemplateItem& item) {
        std::vector<TemplateAdapter> adapters;
        if (!scans_.Adapters(item.max, adapters)) return;
        const int found = static_cast<int>(std::min<size_t>(adapters.size(), kTemplateCountLimit));
        const int due = item.fix ? item.fix : found;
        int written = 0;
        // Adapters whose description contains Virtual or Bluetooth, or whose type is neither 6 nor
        // 71, are skipped. Numbers count only the adapters that are written.
        for (int i = 0; i < found && written < due; ++i) {
            const TemplateAdapter& a = adapters[static_cast<size_t>(i)];
            if (Contains(a.description, L"Virtual") || Contains(a.description, L"Bluetooth")) continue;
            if (a.adapterType != 6 && a.adapterType != 71) continue;
            std::wstring value = a.description;
            if (item.mac) value += L" [" + a.macText + L"]";
            Add(NumberedCaption(item.caption, ++written), value);
        }
        if (item.fix == 0) return;
        while (written < due) Add(NumberedCaption(item.caption, ++written), L"");
    }

    void Bluetooth(const TemplateItem& item) {
        std::vector<TemplateAdapter> adapters;
        // Always asks for 24 adapters, and the last description containing Bluetooth wins. One
        // line is written even when none matches, unless the scan fails.
        if (!scans_.Adapters(24, adapters)) return;
        std::wstring value;
        for (const TemplateAdapter& a : adapters)
            if (Contains(a.description, L"Bluetooth")) value = a.description;
        Add(item.caption, value);
    }

    // Adds one line per result row whose trimmed type equals the item type. Pass, Fail and Break
    // map to the template words, and any other word maps to the skip word.
    void TestResults(const TemplateItem& item) {
        bool any = false;
        for (const std::wstring& row : v_.resultRows) {
            const ResultRowParts parts = SplitResultRow(row);
            if (TrimBlanks(parts.type) != item.type) continue;
            any = true;
            const std::wstring word = TrimBlanks(parts.word);
            Add(item.caption, word == L"Pass"    ? t_.passWord
                              : word == L"Fail"  ? t_.failWord
                              : word == L"Break" ? t_.breakWord
                                                 : t_.skipWord);
        }
        // With no matching row, the item still gets one line with the skip word.
        if (!any) Add(item.caption, t_.skipWord);
    }

    const ReportTemplate& t_;
    const TemplateValues& v_;
    TemplateScans& scans_;
    std::vector<std::wstring>& out_;
};

}  // namespace

// The fixed layout pads the label with spaces to 20 characters. A longer label is not cut, so the
// value follows it directly.
std::wstring TemplateLine(TemplateLayout layout, const std::wstring& label, const std::wstring& value) {
    if (layout == TemplateLayout::Csv) return CsvField(label) + L"," + CsvField(value);
    std::wstring line = label;
    if (line.size() < 20) line.append(20 - line.size(), L' ');
    return line + value;
}

// Drops every % and replaces every $ with the number: "Drive%$" with 2 gives "Drive2".
std::wstring NumberedCaption(const std::wstring& caption, int number) {
    const std::wstring digits = std::to_wstring(number);
    std::wstring out;
    for (wchar_t c : caption) {
        if (c == L'%') continue;
        if (c == L'$') out += digits;
        else out += c;
    }
    return out;
}

// Matches the listed keys exactly, or any key that contains tEXT.
bool IsTemplateTestKey(const std::wstring& key) {
    static const wchar_t* const kKeys[] = {L"tMB",      L"tCPU",      L"tHDD",     L"tODD",      L"tLAN",       L"tWIFI",
                                           L"tUSB",     L"tAUDIO",    L"tVIDEO",   L"tMONITOR",  L"tWEBCAM",    L"tKEYBOARD",
                                           L"tTOUCHPAD", L"tBATTERY", L"tTOUCHSCREEN", L"tCOM"};
    for (const wchar_t* k : kKeys)
        if (key == k) return true;
    return Contains(key, L"tEXT");
}

// Lines come out in item order, and each item adds zero or more lines.
std::vector<std::wstring> BuildTemplateLines(const ReportTemplate& tmpl, const TemplateValues& values,
                                             TemplateScans& scans) {
    std::vector<std::wstring> lines;
    LineBuilder builder(tmpl, values, scans, lines);
    for (const TemplateItem& item : tmpl.items) builder.Item(item);
    return lines;
}
