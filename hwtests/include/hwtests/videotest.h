// The video drawing test: loads the graphics path with a fixed programme of drawing patterns
// (random pixels, rectangles and ellipses, text, a grey ramp, speckles, coloured lines), each for
// a set time, first in a half-size window and then over the whole virtual screen. A worker thread
// draws through its own device contexts; everything that belongs to the window (its timers, its
// place, its log lines, its end) happens on the window's thread at the worker's posted request.
// Enter, Esc or Q break the test: the drawing stops at once, the row that runs goes on to its
// deadline without drawing, and the dialog ends with 3. An unbroken run ends with 0. No step runs
// past its row's deadline by more than a few milliseconds of drawing.
#pragma once

#include <atomic>
#include <functional>
#include <random>

#include "core/testclock.h"
#include "core/video_programme.h"
#include "fw/afx.h"
#include "fw/handle.h"
#include "fw/worker.h"

class videoTest : public CDialogEx, protected VideoHost {
public:
    explicit videoTest(CWnd* parent = nullptr);
    ~videoTest() override;
    enum { IDD = 160 };
    enum : UINT {
        WM_TEST_FINISHED = WM_APP + 0x32,  // wParam 0xFFFF does nothing
        WM_ROW_REQUEST = WM_APP + 0x33,    // the worker starts row wParam
        WM_SPECK_REQUEST = WM_APP + 0x34,  // the worker's speckles go on for wParam ms (round lParam)
    };
    enum { TIMER_POLL = 1, TIMER_ROW = 2, TIMER_SPECK = 3 };
    enum { RESULT_DONE = 0, RESULT_BROKEN = 3 };

    // Set by the runner.
    CStringArray* m_pRunLog = nullptr;
    int m_number = 0;  // taken from the item's option; the test does not use it
    // Paces the programme: the system's clock, or a test's.
    TestClock* m_clock;
    // One press and release of Shift after every drawing step and at the end, so that no screen
    // saver or power saving cuts in.
    std::function<void()> m_pressShift;
    const VIDEO_PATTERN* m_patterns = kVideoProgramme;

    // The drawing area of the current row (client coordinates) and the range of random positions;
    // the window's thread sets them before a row starts, the worker reads them while it draws.
    int m_areaWidth = 0, m_areaHeight = 0;
    CRect m_area;
    VideoShared m_shared;
    int m_result = RESULT_DONE;
    int m_cursorHidden = 0;
    // Drawing steps made (all rows).
    std::atomic<int> m_steps{0};

protected:
    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* msg) override;
    void OnOK() override {}
    // Closing the window breaks the test as Esc does; it still ends through its own path.
    void OnCancel() override { Break(); }
    HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor);
    void OnTimer(UINT_PTR id);
    void OnDestroy();
    LRESULT OnTestFinished(WPARAM wp, LPARAM lp);
    LRESULT OnRowRequest(WPARAM wp, LPARAM lp);
    LRESULT OnSpeckRequest(WPARAM wp, LPARAM lp);
    DECLARE_MESSAGE_MAP()

    void Break();
    // The window for a row: half size or the whole virtual screen, and its drawing area.
    void PlaceWindow(int fullScreen);
    void Log(const CString& line);
    void ShowCursorAgain();

    // The worker's side.
    void DrawThread();
    bool StartRow(int row, const VIDEO_PATTERN& pattern) override;
    void Draw(uint32_t algorithm, int stepCounter) override;
    unsigned Random() { return static_cast<unsigned>(m_random() >> 1); }
    COLORREF RandomColour();
    POINT RandomPoint(const RECT& area, int width, int height);
    bool Closing() const { return m_shared.closing.load() != 0; }
    // Whether a drawing step may go on: the window stays, no key has broken the test and the row
    // has time left. Every drawing loop asks before each pixel, shape, line or grey level, so a
    // break or the row's end stops a step within a few milliseconds of drawing.
    bool StepGoesOn();

    // The worker's own generator, seeded on the worker when it starts.
    std::mt19937 m_random;
    int m_rowCount = 0;
    int m_timedRow = -1;
    std::atomic<int> m_speckRound{0};
    int m_timedSpeckRound = -1;
    bool m_closed = false;
    fw::Handle m_rowReady;  // the window has started the requested row
    fw::Handle m_stop;      // the window goes
    fw::WorkerThread m_worker;
};
