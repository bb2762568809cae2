/*
 * A dialog for the optical drive test runs WalkOpticalDrives on a worker thread over an
 * OpticalDrives interface, either one handed in through m_drives or the Windows implementation
 * here. The worker never touches the window. Log, DebugLog and Show post into m_updates, and
 * TakeUpdates drains them on the window's thread: on WM_OPTICAL_UPDATE, before a question box,
 * when the worker is done and when the window is destroyed. Questions for a medium reach
 * OnWorkerQuestion through AskFromWorker, and the walk's code becomes the dialog's result in
 * OnWorkerDone.
 */
#include "hwtests/odd.h"

#include <winioctl.h>

#include <cwchar>

#include "common/debuglog.h"
#include "res_optical.h"

// The interface's constants must equal the SDK's, because Control passes codes straight to
// DeviceIoControl.
static_assert(kIoctlStorageQueryProperty == IOCTL_STORAGE_QUERY_PROPERTY, "query property");
static_assert(kIoctlStorageGetMediaTypesEx == IOCTL_STORAGE_GET_MEDIA_TYPES_EX, "media types");
static_assert(kIoctlStorageEjectMedia == IOCTL_STORAGE_EJECT_MEDIA, "eject");
static_assert(kIoctlStorageLoadMedia == IOCTL_STORAGE_LOAD_MEDIA, "load");
static_assert(kIoctlVolumeOnline == IOCTL_VOLUME_ONLINE, "volume online");
static_assert(kFileDeviceCdRom == FILE_DEVICE_CD_ROM && kFileDeviceDvd == FILE_DEVICE_DVD, "device types");

namespace {

class WindowsOpticalDrives : public OpticalDrives {
public:
    bool DriveRoots(std::vector<std::wstring>* roots) override {
        const DWORD kChars = 256;
        wchar_t list[kChars + 1] = {};
        // The result is the list's length without its final zero, or the size it would need when
        // the buffer is too small; for "C:\", "D:\" it is 8, giving two roots.
        const DWORD length = ::GetLogicalDriveStringsW(kChars, list);
        if (length == 0 || length > kChars) return false;
        for (DWORD at = 0; at < length && list[at];) {
            // wcsnlen is bounded by what remains of the list, so a root without its zero cannot
            // run past the end.
            const size_t n = ::wcsnlen(list + at, length - at);
            roots->emplace_back(list + at, n);
            at += static_cast<DWORD>(n) + 1;
        }
        return true;
    }
    bool IsOptical(const std::wstring& root) override { return ::GetDriveTypeW(root.c_str()) == DRIVE_CDROM; }
    bool Open(const std::wstring& devicePath) override {
        // Opening replaces any handle held before.
        drive_.Reset(::CreateFileW(devicePath.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                   OPEN_EXISTING, 0, nullptr));
        return static_cast<bool>(drive_);
    }
    bool Control(uint32_t code, const uint8_t* in, size_t inSize, uint8_t* out, size_t outSize,
                 size_t* returned) override {
        DWORD got = 0;
        const BOOL ok = ::DeviceIoControl(drive_.Get(), code, const_cast<uint8_t*>(in), static_cast<DWORD>(inSize), out,
                                          static_cast<DWORD>(outSize), &got, nullptr);
        *returned = got;
        return ok != FALSE;
    }
    size_t Read(uint8_t* buffer, size_t size) override {
        // A device reads into memory aligned to its sectors: the block comes through a page of its own.
        if (size > sizeof(block_)) size = sizeof(block_);
        DWORD got = 0;
        if (!::ReadFile(drive_.Get(), block_, static_cast<DWORD>(size), &got, nullptr)) return 0;
        // This caps the reported count at what was asked for, so the copy never runs past either
        // buffer.
        if (got > size) got = static_cast<DWORD>(size);
        for (DWORD i = 0; i < got; ++i) buffer[i] = block_[i];
        return got;
    }
    void Close() override { drive_.Reset(); }
    std::wstring DriveText(const std::string& bytes) override {
        if (bytes.empty()) return std::wstring();
        // The drive's bytes are read in the thread's ANSI code page; an empty string stays empty.
        return fw::Widen(bytes.data(), static_cast<int>(bytes.size()), CP_THREAD_ACP);
    }

private:
    fw::Handle drive_;
    alignas(4096) uint8_t block_[kOpticalBufferBytes];
};

UINT QueryCancelAutoPlayMessage() {
    // The message is registered once, on the first call; a failed registration gives 0, which
    // WindowProc refuses to match.
    static const UINT message = ::RegisterWindowMessageW(L"QueryCancelAutoPlay");
    return message;
}

}  // namespace

BEGIN_MESSAGE_MAP(CODD, TestDialog)
    ON_WM_DESTROY()
    ON_MESSAGE(WM_OPTICAL_UPDATE, OnUpdate)
END_MESSAGE_MAP()

// Neither Enter nor Esc reaches the dialog manager.
CODD::CODD(CWnd* parent) : TestDialog(IDD, parent, kKeepEnter | kKeepEsc) {}

// This stops and joins the worker, whose work uses this dialog, before the dialog goes.
CODD::~CODD() { StopWorker(); }

std::unique_ptr<OpticalDrives> CODD::WindowsDrives() {
    return std::unique_ptr<OpticalDrives>(new WindowsOpticalDrives);
}

BOOL CODD::OnInitDialog() {
    TestDialog::OnInitDialog();
    m_okButton.SubclassDlgItem(IDOK, this);
    m_updates.SetWindow(m_hWnd);
    m_texts.title = LoadText(IDS_OPTICAL_TITLE);
    m_texts.notFound = LoadText(IDS_OPTICAL_NOT_FOUND);
    m_texts.cdDrive = LoadText(IDS_OPTICAL_CD);
    m_texts.dvdDrive = LoadText(IDS_OPTICAL_DVD);
    m_texts.openDoor = LoadText(IDS_OPTICAL_OPEN_DOOR);
    m_texts.readMedia = LoadText(IDS_OPTICAL_READ_MEDIA);
    m_texts.passed = LoadText(IDS_OPTICAL_PASSED);
    m_texts.failed = LoadText(IDS_OPTICAL_FAILED);
    SetDlgItemText(IDC_OPTICAL_MAIN, m_mainText);
    SetDlgItemText(IDC_OPTICAL_DRIVE, m_driveText);
    m_clock->Sleep(500);
    // A read count of zero turns the read test off.
    if (m_readCount == 0) m_readTest = 0;
    m_okButton.EnableWindow(FALSE);

    // Drives handed in are used as they are; otherwise the dialog owns a Windows set for as long
    // as it lives.
    OpticalDrives* drives = m_drives;
    if (!drives) {
        m_ownDrives = WindowsDrives();
        drives = m_ownDrives.get();
    }
    OpticalSettings settings;
    // settings is copied into the work, while m_texts is read by the walk from the dialog itself,
    // so the texts are loaded before the worker starts.
    settings.readCount = m_readTest ? m_readCount : 0;
    settings.eject = m_eject == 1;
    const bool started = StartWorker(
        [this, drives, settings] { m_walkCode = WalkOpticalDrives(*drives, *this, m_texts, settings).code; });
    if (!started) {
        // No thread, no test: it has failed.
        m_walkCode = kOpticalFailed;
        // The done message is posted by hand, so the ending runs through OnDone and OnWorkerDone
        // as it would after a run.
        PostWorkerDone();
    }
    return TRUE;
}

// --- The worker's side ---

void CODD::Log(const std::wstring& line) {
    m_updates.Post([&](Pending& pending) { pending.log.push_back(line); });
}

void CODD::DebugLog(const std::wstring& line) {
    m_updates.Post([&](Pending& pending) { pending.debug.push_back(line); });
}

void CODD::Show(const std::wstring& mainText, const std::wstring& driveText) {
    m_updates.Post([&](Pending& pending) {
        pending.mainText = mainText;
        pending.driveText = driveText;
        pending.texts = true;
    });
}

bool CODD::Pause(uint32_t ms) { return PauseWorker(ms); }

bool CODD::Stopping() { return StopRequested(); }

bool CODD::AskForMedium() {
    int answer = 0;
    // Only a Retry answer counts; a stop, a failed post or Cancel gives false.
    return AskFromWorker(&answer) && answer == IDRETRY;
}

// --- The window's side ---

void CODD::TakeUpdates() {
    const Pending taken = m_updates.Take();
    if (taken.texts) {
        m_mainText = taken.mainText.c_str();
        m_driveText = taken.driveText.c_str();
    }
    // Debug lines always go out; run-log lines are dropped without a run log.
    for (const std::wstring& line : taken.debug) ::DebugLog(CString(line.c_str()), 0);
    if (m_pRunLog)
        for (const std::wstring& line : taken.log) m_pRunLog->Add(CString(line.c_str()));
    // The controls are set only while the window exists, since OnDestroy also drains updates.
    if (taken.texts && m_hWnd) {
        SetDlgItemText(IDC_OPTICAL_MAIN, m_mainText);
        SetDlgItemText(IDC_OPTICAL_DRIVE, m_driveText);
    }
}

LRESULT CODD::OnUpdate(WPARAM, LPARAM) {
    TakeUpdates();
    return 0;
}

int CODD::OnWorkerQuestion() {
    // The texts as they stand when the box comes up.
    TakeUpdates();
    return AskBox(IDS_OPTICAL_ASK_MEDIUM, IDS_OPTICAL_TITLE, MB_RETRYCANCEL | MB_ICONWARNING);
}

void CODD::OnWorkerDone() {
    TakeUpdates();
    m_result = m_walkCode;
    RestoreMainWindow();
    Invalidate();
    m_okButton.EnableWindow(TRUE);
    // With m_stayOpen the dialog stays up, its OK button enabled, and the result waits for the
    // user.
    if (!m_stayOpen) EndDialog(m_result);
}

void CODD::OnDestroy() {
    // A window destroyed for another reason (the program ends) stops its worker and waits for it;
    // the lines it logged still reach the run log.
    StopWorker();
    TakeUpdates();
    TestDialog::OnDestroy();
}

LRESULT CODD::WindowProc(UINT msg, WPARAM wp, LPARAM lp) {
    // A medium inserted while the test runs starts no AutoPlay.
    if (msg != 0 && msg == QueryCancelAutoPlayMessage()) return 1;
    return TestDialog::WindowProc(msg, wp, lp);
}
