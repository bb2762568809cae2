// The optical drive test (module "tODD"): a worker walks the drive letters and, for each CD/DVD
// drive, shows the drive with its product name and media kind; with a read test it closes the
// tray, asks the user for a medium when the first block cannot be read, reads count x 10 blocks of
// 2048 bytes and opens the tray at the end when asked to (core/optical_walk.h).
//
// Modal results: 0 passed; 1 failed (a failed read or media-types query, or no optical drive
// examined); 2 no medium (the user cancelled the request). The runner takes 0 as Pass, 2 as Break
// and anything else as Fail.
//
// The worker never touches the window: it queues log lines and texts and posts; the medium request
// is shown by the window's thread while the worker waits for its answer. The window cannot close
// while the worker runs (OK stays disabled, Esc and Enter never reach the dialog manager, a close
// request is refused); a window destroyed for another reason stops the worker and waits for it.
#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "core/optical_walk.h"
#include "hwtests/test_dialog.h"
#include "hwtests/worker_updates.h"

class CODD : public TestDialog, private OpticalHost {
public:
    explicit CODD(CWnd* parent = nullptr);
    ~CODD() override;
    enum { IDD = 164 };
    enum : UINT {
        WM_OPTICAL_UPDATE = WM_APP + 0x40,  // the worker queued log lines or texts
        WM_OPTICAL_ASK = WM_TEST_ASK,       // the worker waits for the medium request's answer
        WM_OPTICAL_DONE = WM_TEST_DONE,     // the worker has ended
    };

    // Set by the runner before the modal run (and m_pRunLog).
    int m_readCount = 100;  // count x 10 blocks are read; 0: no read test
    int m_stayOpen = 0;     // 1: the dialog stays open after the run until OK is pressed
    int m_eject = 0;        // 1: the tray opens at the end of each drive's read test
    // The drives the worker walks: Windows' own unless a test gives recorded ones.
    OpticalDrives* m_drives = nullptr;

    int m_readTest = 1;  // 0 when the read count is 0
    // The texts as the window shows them (static 1020 and static 1031).
    CString m_mainText;
    CString m_driveText;
    CButton m_okButton;

    // The machine's own drives.
    static std::unique_ptr<OpticalDrives> WindowsDrives();

protected:
    BOOL OnInitDialog() override;
    LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override;
    void OnDestroy();
    LRESULT OnUpdate(WPARAM wp, LPARAM lp);
    int OnWorkerQuestion() override;
    void OnWorkerDone() override;
    DECLARE_MESSAGE_MAP()

private:
    // The window's side of the walk, called on the worker's thread.
    void Log(const std::wstring& line) override;
    void DebugLog(const std::wstring& line) override;
    void Show(const std::wstring& mainText, const std::wstring& driveText) override;
    bool Pause(uint32_t ms) override;
    bool Stopping() override;
    bool AskForMedium() override;

    // Takes what the worker queued: the log lines into the run log and the debug log, the texts
    // into the controls.
    void TakeUpdates();

    // What the worker has queued since the window last took its updates.
    struct Pending {
        std::vector<std::wstring> log;
        std::vector<std::wstring> debug;  // lines of the debug log, written by the window's thread
        bool texts = false;               // the two texts below are new
        std::wstring mainText;
        std::wstring driveText;
    };

    OpticalTexts m_texts;
    std::unique_ptr<OpticalDrives> m_ownDrives;
    WorkerUpdates<Pending> m_updates{WM_OPTICAL_UPDATE};  // posts to the window set at its start
    std::atomic<int> m_walkCode{0};
};
