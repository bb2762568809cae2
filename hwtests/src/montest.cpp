/*
 * A dialog stretched over the whole virtual desktop paints a test pattern in one of the monitor
 * colours, and changes colour and pattern as keys, clicks and an optional timer come in. Every
 * input goes through Apply. Apply hands it to ApplyMonitorInput together with m_shown, then
 * carries out the reaction it gets back (stop auto-advance, end, hide help, restart the help
 * timer, repaint) and logs any change of colour or pattern. OnPaint rebuilds the pattern bitmap
 * from m_shown on each paint, and help text floats over it at an offset that a timer moves.
 * OnInitDialog creates the brushes, fonts and timers that painting and input rely on.
 */
#include "hwtests/montest.h"

#include <cstdlib>

#include "hwtests/systemclock.h"
#include "res_monitor.h"

BEGIN_MESSAGE_MAP(MonTest, CDialogEx)
    ON_WM_PAINT()
    ON_WM_CTLCOLOR()
    ON_WM_TIMER()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

namespace {

// The auto-advance is read from the script: at most a few weeks between colours.
const int kMostAdvanceSeconds = 2000000;

}  // namespace

MonTest::MonTest(CWnd* parent) : CDialogEx(IDD, parent), m_clock(&SystemClock::Get()) {}

void MonTest::Log(const CString& line) {
    // Lines are dropped when no run log was handed in.
    if (m_pRunLog) m_pRunLog->Add(line);
}

BOOL MonTest::OnInitDialog() {
    CDialogEx::OnInitDialog();
    Log(L"Start Monitor Test");
    m_virtualX = ::GetSystemMetrics(SM_XVIRTUALSCREEN);
    m_virtualY = ::GetSystemMetrics(SM_YVIRTUALSCREEN);
    m_virtualWidth = ::GetSystemMetrics(SM_CXVIRTUALSCREEN);
    m_virtualHeight = ::GetSystemMetrics(SM_CYVIRTUALSCREEN);
    // The virtual screen's origin can be negative when a monitor sits left of or above the primary
    // one, so the window starts there to cover every monitor.
    SetWindowPos(nullptr, m_virtualX, m_virtualY, m_virtualWidth, m_virtualHeight, SWP_NOZORDER);
    // There is one brush per colour, indexed by m_shown.colour, for the fallback fill and the
    // dialog background.
    for (int i = 0; i < kMonitorColourCount; ++i) m_colourBrushes[i].CreateSolidBrush(kMonitorColours[i]);
    m_help1.LoadString(IDS_MONITOR_HELP1);
    m_help2.LoadString(IDS_MONITOR_HELP2);
    if (m_autoAdvance > 0) {
        // The clamp keeps the millisecond product inside UINT: 5,000,000 seconds would be
        // 5,000,000,000 ms, past its range, but 2,000,000 seconds gives 2,000,000,000 ms, which
        // fits.
        const int seconds = m_autoAdvance > kMostAdvanceSeconds ? kMostAdvanceSeconds : m_autoAdvance;
        SetTimer(TIMER_ADVANCE, Interval(static_cast<UINT>(seconds) * 1000u));
    }
    SetTimer(TIMER_MOVE_HELP, Interval(2000));
    SetTimer(TIMER_SHOW_HELP, Interval(500));
    m_largeFont.CreatePointFont(160, L"Meiryo");
    m_smallFont.CreatePointFont(100, L"Meiryo");
    return TRUE;
}

void MonTest::DrawPattern(CDC& dc, int pattern, COLORREF colour) {
    // The old bitmap goes first, so a failure below leaves no bitmap and OnPaint falls back to the
    // solid brush.
    m_patternBitmap.DeleteObject();
    const MonitorPatternCell cell = MakeMonitorPatternCell(pattern, colour);
    CDC memory;
    if (!memory.CreateCompatibleDC(&dc)) return;
    if (!m_patternBitmap.CreateCompatibleBitmap(&dc, cell.width, cell.height)) return;
    HGDIOBJ old = memory.SelectObject(static_cast<HGDIOBJ>(m_patternBitmap.m_hObject));
    for (int y = 0; y < cell.height; ++y)
        for (int x = 0; x < cell.width; ++x) memory.SetPixel(x, y, cell.At(x, y));
    // The bitmap is taken out of the memory DC before that DC is destroyed at the end of the
    // scope.
    memory.SelectObject(old);
}

void MonTest::OnPaint() {
    CPaintDC dc(this);
    // An out-of-range colour index falls back to colour 0, so the brush and colour arrays are
    // always indexed in range.
    const int colour = m_shown.colour >= 0 && m_shown.colour < kMonitorColourCount ? m_shown.colour : 0;
    DrawPattern(dc, m_shown.pattern, kMonitorColours[colour]);
    // The cell repeated over the whole window, edge to edge (no frame of the default pen).
    CBrush pattern;
    // The pattern brush exists only when DrawPattern produced a bitmap; the CBrush deletes it when
    // the paint ends.
    if (m_patternBitmap.m_hObject) pattern.Attach(::CreatePatternBrush(m_patternBitmap));
    CRect client;
    GetClientRect(&client);
    dc.FillRect(&client, pattern.m_hObject ? &pattern : &m_colourBrushes[colour]);

    if (!m_helpVisible) return;
    // The text box is the primary screen's size, shifted by the help offset, which lies between
    // -250 and 249 on each axis.
    CRect text(0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN));
    text.OffsetRect(m_helpX, m_helpY);
    const UINT format = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
    // 40 pixels at 96 DPI, scaled: at 144 DPI the step is 40 * 144 / 96 = 60.
    const int lineStep = 40 * dc.GetDeviceCaps(LOGPIXELSY) / 96;
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(0x000000);
    HGDIOBJ oldFont = dc.SelectObject(static_cast<HGDIOBJ>(m_largeFont.m_hObject));
    dc.DrawText(m_help1, &text, format);
    dc.SelectObject(static_cast<HGDIOBJ>(m_smallFont.m_hObject));
    // With DT_VCENTER the line is centred in what remains of the box, so raising the top by 40
    // moves the line's centre down by 20.
    text.top += lineStep;
    dc.DrawText(m_help2, &text, format);
    text.top += lineStep;
    dc.DrawText(MonitorPatternName(m_shown.pattern), -1, &text, format);
    dc.SelectObject(oldFont);
}

HBRUSH MonTest::OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) {
    // The dialog background takes the shown colour only while the index is valid, otherwise the
    // default.
    if (ctlColor == CTLCOLOR_DLG && m_shown.colour >= 0 && m_shown.colour < kMonitorColourCount)
        return m_colourBrushes[m_shown.colour];
    return CDialogEx::OnCtlColor(dc, wnd, ctlColor);
}

void MonTest::Apply(MonitorInput input, int digit) {
    // This is a copy taken before the input, to tell afterwards whether colour or pattern changed.
    const MonitorState before = m_shown;
    const MonitorReaction r = ApplyMonitorInput(m_shown, input, digit);
    if (r.stopAutoAdvance) KillTimer(TIMER_ADVANCE);
    // Ending the dialog skips every other part of the reaction.
    if (r.end) {
        EndDialog(0);
        return;
    }
    if (r.hideHelp) m_helpVisible = 0;
    if (r.restartHelpTimer) SetTimer(TIMER_SHOW_HELP, Interval(5000));
    // An input that leaves both colour and pattern as they were logs nothing.
    if (m_shown.colour != before.colour || m_shown.pattern != before.pattern) {
        CString line;
        line.Format(L"  Color %d pattern %d", m_shown.colour, m_shown.pattern);
        Log(line);
    }
    if (r.repaint) Invalidate(TRUE);
}

BOOL MonTest::PreTranslateMessage(MSG* msg) {
    if (msg->message == WM_KEYDOWN) {
        const WPARAM key = msg->wParam;
        switch (key) {
            // Enter, Space and Escape are swallowed, so the dialog manager never presses OK or
            // cancels with them; arrows and digits still pass on after Apply.
            case VK_RETURN:
                Apply(MonitorInput::Enter);
                return TRUE;
            case VK_SPACE:
                Apply(MonitorInput::Space);
                return TRUE;
            case VK_ESCAPE:
                Apply(MonitorInput::Escape);
                return TRUE;
            case VK_RIGHT:
                Apply(MonitorInput::Right);
                break;
            case VK_LEFT:
                Apply(MonitorInput::Left);
                break;
            case VK_UP:
                Apply(MonitorInput::Up);
                break;
            case VK_DOWN:
                Apply(MonitorInput::Down);
                break;
            default:
                // The top-row digit keys carry their characters as key codes: '3' minus '0' gives
                // digit 3.
                if (key >= '1' && key <= '6') Apply(MonitorInput::Digit, static_cast<int>(key - '0'));
                break;
        }
    }
    return CDialogEx::PreTranslateMessage(msg);
}

void MonTest::OnLButtonDown(UINT, CPoint) { Apply(MonitorInput::Click); }

// A quick second click arrives as a double-click, so it counts as a click too.
void MonTest::OnLButtonDblClk(UINT, CPoint) { Apply(MonitorInput::Click); }

void MonTest::OnTimer(UINT_PTR id) {
    switch (id) {
        case TIMER_ADVANCE:
            Apply(MonitorInput::AutoAdvance);
            break;
        case TIMER_MOVE_HELP:
            // rand() % 500 is 0..499, so each offset is -250..249.
            m_helpX = std::rand() % 500 - 250;
            m_helpY = std::rand() % 500 - 250;
            if (m_helpVisible) Invalidate(TRUE);
            break;
        case TIMER_SHOW_HELP:
            // The show-help timer fires once; Apply may start it again with 5000 ms.
            KillTimer(TIMER_SHOW_HELP);
            m_helpVisible = 1;
            Invalidate(TRUE);
            break;
        default:
            break;
    }
}

void MonTest::OnDestroy() {
    Log(L"  Finish Monitor test");
    CDialogEx::OnDestroy();
}
