// Rules of the device test that need no operating system: which devices the bus-device module
// lists and how, how the device test counts them, which counts an item's option masks, and the
// device states that the module's tests record. No Windows header.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Configuration manager numbers the rules use (cfgmgr32.h).
const int kProblemDisabled = 22;       // CM_PROB_DISABLED
const int kResultNoSuchDevnode = 13;   // CR_NO_SUCH_DEVNODE
const int kResultNoSuchValue = 37;     // CR_NO_SUCH_VALUE
const uint32_t kStatusHasProblem = 0x400;  // DN_HAS_PROBLEM

// What the configuration manager answered about one device.
struct DeviceState {
    int statusResult = 0;     // result of the status query (CM_Get_DevNode_Status)
    uint32_t statusBits = 0;  // its DN_* bits
    int problem = 0;          // its problem number
    int driverResult = 0;     // result of the query of the device's driver key
};

// A device as the bus-device module lists it: status is a configuration manager result (0 when
// the device answered), problem its problem number.
struct ListedDevice {
    bool listed = false;
    int status = 0;
    int problem = 0;
};

// Whether and how the module lists a device:
// - the status query failed: listed with that result and problem 0;
// - it answered without a problem (no DN_HAS_PROBLEM and problem 0): not listed;
// - it has a problem and its driver key is missing (CR_NO_SUCH_VALUE or CR_NO_SUCH_DEVNODE):
//   listed with that result (no driver installed) and the problem;
// - any other problem: listed with status 0 and the problem.
ListedDevice ListDevice(const DeviceState& state);

// The device test's classes of a listed device.
enum class DeviceCondition { Disabled, Failed, NotInstalled, QueryFailed };
// status 0 and problem 22: disabled; status 0 and any other problem (0 included): failed;
// status 13 or 37: not installed; any other status: the status query failed.
DeviceCondition ClassifyDevice(int status, int problem);

struct DeviceCounts {
    int disabled = 0;
    int notInstalled = 0;
    int unknown = 0;  // failed and status-query-failed devices
    bool operator==(const DeviceCounts& o) const {
        return disabled == o.disabled && notInstalled == o.notInstalled && unknown == o.unknown;
    }
};
void CountDevice(DeviceCondition condition, DeviceCounts& counts);

// The counts an item's option leaves to judge (the whole option, exact and case-sensitive):
// "/m0" ignores all three, "/m1" unknown, "/m2" unknown and disabled, "/m3" not installed and
// unknown; anything else ignores none.
DeviceCounts MaskDeviceCounts(const DeviceCounts& counts, const std::wstring& option);
// The test passes when every count left is 0.
bool DeviceCountsPass(const DeviceCounts& masked);

// A recorded device: its state and what the module shows of it.
struct RecordedDevice {
    DeviceState state;
    std::string classGuid;  // "{xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx}", or empty
    std::string name;       // bytes in the ANSI code page of the machine it was recorded on
};

// Limits of a recorded list: it is outside input.
const size_t kMaxRecordedDevices = 256;
const size_t kMaxDeviceNameBytes = 255;

// Reads a recorded device list: one device a line (LF or CR LF),
//   <status result> <status bits> <problem> <driver result> <class GUID or -> <name>
// numbers in decimal or, after "0x", hexadecimal, at most 32 bits; the name runs to the end of
// the line (blanks inside kept, blanks at its end dropped, at most kMaxDeviceNameBytes bytes, longer names cut). Empty lines,
// lines starting with '#' and lines that do not have this shape are skipped; at most
// kMaxRecordedDevices devices are read.
std::vector<RecordedDevice> ParseRecordedDevices(const std::string& text);

// The end of the machine's device walk: the enumeration's answer that there are no more members
// (ERROR_NO_MORE_ITEMS). Any other error stops the walk as a failed scan.
const uint32_t kErrorNoMoreItems = 259;

// Errors that a recorded list makes the module's scan of the machine meet, so that its tests see
// a scan that fails. Lines of a recorded list (skipped by ParseRecordedDevices):
//   fail classdevs <error>               the set of the machine's devices cannot be opened
//   fail enum <member index> <error>     the walk meets the error at that member
// numbers as in ParseRecordedDevices; the first line of each kind counts, others are skipped.
struct RecordedScanFailures {
    bool openFails = false;
    uint32_t openError = 0;
    bool enumFails = false;
    uint32_t enumIndex = 0;
    uint32_t enumError = 0;
};
RecordedScanFailures ParseRecordedScanFailures(const std::string& text);
