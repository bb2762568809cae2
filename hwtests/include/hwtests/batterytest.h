// The battery test (module "tBATTERY"): checks that battery 0's charge lies within a window, that
// the PC runs on AC power or charges (asking the user to plug in the AC power unless the item runs
// unattended), and, with a threshold, that the battery has not worn below that share of its
// designed capacity (core/battery_rules.h). It starts on the window's first paint, runs once and
// ends the dialog by itself.
//
// Modal results: 0 passed; 1 failed (the charge outside the window, no AC power nor charging, or
// a worn battery); 2 no battery information (the capacities are unknown and "/a1" is not set).
// The worst result wins. The runner takes 1 as Fail, 2 as no information and anything else as Pass.
//
// The test runs on a worker that never touches the window: it queues log lines and texts and
// posts; the request to plug in the AC power is shown by the window's thread while the worker
// waits for it to be closed. The window cannot close while the test runs (OK and close requests
// are refused, Esc, Enter and Alt never reach the dialog manager); a window destroyed for another
// reason stops the worker and waits for it.
#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "core/battery_rules.h"
#include "hwtests/test_dialog.h"
#include "hwtests/worker_updates.h"

class CBattery : public TestDialog, private BatteryHost {
public:
    explicit CBattery(CWnd* parent = nullptr);
    ~CBattery() override;
    enum { IDD = 161 };
    enum : UINT {
        WM_BATTERY_UPDATE = WM_APP + 0x50,  // the worker queued log lines, a text or a position
        WM_BATTERY_ASK = WM_TEST_ASK,       // the worker waits for the AC power request to close
        WM_BATTERY_DONE = WM_TEST_DONE,     // the worker has ended
    };

    // Set by the runner before the modal run (and m_pRunLog).
    int m_noPrompt = 0;         // 1 (the item's ask_result is 0): no "Plug the AC power" message box
    int m_lowerLimit = 0;       // percent; 0: no lower limit
    int m_upperLimit = 0;       // percent; 0: 100
    int m_deterioration = 0;    // percent; 0: no wear check
    int m_noInformationSkip = 0;  // 1 ("/a1"): unknown capacities do not fail the wear check
    // The machine's answers: the battery readers' (sysinfo/battery.h) unless a test gives its own.
    BatteryReadings* m_readings = nullptr;

    // The size of the test's text (tenths of a point), the suite's face; smaller where the text
    // would not fit its place in the face actually selected.
    static const int kTextFont = 100;
    bool m_started = false;
    CString m_text;  // static 1020
    CProgressCtrl m_progress;

    // True once the test has run to its end.
    bool Finished() const { return m_finished; }
    // Battery 0 and the power status as the battery readers give them.
    static std::unique_ptr<BatteryReadings> SystemReadings();

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    void OnPaint();
    void OnDestroy();
    LRESULT OnUpdate(WPARAM wp, LPARAM lp);
    int OnWorkerQuestion() override;
    void OnWorkerDone() override;
    // The test ends the dialog itself; until it has, OK and a close request do nothing.
    bool Busy() const override { return !m_finished; }
    DECLARE_MESSAGE_MAP()

    // Starts the test once: the limits normalised, the worker started.
    void StartBatteryTest();

private:
    // The window's side of the test, called on the worker's thread.
    void Log(const std::wstring& line) override;
    void Show(const std::wstring& text) override;
    void Progress(int position) override;
    bool Pause(uint32_t ms) override;
    bool AskForAcPower() override;

    // Takes what the worker queued: the log lines into the run log, the texts and the position
    // into the controls.
    void TakeUpdates();

    // What the worker has queued since the window last took its updates.
    struct Pending {
        std::vector<std::wstring> log;
        std::vector<std::wstring> texts;  // each shown in turn, the last one stays
        int position = -1;                // -1: no new position
    };

    bool m_finished = false;
    BatteryTexts m_texts;
    std::unique_ptr<BatteryReadings> m_ownReadings;
    WorkerUpdates<Pending> m_updates{WM_BATTERY_UPDATE};  // posts to the window set at its start
    std::atomic<int> m_code{0};
    std::atomic<bool> m_stoppedEarly{false};
};
