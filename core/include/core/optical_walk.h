// The optical drive test's walk over the drive letters, apart from the operating system: which
// drive is examined, what its answers (device descriptor, media types, reads of 2048-byte blocks)
// make of the texts, the run log and the result, when the tray is closed or opened and when the
// user is asked for a medium. The machine's answers come through OpticalDrives, the window's side
// through OpticalHost; no Windows header.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Requests sent to an open optical drive (the Windows control codes).
const uint32_t kIoctlStorageQueryProperty = 0x002D1400;
const uint32_t kIoctlStorageGetMediaTypesEx = 0x002D0C04;
const uint32_t kIoctlStorageEjectMedia = 0x002D4808;
const uint32_t kIoctlStorageLoadMedia = 0x002D480C;
const uint32_t kIoctlVolumeOnline = 0x0056C008;

// Device types of the media-types answer.
const uint32_t kFileDeviceCdRom = 0x02;
const uint32_t kFileDeviceDvd = 0x33;

// Every buffer of the test (answers and blocks) is 2048 bytes.
const size_t kOpticalBufferBytes = 2048;
// The standard query of the device property: property 0, query type 0, no parameters.
const size_t kDevicePropertyQueryBytes = 12;

// The device type of a GET_MEDIA_TYPES answer (its first 32-bit value, little-endian); false when
// the bytes returned do not hold it.
bool DecodeOpticalDeviceType(const uint8_t* data, size_t returned, uint32_t* deviceType);
// The product name of a storage device descriptor: the 8-bit text at the product-id offset (the
// 32-bit value at byte 16). Empty when the answer is shorter than the descriptor's fixed part, when
// the offset is 0 or points outside the bytes returned; the text ends at its NUL or at the end of
// the bytes returned.
std::string OpticalProductName(const uint8_t* data, size_t returned);

// The blocks of the read test: count x 10, in 64 bits, clamped to 0 ... 2^31 - 1.
uint32_t OpticalBlockCount(int64_t readCount);

// Texts of the string table, in the user's language.
struct OpticalTexts {
    std::wstring title;      // "ODD Test"
    std::wstring notFound;   // "ODD not found"
    std::wstring cdDrive;    // "CD Drive was detected\n"
    std::wstring dvdDrive;   // "DVD Drive was detected\n"
    std::wstring openDoor;   // "*Open door at the end of test\n"
    std::wstring readMedia;  // "Read media"
    std::wstring passed;     // "Passed\n"
    std::wstring failed;     // "Failed\n"
};

struct OpticalSettings {
    int readCount = 100;  // 0: no read test, only the first optical drive is examined
    bool eject = false;   // open the tray at the end of each drive's read test
};

// The machine's drives (called on the worker's thread). One drive is open at a time.
class OpticalDrives {
public:
    virtual ~OpticalDrives() = default;
    // The drive roots ("D:\") in the system's order; false when there is no list.
    virtual bool DriveRoots(std::vector<std::wstring>* roots) = 0;
    // The root is a CD/DVD drive.
    virtual bool IsOptical(const std::wstring& root) = 0;
    // Opens the device path ("\\.\D:") for reading, shared; false when it cannot be opened.
    virtual bool Open(const std::wstring& devicePath) = 0;
    // A request to the open drive into a zeroed buffer of outSize bytes; returned = the bytes the
    // driver says it wrote. False when the driver refused it.
    virtual bool Control(uint32_t code, const uint8_t* in, size_t inSize, uint8_t* out, size_t outSize,
                         size_t* returned) = 0;
    // Reads size bytes from the drive's current position onward: the bytes delivered (0 when the
    // read failed or found nothing).
    virtual size_t Read(uint8_t* buffer, size_t size) = 0;
    virtual void Close() = 0;
    // An 8-bit text of the drive (its product name) as wide text.
    virtual std::wstring DriveText(const std::string& bytes) = 0;
};

// The window's side (called on the worker's thread).
class OpticalHost {
public:
    virtual ~OpticalHost() = default;
    virtual void Log(const std::wstring& line) = 0;
    // A line of the debug log (written only when that log is on).
    virtual void DebugLog(const std::wstring& line) = 0;
    // The two texts as they now stand, for the window to show.
    virtual void Show(const std::wstring& mainText, const std::wstring& driveText) = 0;
    // Waits ms milliseconds of the test's clock; false when the window is going.
    virtual bool Pause(uint32_t ms) = 0;
    // True once the window is going: the walk leaves at once.
    virtual bool Stopping() = 0;
    // Asks the user for a medium (Retry or Cancel); true for Retry.
    virtual bool AskForMedium() = 0;
};

// The result codes of the test (the modal result of its window).
const int kOpticalPassed = 0;
const int kOpticalFailed = 1;
const int kOpticalNoMedium = 2;

struct OpticalWalkResult {
    int code = kOpticalPassed;
    int examined = 0;  // optical drives opened and examined
    bool stopped = false;  // left because the window was going
};

// The walk: "Start ODD test"; each optical drive in turn (opened, named, its media kind, then with a
// read test the tray closed, a medium asked for when the first block cannot be read, count x 10
// blocks read, the tray opened when asked); "  Finish ODD test" once the list has been walked to its
// end. A machine where no optical drive could be examined fails with "ODD not found".
OpticalWalkResult WalkOpticalDrives(OpticalDrives& drives, OpticalHost& host, const OpticalTexts& texts,
                                    const OpticalSettings& settings);
