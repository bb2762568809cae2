// The template form of the report: the template file named in the settings, read and turned into
// report lines with a fresh collection of system information and fresh drive and adapter scans.
#include "report_template.h"

#include <ctime>
#include <cwchar>
#include <string>
#include <vector>

#include "common/debuglog.h"
#include "common/profile.h"
#include "core/report_template.h"
#include "fw/handle.h"
#include "maindlg.h"
#include "report_summary.h"
#include "resource.h"
#include "sysinfo/drives.h"
#include "sysinfo/network.h"
#include "sysinfo/sysinfo.h"

namespace {

// A template is a short settings file; more than this is not read.
const DWORD kTemplateMaxBytes = 1024 * 1024;

// Widens the raw bytes with fw::Widen; DecodeIniBytes receives it as the decoder to use for the
// bytes.
std::wstring FromAnsi(const std::string& bytes) { return fw::Widen(bytes.data(), static_cast<int>(bytes.size())); }

// Copies by length, so embedded null characters are kept.
std::wstring Std(const CString& text) { return std::wstring(text.GetString(), static_cast<size_t>(text.GetLength())); }

// This is the same conversion as the summary's, so for the same m_summaryTime the template's date
// and time match the summary rows.
CString LocalTimeText(__time64_t time, const wchar_t* format) {
    struct tm* local = _localtime64(&time);
    if (!local || !format) return CString();
    wchar_t buffer[128];
    size_t n = wcsftime(buffer, 128, format, local);
    return CString(buffer, static_cast<int>(n));
}

// The drives and adapters of this machine, scanned when a template asks for them.
class MachineScans : public TemplateScans {
public:
    std::vector<TemplateDrive> Drives(int max) override {
        std::vector<TemplateDrive> out;
        // The first call, with no buffer, only gives the count used to size the vector. The loop
        // copies only entries that are both read and allocated, so a count that changes between
        // the calls cannot run past the vector.
        const int count = scandrive(nullptr, max, 0);
        if (count <= 0) return out;
        std::vector<DRIVE_INFO> drives(static_cast<size_t>(count));
        const int read = scandrive(drives.data(), count, 0);
        for (int i = 0; i < read && i < count; ++i) {
            const DRIVE_INFO& d = drives[static_cast<size_t>(i)];
            out.push_back({Std(d.model), Std(d.capacityText), Std(d.serial)});
        }
        return out;
    }
    bool Adapters(int max, std::vector<TemplateAdapter>& out) override {
        out.clear();
        const int count = GetNicInfo(nullptr, max);
        // A negative count is a failure and returns false with out left empty. The count is capped
        // at max before allocating, and zero adapters count as success with an empty list.
        if (count < 0) return false;
        const int wanted = count < max ? count : max;
        if (wanted == 0) return true;
        std::vector<NIC_INFO> adapters(static_cast<size_t>(wanted));
        const int read = GetNicInfo(adapters.data(), wanted);
        if (read < 0) return false;
        for (int i = 0; i < read && i < wanted; ++i) {
            const NIC_INFO& a = adapters[static_cast<size_t>(i)];
            out.push_back({Std(a.description), Std(a.macText), a.adapterType});
        }
        return true;
    }
};

}  // namespace

bool ReadTemplateText(const CString& path, std::wstring& text) {
    text.clear();
    // Opens with read and write sharing so a file that another process holds open for writing can
    // still be read.
    fw::Handle file(::CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return false;
    std::string bytes;
    char buffer[16384];
    DWORD got = 0;
    // Reads 16 KB chunks until the end of the file, a failed read or the cap. A short read can
    // leave the last append past the cap, and the resize trims it back.
    while (bytes.size() < kTemplateMaxBytes && ::ReadFile(file.Get(), buffer, sizeof(buffer), &got, nullptr) && got > 0)
        bytes.append(buffer, got);
    if (bytes.size() > kTemplateMaxBytes) bytes.resize(kTemplateMaxBytes);
    text = DecodeIniBytes(bytes, FromAnsi);
    return true;
}

CString ReportTemplateName(const CString& configPath, bool japanese) {
    CString name = ReadProfileString(configPath, L"log", L"template", L"", 259);
    if (!japanese) name = ReadProfileString(configPath, L"log_eng", L"template", name, 259);
    return name;
}

std::vector<CString> CqzlaunchDlg::BuildTemplateLines(const CString& templatePath) {
    std::vector<CString> out;
    std::wstring text;
    // A missing template is logged and gives no lines, which makes WriteLogReport fall back to the
    // list form.
    if (!ReadTemplateText(templatePath, text)) {
        DebugLog(L"Report template not found: " + templatePath, 0);
        return out;
    }
    const ReportTemplate tmpl = ParseReportTemplate(IniText(text));
    std::wstring extension = Std(m_logExt), form = Std(m_logFormat);
    // The template's type can rewrite the window's extension and format members here, even when
    // the template has no items. WriteLogReport reads m_logExt after this call returns.
    if (TemplateReportForm(tmpl.type, extension, form)) {
        m_logExt = extension.c_str();
        m_logFormat = form.c_str();
    }
    if (tmpl.items.empty()) return out;

    // The machine as it is now, not as the main window saw it at the start of the run.
    SYSINF_INFO info;
    GetSystemInformation(info);
    TemplateValues v;
    v.input1 = Std(m_input1);
    v.input2 = Std(m_input2);
    CString dateFormat;
    dateFormat.LoadString(IDS_DATE_FORMAT);
    // The date and time come from m_summaryTime, set by BuildLogSummary, so they match the summary
    // and not the moment of writing.
    v.date = Std(LocalTimeText(m_summaryTime, dateFormat));
    v.time = Std(LocalTimeText(m_summaryTime, L"%H:%M:%S"));
    v.verdict = m_verdict;
    v.scriptName = Std(m_runCaption);
    for (const CString& row : m_resultRows) v.resultRows.push_back(Std(row));
    v.computerName = Std(info.computerName);
    v.userName = Std(info.userName);
    v.pcVendor = Std(info.pcVendor);
    v.pcModel = Std(info.pcModel);
    v.pcSerial = Std(info.pcSerial);
    v.cpuName = Std(info.cpuName);
    v.coreCount = info.coreCount;
    v.threadCount = info.threadCount;
    v.packageCount = info.packageCount;
    v.memoryText = Std(MemoryText(info.memoryMB, info.populatedSlotCount, info.memoryDeviceCount));
    v.usbCameraName = Std(info.usbCameraName);
    CString bios;
    bios.Format(IDS_BIOS_TEXT, info.biosVendor, info.biosVersion);
    v.biosText = Std(bios);
    v.osName = Std(info.osName);
    v.productName = Std(info.productName);
    // native64 is true only for the AMD64 processor architecture.
    v.native64 = m_processorArch == PROCESSOR_ARCHITECTURE_AMD64;
    v.buildNumber = info.buildNumber;
    v.batteryText = Std(info.batteryText);
    // Unlike the summary's battery row, the detail is filled regardless of the run's battery_info
    // setting.
    v.batteryDetail = Std(BatteryDetailText(info.battery0Designed, info.battery0FullCharged));
    // All three GPU names are handed on, one more than the summary rows show.
    for (int i = 0; i < 3; ++i) v.gpuNames[i] = Std(info.gpuNames[i]);

    MachineScans scans;
    // The leading :: calls the free function of the same name, not this member, so the call does
    // not recurse.
    for (const std::wstring& line : ::BuildTemplateLines(tmpl, v, scans))
        out.emplace_back(line.c_str(), static_cast<int>(line.size()));
    return out;
}
