// The monitor colour test: covers the whole virtual screen with one of six colours, with a fine
// pattern laid over it, for the technician to judge the display. Click, Space or Enter step to
// the next colour and end the test after the sixth; the arrows browse colours and patterns, the
// keys 1 to 6 choose stripes or the plain colour, Esc ends. A help text in the middle comes back
// 5 s after the last input and moves every 2 s. The test judges nothing itself: it always ends
// with 0, and the runner may ask the pass/fail question.
#pragma once

#include "core/monitor_rules.h"
#include "core/testclock.h"
#include "fw/afx.h"

class MonTest : public CDialogEx {
public:
    explicit MonTest(CWnd* parent = nullptr);
    enum { IDD = 157 };
    // Timers: the auto-advance, the help's move and the help's return.
    enum { TIMER_ADVANCE = 1, TIMER_MOVE_HELP = 3, TIMER_SHOW_HELP = 4 };

    // Set by the runner.
    CStringArray* m_pRunLog = nullptr;
    int m_autoAdvance = 0;  // seconds between colours; 0 or less: none
    // Paces the timers: the system's clock, or a test's.
    TestClock* m_clock;

    // The virtual screen at the start.
    int m_virtualX = 0, m_virtualY = 0, m_virtualWidth = 0, m_virtualHeight = 0;
    CString m_help1, m_help2;
    // The colour and pattern shown.
    MonitorState m_shown;
    CBitmap m_patternBitmap;
    CBrush m_colourBrushes[kMonitorColourCount];
    int m_helpX = 0, m_helpY = 0;  // -250 to 249
    int m_helpVisible = 0;
    CFont m_largeFont, m_smallFont;

protected:
    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* msg) override;
    // Enter never reaches the dialog manager; closing the window ends the test as Esc does.
    void OnOK() override {}
    void OnCancel() override { EndDialog(0); }
    void OnPaint();
    HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor);
    void OnTimer(UINT_PTR id);
    void OnLButtonDown(UINT flags, CPoint point);
    void OnLButtonDblClk(UINT flags, CPoint point);
    void OnDestroy();
    DECLARE_MESSAGE_MAP()

    // Makes the pattern's cell over the colour into m_patternBitmap, compatible with dc.
    void DrawPattern(CDC& dc, int pattern, COLORREF colour);
    void Apply(MonitorInput input, int digit = 0);
    void Log(const CString& line);
    UINT Interval(UINT ms) const { return m_clock->TimerInterval(ms); }
};
