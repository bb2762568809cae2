// What every test dialog of the launcher has in common, so that a test dialog is its drawing and
// its rules only:
//
// - the look: the light blue background and the texts over it in the dialog's text colour;
// - the run log the runner hands over (AddLog);
// - the keys kept from the dialog manager (Enter, Esc, Alt as the dialog chooses), so that they
//   neither press OK nor cancel the test;
// - OK and a close request, refused while the test is busy (Busy), then ending it (EndTest,
//   CloseTest);
// - the worker: started once (StartWorker); its end comes to the window, which waits for it and
//   then takes the end (OnWorkerDone); a stop request that its pauses and waits see (StopWorker,
//   PauseWorker, StopRequested);
// - the question the worker asks through the window (AskFromWorker, OnWorkerQuestion): the window's
//   thread shows the box while the worker waits for its answer or the stop request;
// - the question boxes themselves (AskBox): with a time-out, a box nobody answers answers itself
//   ("No answer" in the run log) as its safe button (No, Cancel, OK), so that an unattended run
//   never waits on it.
//
// The worker runs the dialog's own code on the dialog's own members: a dialog with a worker stops
// it in its own destructor (StopWorker), before its members go.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

#include "core/testclock.h"
#include "fw/afx.h"
#include "fw/handle.h"
#include "fw/worker.h"

class TestDialog : public CDialogEx {
public:
    // The keys a dialog keeps from the dialog manager.
    enum : unsigned { kKeepEnter = 1, kKeepEsc = 2, kKeepAlt = 4 };
    enum : UINT {
        WM_TEST_DONE = WM_APP + 0x60,  // the worker has ended
        WM_TEST_ASK = WM_APP + 0x61,   // the worker waits for the answer to its question
    };

    TestDialog(UINT templateId, CWnd* parent, unsigned keptKeys);
    ~TestDialog() override;

    // Set by the runner before the modal run.
    CStringArray* m_pRunLog = nullptr;
    // Paces the test: the system's clock, or a test's.
    TestClock* m_clock;

    CBrush m_backBrush;
    COLORREF m_textColour = 0;
    // What OK and a close request end the dialog with by default (EndTest).
    int m_result = 0;

    // True from the worker's start until the window has taken its end.
    bool Running() const { return m_running; }

protected:
    BOOL PreTranslateMessage(MSG* msg) override;
    // Refused while Busy or once the dialog has ended; otherwise EndTest.
    void OnOK() override;
    // Refused while Busy; otherwise CloseTest.
    void OnCancel() override;
    HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor);
    // The worker has ended: waits for it, then OnWorkerDone (unless the window is going).
    LRESULT OnDone(WPARAM wp, LPARAM lp);
    // The worker asks: OnWorkerQuestion's answer goes back to it.
    LRESULT OnAsk(WPARAM wp, LPARAM lp);
    DECLARE_MESSAGE_MAP()

    // The test's rules: when OK and a close request are refused, and how they end the test.
    virtual bool Busy() const { return m_running; }
    virtual void EndTest() { EndDialog(m_result); }
    virtual void CloseTest();
    // A key kept from the dialog manager has come (Enter, Esc or Alt, as chosen).
    virtual void OnKeptKey(const MSG& msg) { (void)msg; }

    void AddLog(const CString& line);
    // A string of the program's table.
    static std::wstring LoadText(UINT id);
    // The application's main window comes back from the taskbar (a test may have hidden it).
    void RestoreMainWindow();

    // Starts work on the worker (the window's thread, once the window is there); when the work has
    // returned, WM_TEST_DONE reaches the window. False when no thread could be made: the test still
    // counts as running, and the dialog either ends it (PostWorkerDone) or ends itself.
    bool StartWorker(std::function<void()> work);
    // The end of a test that had no worker: OnWorkerDone runs as after a worker.
    void PostWorkerDone();
    // The window's end of the worker: its results and what it queued are there to take.
    virtual void OnWorkerDone() {}
    // Asks the worker to stop and waits for it (without handling messages); the test no longer
    // runs, and the end the worker may have posted is not taken.
    void StopWorker();
    // Asks the worker to stop: its pauses and its question return at once.
    void RequestStop();
    bool StopRequested() const { return m_stopping; }
    // On the worker's thread: waits ms of the test's clock; false when the stop request came.
    bool PauseWorker(uint32_t ms);

    // On the worker's thread: asks the window's thread (OnWorkerQuestion) and waits for the answer;
    // false when the stop request came first or the window cannot be asked.
    bool AskFromWorker(int* answer);
    // On the window's thread: the question's box (AskBox) and its answer.
    virtual int OnWorkerQuestion() { return 0; }

    // A message box owned by the dialog, its texts from the program's strings. With a time-out,
    // the box answers itself when nobody has answered it in that time.
    int AskBox(UINT textId, UINT captionId, UINT type, UINT timeoutMs = 0);

    fw::WorkerThread m_worker;

private:
    static void CALLBACK BoxTimeUp(HWND window, UINT message, UINT_PTR id, DWORD time);
    void AnswerForNobody();

    const unsigned m_keptKeys;
    bool m_running = false;
    HWND m_window = nullptr;  // where the worker posts
    std::atomic<bool> m_stopping{false};
    fw::Handle m_stop;      // set when the stop request comes
    fw::Handle m_answered;  // set when the worker's question has been answered
    std::atomic<int> m_answer{0};
    UINT m_boxType = MB_OK;
};
