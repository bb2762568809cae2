// Report templates: the bytes of a template file (any encoding the profile functions know) read,
// parsed and turned into report lines for a fixed run on a machine with a few drives and adapters.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/report_template.h"

namespace {

std::wstring Latin1(const std::string& bytes) {
    std::wstring text;
    for (char c : bytes) text += static_cast<wchar_t>(static_cast<unsigned char>(c));
    return text;
}

struct Scans : TemplateScans {
    std::vector<TemplateDrive> Drives(int max) override {
        if (max < 0 || max > kTemplateCountLimit) __builtin_trap();
        std::vector<TemplateDrive> drives = {{L"Disk \"A\"", L"500 GB", L"S1"}, {L"Card", L"", L"S2"}, {L"Disk B", L"1 TB", L"S3"}};
        if (static_cast<size_t>(max) < drives.size()) drives.resize(static_cast<size_t>(max));
        return drives;
    }
    bool Adapters(int max, std::vector<TemplateAdapter>& out) override {
        if (max < 0 || max > kTemplateCountLimit) __builtin_trap();
        out = {{L"Wired, \"fast\"", L"00-11", 6}, {L"Virtual", L"", 6}, {L"Bluetooth PAN", L"", 6}, {L"Wi-Fi", L"22-33", 71}};
        if (static_cast<size_t>(max) < out.size()) out.resize(static_cast<size_t>(max));
        return true;
    }
};

// A CSV line of the template form: exactly two quoted fields whose own quotes are doubled.
bool IsTwoFieldCsv(const std::wstring& line) {
    size_t i = 0;
    for (int field = 0; field < 2; ++field) {
        if (field == 1) {
            if (i >= line.size() || line[i] != L',') return false;
            ++i;
        }
        if (i >= line.size() || line[i] != L'"') return false;
        ++i;
        for (;;) {
            if (i >= line.size()) return false;
            if (line[i] == L'"') {
                if (i + 1 < line.size() && line[i + 1] == L'"') {
                    i += 2;
                    continue;
                }
                ++i;
                break;
            }
            ++i;
        }
    }
    return i == line.size();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const IniText ini(DecodeIniBytes(bytes, Latin1));
    const ReportTemplate t = ParseReportTemplate(ini);
    if (t.items.size() > static_cast<size_t>(kTemplateItems)) __builtin_trap();
    for (const TemplateItem& item : t.items) {
        if (item.type.empty() || item.number < 1 || item.number > kTemplateItems) __builtin_trap();
        if (item.fix < 0 || item.fix > kTemplateCountLimit || item.max < 0 || item.max > kTemplateCountLimit) __builtin_trap();
        if (item.caption.size() > kTemplateValueChars || item.type.size() > kTemplateValueChars) __builtin_trap();
    }
    if (t.passWord.size() > kTemplateValueChars || ini.String(L"common", L"type", L"", 7).size() > 7) __builtin_trap();

    TemplateValues v;
    v.input1 = L"A-1";
    v.pcModel = L"Model \"X\", 15\"";
    v.verdict = 1;
    v.resultRows = {L"Disk,Pass, tHDD", L"Tool,Fail, tEXT", L"Off,-, tUSB"};
    v.gpuNames[0] = L"GPU";
    Scans scans;
    const std::vector<std::wstring> lines = BuildTemplateLines(t, v, scans);
    // No item writes more than three lines per line number it may ask for.
    if (lines.size() > t.items.size() * 3 * kTemplateCountLimit) __builtin_trap();
    for (const std::wstring& line : lines) {
        if (t.layout == TemplateLayout::Csv ? !IsTwoFieldCsv(line) : line.size() < 20) __builtin_trap();
    }
    return 0;
}
