/*
 * Judges device states and reads recorded device lists. ListDevice decides whether a state is
 * listed and which status and problem it carries; ClassifyDevice turns those into a condition, and
 * CountDevice adds it to the tallies. MaskDeviceCounts clears tallies chosen by an option, and
 * DeviceCountsPass needs every tally left to be zero. ParseRecordedDevices reads lines of four
 * numbers, a class GUID or "-", and a name into device states. ParseRecordedScanFailures keeps the
 * first "fail" line for the classdevs call and the first for the enum call.
 */
#include "core/devicerules.h"

ListedDevice ListDevice(const DeviceState& state) {
    ListedDevice d;
    // A failed status query lists the device with that result as its status and leaves its problem
    // unset.
    if (state.statusResult != 0) {
        d.listed = true;
        d.status = state.statusResult;
        return d;
    }
    // Without the problem bit and with problem 0 the device is not listed.
    if (!(state.statusBits & kStatusHasProblem) && state.problem == 0) return d;
    d.listed = true;
    d.problem = state.problem;
    // Status stays unset unless the driver result is one of these two codes, so ClassifyDevice
    // then sees status 0.
    if (state.driverResult == kResultNoSuchValue || state.driverResult == kResultNoSuchDevnode)
        d.status = state.driverResult;
    return d;
}

DeviceCondition ClassifyDevice(int status, int problem) {
    // Status 0 means a listed problem: the disabled problem code gives Disabled, any other code
    // gives Failed.
    if (status == 0) return problem == kProblemDisabled ? DeviceCondition::Disabled : DeviceCondition::Failed;
    if (status == kResultNoSuchDevnode || status == kResultNoSuchValue) return DeviceCondition::NotInstalled;
    return DeviceCondition::QueryFailed;
}

void CountDevice(DeviceCondition condition, DeviceCounts& counts) {
    switch (condition) {
        case DeviceCondition::Disabled:
            ++counts.disabled;
            break;
        case DeviceCondition::NotInstalled:
            ++counts.notInstalled;
            break;
        case DeviceCondition::Failed:
        // Failed and QueryFailed share the unknown tally.
        case DeviceCondition::QueryFailed:
            ++counts.unknown;
            break;
    }
}

DeviceCounts MaskDeviceCounts(const DeviceCounts& counts, const std::wstring& option) {
    DeviceCounts c = counts;
    // /m1 clears unknown, /m2 unknown and disabled, /m3 unknown and notInstalled, /m0 all three;
    // any other option leaves the counts as they are.
    if (option == L"/m0") {
        c = DeviceCounts();
    } else if (option == L"/m1") {
        c.unknown = 0;
    } else if (option == L"/m2") {
        c.unknown = 0;
        c.disabled = 0;
    } else if (option == L"/m3") {
        c.notInstalled = 0;
        c.unknown = 0;
    }
    return c;
}

bool DeviceCountsPass(const DeviceCounts& masked) {
    return masked.disabled == 0 && masked.notInstalled == 0 && masked.unknown == 0;
}

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The next field of a line: skips blanks, then takes everything up to the next blank.
bool NextField(const std::string& line, size_t& at, std::string& field) {
    while (at < line.size() && IsBlank(line[at])) ++at;
    // Taking an empty field at the end of the line makes the function return false.
    const size_t start = at;
    while (at < line.size() && !IsBlank(line[at])) ++at;
    field = line.substr(start, at - start);
    return !field.empty();
}

// A number of at most 32 bits, decimal or after "0x" hexadecimal.
bool ParseNumber(const std::string& field, uint32_t& value) {
    size_t i = 0;
    unsigned base = 10;
    // Needing more than two characters sends "0x" alone down the decimal path, where 'x' fails.
    if (field.size() > 2 && field[0] == '0' && (field[1] == 'x' || field[1] == 'X')) {
        base = 16;
        i = 2;
    }
    if (i >= field.size()) return false;
    uint64_t v = 0;
    for (; i < field.size(); ++i) {
        const char c = field[i];
        unsigned digit;
        // Letters are digits only in base 16; anything else rejects the field.
        if (c >= '0' && c <= '9') digit = static_cast<unsigned>(c - '0');
        else if (base == 16 && c >= 'a' && c <= 'f') digit = static_cast<unsigned>(c - 'a' + 10);
        else if (base == 16 && c >= 'A' && c <= 'F') digit = static_cast<unsigned>(c - 'A' + 10);
        else return false;
        if (digit >= base) return false;
        v = v * base + digit;
        // Checked after every digit, so the 64-bit value cannot overflow: "4294967295" passes and
        // "4294967296" fails.
        if (v > 0xFFFFFFFFull) return false;
    }
    value = static_cast<uint32_t>(v);
    return true;
}

bool IsHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

bool IsClassGuid(const std::string& s) {
    // 38 characters: braces and hyphens must stand at these places, and each x takes any hex
    // digit.
    static const char shape[] = "{xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx}";
    if (s.size() != sizeof(shape) - 1) return false;
    for (size_t i = 0; i < s.size(); ++i) {
        if (shape[i] == 'x' ? !IsHex(s[i]) : s[i] != shape[i]) return false;
    }
    return true;
}

}  // namespace

// The next line of a recorded list (LF or CR LF) from at on; false after the last one.
bool NextLine(const std::string& text, size_t& at, std::string& line) {
    // A text ending in a newline gives no empty last line, since at then equals the size.
    if (at >= text.size()) return false;
    size_t end = text.find('\n', at);
    // A last line with no newline is still returned.
    if (end == std::string::npos) end = text.size();
    line = text.substr(at, end - at);
    at = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return true;
}

std::vector<RecordedDevice> ParseRecordedDevices(const std::string& text) {
    std::vector<RecordedDevice> devices;
    size_t start = 0;
    std::string line;
    // Lines after the kMaxRecordedDevices-th device are not read.
    while (devices.size() < kMaxRecordedDevices && NextLine(text, start, line)) {
        if (line.empty() || line[0] == '#') continue;

        size_t at = 0;
        std::string field;
        uint32_t numbers[4];
        bool ok = true;
        // Once one field fails, the rest are not parsed; "0 0 5 0 - Mouse" gives statusResult 0,
        // statusBits 0, problem 5, driverResult 0 and no class GUID.
        for (uint32_t& n : numbers) ok = ok && NextField(line, at, field) && ParseNumber(field, n);
        if (!ok || !NextField(line, at, field)) continue;
        RecordedDevice d;
        // "-" leaves the class GUID at its default; any other text that is not a GUID drops the
        // line.
        if (field != "-") {
            if (!IsClassGuid(field)) continue;
            d.classGuid = field;
        }
        while (at < line.size() && IsBlank(line[at])) ++at;
        // The name is the rest of the line, cut to kMaxDeviceNameBytes before trailing blanks are
        // trimmed; inner blanks stay.
        d.name = line.substr(at, kMaxDeviceNameBytes);
        while (!d.name.empty() && IsBlank(d.name.back())) d.name.pop_back();
        // Control characters are no part of a name.
        bool control = false;
        for (char c : d.name) control = control || static_cast<unsigned char>(c) < 0x20;
        // A line whose name holds a control character or is empty is dropped with no error.
        if (control || d.name.empty()) continue;
        d.state.statusResult = static_cast<int>(numbers[0]);
        d.state.statusBits = numbers[1];
        d.state.problem = static_cast<int>(numbers[2]);
        d.state.driverResult = static_cast<int>(numbers[3]);
        devices.push_back(d);
    }
    return devices;
}

RecordedScanFailures ParseRecordedScanFailures(const std::string& text) {
    RecordedScanFailures failures;
    size_t start = 0;
    std::string line;
    while (NextLine(text, start, line)) {
        size_t at = 0;
        std::string field, call, extra;
        if (!NextField(line, at, field) || field != "fail" || !NextField(line, at, call)) continue;
        uint32_t numbers[2] = {0, 0};
        // classdevs takes one number and enum two; any other call gives 0 and the line is skipped.
        const int wanted = call == "classdevs" ? 1 : call == "enum" ? 2 : 0;
        bool ok = wanted > 0;
        for (int i = 0; ok && i < wanted; ++i) ok = NextField(line, at, field) && ParseNumber(field, numbers[i]);
        // A field left after the numbers rejects the line.
        if (!ok || NextField(line, at, extra)) continue;
        // Only the first valid line of each kind counts; later ones are ignored.
        if (wanted == 1 && !failures.openFails) {
            failures.openFails = true;
            failures.openError = numbers[0];
        } else if (wanted == 2 && !failures.enumFails) {
            failures.enumFails = true;
            failures.enumIndex = numbers[0];
            failures.enumError = numbers[1];
        }
    }
    return failures;
}
