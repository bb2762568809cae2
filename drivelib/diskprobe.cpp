// diskprobe64.dll: the drive command library (see diskprobe/diskprobe.h).
// It keeps nothing between calls: every command allocates its own answer buffer and frees it.
#include "diskprobe/diskprobe.h"

#include <winioctl.h>

#include <cstddef>

#ifdef DISKPROBE_SEAM
#include "seam.h"
#endif

namespace {

static_assert(sizeof(IDEREGS) == 8, "register block");
static_assert(sizeof(SENDCMDINPARAMS) == 33, "request record");
static_assert(offsetof(SENDCMDOUTPARAMS, bBuffer) == 16, "answer data offset");
static_assert(SMART_RCV_DRIVE_DATA == 0x7C088, "request code");

constexpr DWORD kRequestBytes = sizeof(SENDCMDINPARAMS);           // 33
constexpr DWORD kAnswerBytes = 16 + diskprobe::kSectorBytes;       // 528
constexpr SIZE_T kAnswerAllocation = 544;
constexpr DWORD kAnswerDataOffset = offsetof(SENDCMDOUTPARAMS, bBuffer);
// Written into the first data word before the request; a driver that has answered has replaced it.
constexpr WORD kSentinel = 0xABCD;
constexpr DWORD kPollStepMs = 10;
constexpr DWORD kPollBudgetMs = 3000;
constexpr DWORD kOpenAttempts = 2;
constexpr DWORD kOpenPauseMs = 3;

constexpr BYTE kAtaIdentifyDevice = 0xEC;
constexpr BYTE kAtaSmart = 0xB0;
constexpr BYTE kSmartCylLow = 0x4F;
constexpr BYTE kSmartCylHigh = 0xC2;

#ifdef DISKPROBE_SEAM
BOOL DriveRequest(HANDLE handle, void* in, DWORD inBytes, void* out, DWORD outBytes, DWORD* returned) {
    return diskprobe_seam::calls.ioctl(handle, SMART_RCV_DRIVE_DATA, in, inBytes, out, outBytes, returned, nullptr);
}
void Pause(DWORD milliseconds) { diskprobe_seam::calls.sleep(milliseconds); }
#else
BOOL DriveRequest(HANDLE handle, void* in, DWORD inBytes, void* out, DWORD outBytes, DWORD* returned) {
    return ::DeviceIoControl(handle, SMART_RCV_DRIVE_DATA, in, inBytes, out, outBytes, returned, nullptr);
}
void Pause(DWORD milliseconds) { ::Sleep(milliseconds); }
#endif

// 0xA0 (bits 7 and 5 always set), 0x10 for the odd drive of a pair, 0x40 for LBA addressing
// (only the lowest bit of lba counts).
BYTE DeviceHead(BYTE drive, BYTE lba) {
    return static_cast<BYTE>(0xA0 | ((drive & 1) ? 0x10 : 0) | ((lba & 1) ? 0x40 : 0));
}

WORD ReadSentinelWord(const volatile BYTE* answer) {
    return static_cast<WORD>(answer[kAnswerDataOffset] | (answer[kAnswerDataOffset + 1] << 8));
}

// One SMART_RCV_DRIVE_DATA request with the given registers. The result is the request's success
// value, or 0 when the request failed, the answer was short (nothing copied then) or the driver
// never replaced the sentinel within the budget (the answer is copied all the same).
BOOL SendSmartCommand(HANDLE handle, BYTE drive, BYTE* destination, const IDEREGS& registers) {
    HANDLE heap = ::GetProcessHeap();
    BYTE* answer = static_cast<BYTE*>(::HeapAlloc(heap, 0, kAnswerAllocation));
    if (!answer) return 0;
    ::ZeroMemory(answer, kAnswerBytes);

    SENDCMDINPARAMS request;
    ::ZeroMemory(&request, sizeof(request));
    request.irDriveRegs = registers;
    request.cBufferSize = diskprobe::kSectorBytes;
    request.bDriveNumber = drive;

    answer[kAnswerDataOffset] = static_cast<BYTE>(kSentinel & 0xFF);
    answer[kAnswerDataOffset + 1] = static_cast<BYTE>(kSentinel >> 8);

    DWORD returned = 0;
    BOOL result = DriveRequest(handle, &request, kRequestBytes, answer, kAnswerBytes, &returned);
    if (returned == kAnswerBytes && result) {
        DWORD budget = kPollBudgetMs;
        for (;;) {
            Pause(kPollStepMs);
            if (ReadSentinelWord(answer) != kSentinel) break;
            budget -= kPollStepMs;
            if (budget == 0) {
                result = 0;
                break;
            }
        }
        ::CopyMemory(destination, answer + kAnswerDataOffset, diskprobe::kSectorBytes);
    } else {
        result = 0;
    }
    ::HeapFree(heap, 0, answer);
    return result;
}

}  // namespace

extern "C" {

HANDLE DriveInit(BYTE drive, DWORD access) {
    // "\\.\PhysicalDrive" and at most three digits: 21 of the 24 characters.
    char path[24] = "\\\\.\\PhysicalDrive";
    char* end = path + lstrlenA(path);
    if (drive >= 100) *end++ = static_cast<char>('0' + drive / 100);
    if (drive >= 10) *end++ = static_cast<char>('0' + drive / 10 % 10);
    *end++ = static_cast<char>('0' + drive % 10);
    *end = 0;
    for (DWORD attempt = 0; attempt < kOpenAttempts; ++attempt) {
        HANDLE handle = ::CreateFileA(path, access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                                      nullptr);
        if (handle != INVALID_HANDLE_VALUE && handle != nullptr) return handle;
        Pause(kOpenPauseMs);
    }
    return nullptr;
}

void DriveSafeClose(HANDLE handle) {
    if (handle) ::CloseHandle(handle);
}

BOOL GetIdentify(HANDLE handle, BYTE drive, BYTE* buffer, BYTE lba) {
    // Without a handle or a buffer there is nothing to ask and nowhere to put the answer.
    if (!handle || !buffer) return 0;
    IDEREGS registers = {};
    registers.bSectorCountReg = 1;
    registers.bDriveHeadReg = DeviceHead(drive, lba);
    registers.bCommandReg = kAtaIdentifyDevice;
    ::ZeroMemory(buffer, diskprobe::kSectorBytes);
    return SendSmartCommand(handle, drive, buffer, registers);
}

BOOL GetSMART(HANDLE handle, BYTE drive, BYTE* buffer, BYTE lba, BYTE feature) {
    if (!handle || !buffer) return 0;
    IDEREGS registers = {};
    registers.bFeaturesReg = feature;
    registers.bCylLowReg = kSmartCylLow;
    registers.bCylHighReg = kSmartCylHigh;
    registers.bDriveHeadReg = DeviceHead(drive, lba);
    registers.bCommandReg = kAtaSmart;
    ::ZeroMemory(buffer, diskprobe::kSectorBytes);
    return SendSmartCommand(handle, drive, buffer, registers);
}

#ifndef DISKPROBE_SEAM
// Nothing to set up or tear down, for any reason.
BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) { return TRUE; }
#endif

}  // extern "C"
