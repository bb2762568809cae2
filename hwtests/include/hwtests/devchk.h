// The device test (module "tMB"): a worker loads the bus-device module busrake64.dll from the
// folder "module" in the program folder and asks it for the devices that have a problem; the
// dialog shows each with its icon and condition, counts disabled, not-installed and other failing
// devices, and passes when the counts that the option does not mask are all 0.
//
// Modal results: 1 pass; 2 a count left is not 0, the module's scan failed (whatever the option
// masks: a device it never reached may have a problem), or the window was closed after the scan;
// 16 the module could not be loaded; 17, 18, 19 it lacks RakeBusDevs, RescanDevices or CleanupList
// (the last missing one gives the code). The runner takes 1 as Pass and anything else as Fail.
//
// The worker never touches the window: it posts what it found. The window cannot close while the
// scan runs (OK stays disabled, Esc and Enter never reach the dialog manager, and a close request
// is refused), so the module is never unloaded under the worker.
#pragma once

#include <memory>

#include "hwtests/test_dialog.h"

struct DeviceScan;

class Cdevchk : public TestDialog {
public:
    explicit Cdevchk(CWnd* parent = nullptr);
    ~Cdevchk() override;
    enum { IDD = 167 };

    // Set by the runner before the modal run (and m_pRunLog).
    int m_autoFinish = 0;  // 1: the dialog finishes by itself when the scan has ended
    CString m_option;      // "/m0" to "/m3" mask counts; anything else masks none
    // The module's full path; when empty, module\busrake64.dll in the program folder.
    CString m_modulePath;
    // Milliseconds between the progress bar's 21 positions (tests shorten it).
    UINT m_progressStepMs = 50;

    CString m_statusText;
    CProgressCtrl m_progress;
    CListCtrl m_list;
    CButton m_okButton;
    int m_disabledCount = 0;
    int m_notInstalledCount = 0;
    int m_unknownCount = 0;

    // True from the start of the scan until its result is shown.
    bool Scanning() const { return m_scanning; }
    // The module could not walk all of the machine's devices (known once the result is shown).
    bool ScanFailed() const { return m_scanFailed; }
    // The program folder's module\busrake64.dll.
    static CString DefaultModulePath();

protected:
    BOOL OnInitDialog() override;
    void OnTimer(UINT_PTR id);
    void OnDestroy();
    // The scan has ended.
    void OnWorkerDone() override;
    LRESULT OnAutoFinish(WPARAM wp, LPARAM lp);
    // OK and a close request are refused while the scan runs; OK then finishes the test, a close
    // request ends it as failed.
    bool Busy() const override { return m_scanning; }
    void EndTest() override { Finish(); }
    void CloseTest() override { CDialogEx::OnCancel(); }
    DECLARE_MESSAGE_MAP()

private:
    // The status text in its place, in the suite's face of kStatusFont or the largest smaller size
    // at which it fits there.
    void ShowStatus();
    static const int kStatusFont = 100;
    // Shows the scan once the progress bar has run through and the worker's result is there.
    void ShowScanWhenReady();
    void ShowScan();
    // Masks the counts by the option, logs the end and ends the dialog with 1 or 2.
    void Finish();

    bool m_scanning = false;
    bool m_scanFailed = false;
    bool m_progressDone = false;
    int m_progressPos = 0;
    std::unique_ptr<DeviceScan> m_scan;
    std::unique_ptr<DeviceScan> m_pending;  // from the worker, taken once it has ended
};
