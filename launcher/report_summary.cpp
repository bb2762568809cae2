/*
 * Turns a finished run and the collected system information into parallel label and value rows for
 * the result summary. BuildSummaryRows walks ReportColumns in table order, asks the LabelReader
 * for each key's label (the settings value or the default) and adds one or more rows per key. Keys
 * for drives, optical drives, video, network and Bluetooth add one row per item, with a number
 * after the label. The memory, battery and time helpers format values from string resources, and
 * the template form also uses MemoryText and BatteryDetailText, so both report forms show these
 * values the same way.
 */
#include "report_summary.h"

#include <ctime>
#include <cwchar>

#include "common/profile.h"
#include "report_tables.h"
#include "resource.h"
#include "settings.h"

CString MemoryGbText(DWORD memoryMB) {
    CString text;
    text.Format(L"%d", static_cast<int>(memoryMB / 1024));
    DWORD rest = memoryMB % 1024;
    // Tenths of a gigabyte: the remainder in megabytes, scaled to one digit (1023 MB is 0.9 GB).
    DWORD tenths = rest * 10 / 1024;
    // A tenth appears only from a rest of 103 MB on, the first rest where rest*10/1024 reaches 1.
    // For example, 3175 MB gives 3 and a rest of 103, so "3.1", while 3174 MB gives "3".
    if (rest > 100 && tenths > 0) text.AppendFormat(L".%d", static_cast<int>(tenths));
    return text;
}

CString MemoryText(DWORD memoryMB, DWORD populatedSlots, DWORD deviceCount) {
    CString text;
    text.Format(IDS_MEMORY_TEXT, MemoryGbText(memoryMB), static_cast<int>(populatedSlots),
                static_cast<int>(deviceCount));
    return text;
}

CString BatteryDetailText(DWORD designed, DWORD fullCharged) {
    CString text;
    // A designed capacity of 0 counts as unknown and gives an empty text, which also keeps the
    // division below from dividing by zero.
    if (designed == 0) return text;
    // The percentage uses 64-bit arithmetic so fullCharged*100 cannot overflow a DWORD. For
    // example, 42000 and 50000 give 4200000/50000 = 84.
    if (fullCharged != 0)
        text.Format(IDS_BATTERY_WEAR, static_cast<int>(fullCharged * 100ull / designed), static_cast<int>(fullCharged),
                    static_cast<int>(designed));
    else
        text.Format(IDS_BATTERY_DESIGNED, static_cast<int>(designed));
    return text;
}

LabelReader SettingsLabelReader(const CString& configPath, bool japanese) {
    const wchar_t* section = japanese ? L"log" : L"log_eng";
    // The path is captured by value and section points to one of two string literals, so the
    // reader stays usable after the caller's strings are gone.
    return [configPath, section](const wchar_t* key, const wchar_t* defaultLabel) {
        return ReadProfileString(configPath, section, key, defaultLabel, 255);
    };
}

namespace {

// The number follows the label with no blank: "Storage" and 2 give "Storage2".
CString Numbered(const CString& label, int number) {
    CString text;
    text.Format(L"%s%d", label, number);
    return text;
}

CString LocalTimeText(__time64_t time, const wchar_t* format) {
    struct tm* local = _localtime64(&time);
    // The text is empty when the time cannot be converted to local time or there is no format.
    // wcsftime returns 0 when the result does not fit in 128 characters, which also gives an empty
    // text.
    if (!local || !format) return CString();
    wchar_t buffer[128];
    size_t n = wcsftime(buffer, 128, format, local);
    return CString(buffer, static_cast<int>(n));
}

CString Loaded(UINT id) {
    CString text;
    text.LoadString(id);
    return text;
}

}  // namespace

void BuildSummaryRows(const SYSINF_INFO& info, const SUMMARY_RUN& run, const LabelReader& label, CStringArray& labels,
                      CStringArray& values) {
    // Clearing first lets a repeated call replace the previous summary instead of adding to it.
    labels.RemoveAll();
    values.RemoveAll();
    // Every row goes through add, which keeps the two arrays the same length and aligned by index.
    auto add = [&](const CString& l, const CString& v) {
        labels.Add(l);
        values.Add(v);
    };
    // Both labels are read before the loop because only the drive rows under cDrive use them;
    // their own keys add no row.
    const CString capacityLabel = label(L"cDriveCap", L"Capacity");
    const CString serialLabel = label(L"cDriveSer", L"Serial#");

    // The loop stops at the row whose key is empty; a key that no branch matches adds nothing.
    for (int i = 0; ReportColumns[i].key[0]; ++i) {
        const CString key = ReportColumns[i].key;
        const CString l = label(ReportColumns[i].key, ReportColumns[i].defaultLabel);
        CString v;
        if (key == L"add1") {
            add(l, run.input1);
        } else if (key == L"add2") {
            add(l, run.input2);
        } else if (key == L"cDate") {
            add(l, LocalTimeText(run.time, Loaded(IDS_DATE_FORMAT)));
        } else if (key == L"cTime") {
            add(l, LocalTimeText(run.time, L"%H:%M:%S"));
        } else if (key == L"cResults") {
            // Verdict 1 shows the good text and 2 the fail text; any other value, 0 included,
            // shows the break text.
            add(l, Loaded(run.verdict == 1 ? IDS_RESULT_GOOD : run.verdict == 2 ? IDS_RESULT_FAIL : IDS_BREAK));
        } else if (key == L"cComputer") {
            add(l, info.computerName);
        } else if (key == L"cUser") {
            add(l, info.userName);
        } else if (key == L"cVendor") {
            add(l, info.pcVendor);
        } else if (key == L"cModel") {
            add(l, info.pcModel);
        } else if (key == L"cSerial") {
            add(l, info.pcSerial);
        } else if (key == L"cCPU") {
            add(l, info.cpuName);
        } else if (key == L"cCPUsub") {
            v.Format(IDS_CPU_CORES, static_cast<int>(info.coreCount), static_cast<int>(info.threadCount),
                     static_cast<int>(info.packageCount));
            add(l, v);
        } else if (key == L"cRAM") {
            add(l, MemoryText(info.memoryMB, info.populatedSlotCount, info.memoryDeviceCount));
        } else if (key == L"cDrive") {
            // The number follows the drive's position, so a drive without capacity leaves a gap.
            for (size_t k = 0; k < run.devices.drives.size() && k < 8; ++k) {
                const SUMMARY_DRIVE& d = run.devices.drives[k];
                if (d.capacityText.IsEmpty()) continue;
                int n = static_cast<int>(k) + 1;
                add(Numbered(l, n), d.model);
                add(Numbered(capacityLabel, n), d.capacityText);
                add(Numbered(serialLabel, n), d.serial);
            }
        } else if (key == L"cODD") {
            // There is one row per optical drive that the system information counts, numbered from
            // 1. A drive without a scanned id gets an empty value, so two drives and no ids give
            // two empty rows.
            for (int k = 1; k <= info.opticalDriveCount; ++k) {
                size_t at = static_cast<size_t>(k - 1);
                add(Numbered(l, k), at < run.devices.opticalIds.size() ? run.devices.opticalIds[at] : CString());
            }
        } else if (key == L"cVideo") {
            // Two video rows are added every time, from the first two GPU names, even when a name
            // is empty.
            add(Numbered(l, 1), info.gpuNames[0]);
            add(Numbered(l, 2), info.gpuNames[1]);
        } else if (key == L"cNetwork") {
            // The numbering counts only the adapters that are kept, so skipped adapters leave no
            // gap, unlike the drive rows.
            int n = 0;
            for (size_t k = 0; k < run.devices.adapters.size() && k < 10; ++k) {
                const SUMMARY_ADAPTER& a = run.devices.adapters[k];
                // The case-sensitive Find drops descriptions that contain "Virtual" or
                // "Bluetooth"; after that only adapter types 6 and 71 remain.
                if (a.description.Find(L"Virtual") >= 0 || a.description.Find(L"Bluetooth") >= 0) continue;
                if (a.adapterType != 6 && a.adapterType != 71) continue;
                v.Format(L"%s [%s]", a.description, a.macText);
                add(Numbered(l, ++n), v);
            }
        } else if (key == L"cBluetooth") {
            int n = 0;
            for (size_t k = 0; k < run.devices.adapters.size() && k < 10; ++k) {
                const SUMMARY_ADAPTER& a = run.devices.adapters[k];
                // This is the reverse of the network filter: the description must contain
                // "Bluetooth" and not "Virtual". The adapter type is not checked.
                if (a.description.Find(L"Virtual") >= 0 || a.description.Find(L"Bluetooth") < 0) continue;
                add(Numbered(l, ++n), a.description);
            }
        } else if (key == L"cWebCam") {
            add(l, info.usbCameraName);
        } else if (key == L"cBattery") {
            v = info.batteryText;
            // The detail is appended directly to the battery text, with no separator added here.
            if (run.batteryInfo) v += BatteryDetailText(info.battery0Designed, info.battery0FullCharged);
            add(l, v);
        } else if (key == L"cBIOS") {
            v.Format(IDS_BIOS_TEXT, info.biosVendor, info.biosVersion);
            add(l, v);
        } else if (key == L"cWinVer") {
            add(l, info.osName);
        } else if (key == L"cWinBuild") {
            // A build number of 0 leaves the value empty, but the row is still added.
            if (info.buildNumber != 0) v.Format(L"Build %d", static_cast<int>(info.buildNumber));
            add(l, v);
        } else if (key == L"cTest") {
            add(l, run.scriptName);
        }
        // "cDriveCap" and "cDriveSer" only name labels; "Pass", "Fail" and "Break" add nothing.
    }
}
