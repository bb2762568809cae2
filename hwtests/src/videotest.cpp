/*
 * Runs a table of drawing patterns on a worker thread while the UI thread keeps the window, the
 * timers and the cursor. StartRow posts WM_ROW_REQUEST and blocks until the UI handler has set the
 * row's timer, placed and blanked the window and signalled m_rowReady, or until m_stop is set. The
 * row and speck timers clear m_shared.running and m_shared.speck, which the drawing loops read
 * through StepGoesOn and end on. A once-a-second poll timer sees the worker gone, tears down,
 * restores the cursor and posts WM_TEST_FINISHED, which ends the dialog with m_result. Enter,
 * Escape or Q set abort and mark the result broken.
 */
#include "hwtests/videotest.h"

#include <ctime>

#include "common/system.h"
#include "hwtests/systemclock.h"

BEGIN_MESSAGE_MAP(videoTest, CDialogEx)
    ON_WM_CTLCOLOR()
    ON_WM_TIMER()
    ON_WM_DESTROY()
    ON_MESSAGE(WM_TEST_FINISHED, OnTestFinished)
    ON_MESSAGE(WM_ROW_REQUEST, OnRowRequest)
    ON_MESSAGE(WM_SPECK_REQUEST, OnSpeckRequest)
END_MESSAGE_MAP()

namespace {

const wchar_t kTestText[] = L"テスト中...";

// ExtTextOut with ETO_OPAQUE and no text only paints r in the background colour; the DC keeps
// colour as its background colour afterwards.
void FillArea(HDC dc, const RECT& r, COLORREF colour) {
    ::SetBkColor(dc, colour);
    ::ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &r, nullptr, 0, nullptr);
}

// A white speck of 2 x 2 pixels.
void Speck(HDC dc, POINT p) {
    RECT r{p.x, p.y, p.x + 2, p.y + 2};
    FillArea(dc, r, RGB(255, 255, 255));
}

}  // namespace

// m_pressShift sends a Shift key through SendKeyInput; it runs after every drawing step and once
// more before the dialog ends.
videoTest::videoTest(CWnd* parent)
    : CDialogEx(IDD, parent), m_clock(&SystemClock::Get()), m_pressShift([] { SendKeyInput(VK_SHIFT, 0); }) {}

videoTest::~videoTest() {
    // A dialog that never ran its window still owns no running worker.
    m_shared.closing = 1;
    if (m_stop) ::SetEvent(m_stop.Get());
}

void videoTest::Log(const CString& line) {
    if (m_pRunLog) m_pRunLog->Add(line);
}

BOOL videoTest::OnInitDialog() {
    Log(L"Start Video test");
    CDialogEx::OnInitDialog();
    m_rowCount = 0;
    while (m_patterns[m_rowCount].algorithm != kVideoProgrammeEnd) ++m_rowCount;
    // ShowCursor keeps a display counter; lowering it until it goes negative hides the cursor
    // whatever the count was before, and m_cursorHidden lets ShowCursorAgain undo this once.
    while (::ShowCursor(FALSE) >= 0) {
    }
    m_cursorHidden = 1;
    PlaceWindow(0);
    // m_rowReady resets itself after each wait, one per row; m_stop is manual-reset so once set it
    // stays signalled for every later wait.
    m_rowReady.Reset(::CreateEventW(nullptr, FALSE, FALSE, nullptr));
    m_stop.Reset(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
    // If an event or the worker cannot be made, the cursor comes back and the dialog ends with -1
    // before any timer exists.
    if (!m_rowReady || !m_stop || !m_worker.Start([this] { DrawThread(); })) {
        ShowCursorAgain();
        EndDialog(-1);
        return FALSE;
    }
    SetTimer(TIMER_POLL, m_clock->TimerInterval(1000));
    // FALSE tells the framework that the focus was not set here.
    return FALSE;
}

HBRUSH videoTest::OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) {
    if (ctlColor == CTLCOLOR_DLG) return static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH));
    return CDialogEx::OnCtlColor(dc, wnd, ctlColor);
}

void videoTest::Break() {
    m_shared.abort = 1;
    m_result = RESULT_BROKEN;
}

BOOL videoTest::PreTranslateMessage(MSG* msg) {
    if (msg->message == WM_KEYDOWN) {
        // Skipping the base class keeps these keys from becoming IDOK or IDCANCEL and closing the
        // dialog at once; the run ends through the poll timer instead.
        if (msg->wParam == VK_RETURN || msg->wParam == VK_ESCAPE) {
            Break();
            return FALSE;  // kept from the dialog manager
        }
        if (msg->wParam == 'Q') Break();
    }
    return CDialogEx::PreTranslateMessage(msg);
}

void videoTest::PlaceWindow(int fullScreen) {
    CRect desktop;
    ::GetWindowRect(::GetDesktopWindow(), &desktop);
    const VideoPlacement p = PlaceVideoWindow(fullScreen != 0, desktop.Width(), desktop.Height(),
                                              ::GetSystemMetrics(SM_XVIRTUALSCREEN), ::GetSystemMetrics(SM_YVIRTUALSCREEN),
                                              ::GetSystemMetrics(SM_CXVIRTUALSCREEN), ::GetSystemMetrics(SM_CYVIRTUALSCREEN));
    SetWindowPos(nullptr, p.x, p.y, p.width, p.height, SWP_NOZORDER);
    m_area.SetRect(p.areaLeft, p.areaTop, p.areaRight, p.areaBottom);
    // Width and height are kept at least 1 because RandomPoint takes the random number modulo
    // them, and a zero would divide by zero.
    m_areaWidth = p.areaWidth > 0 ? p.areaWidth : 1;
    m_areaHeight = p.areaHeight > 0 ? p.areaHeight : 1;
}

LRESULT videoTest::OnRowRequest(WPARAM wp, LPARAM) {
    const int row = static_cast<int>(wp);
    // Runs on the UI thread; a closing window or an out-of-range row skips the setup, but the
    // event below is still set so the worker never waits forever.
    if (!Closing() && row >= 0 && row < m_rowCount) {
        CString line;
        line.Format(L"  Start algorithm :%d", row);
        Log(line);
        // Records which row this timer belongs to, compared against m_shared.row when it fires.
        m_timedRow = row;
        SetTimer(TIMER_ROW, m_clock->TimerInterval(m_patterns[row].duration));
        PlaceWindow(static_cast<int>(m_patterns[row].fullScreen));
        // Whatever the window still has to erase (shown, grown) is erased now, not later over the
        // worker's drawing.
        UpdateWindow();
        CClientDC dc(this);
        // Each row starts on a black area.
        FillArea(dc, m_area, RGB(0, 0, 0));
    }
    ::SetEvent(m_rowReady.Get());
    return 0;
}

LRESULT videoTest::OnSpeckRequest(WPARAM wp, LPARAM lp) {
    // wParam is the interval and lParam the speck round that the timer belongs to.
    m_timedSpeckRound = static_cast<int>(lp);
    SetTimer(TIMER_SPECK, m_clock->TimerInterval(static_cast<uint32_t>(wp)));
    return 0;
}

void videoTest::OnTimer(UINT_PTR id) {
    switch (id) {
        case TIMER_POLL:
            // Polled until the worker has ended; m_closed makes the teardown run once.
            if (m_closed || m_worker.Running()) return;
            m_closed = true;
            Log(L"  Close patterns");
            // All three timers go first so none fires after teardown.
            KillTimer(TIMER_POLL);
            KillTimer(TIMER_ROW);
            KillTimer(TIMER_SPECK);
            m_worker.Join();
            // Restores the application's main window when it is some other window than this
            // dialog.
            if (CWnd* main = AfxGetMainWnd())
                if (main != this && main->m_hWnd) main->PostMessage(WM_SYSCOMMAND, SC_RESTORE, 0);
            // Repaints over the drawing and pauses 100 before the cursor returns.
            Invalidate();
            m_clock->Sleep(100);
            ShowCursorAgain();
            PostMessage(WM_TEST_FINISHED, 0, 0);
            break;
        case TIMER_ROW:
            // Only the timer of the row that runs ends it; a late one of the row before does not.
            KillTimer(TIMER_ROW);
            if (m_timedRow == m_shared.row.load()) m_shared.running = 0;
            break;
        case TIMER_SPECK:
            KillTimer(TIMER_SPECK);
            if (m_timedSpeckRound == m_speckRound.load()) m_shared.speck = 0;
            break;
        default:
            break;
    }
}

LRESULT videoTest::OnTestFinished(WPARAM wp, LPARAM) {
    if (wp == 0xFFFF) return 0;
    // A Shift press and a 500 pause precede EndDialog; m_result is RESULT_BROKEN when Break ran.
    m_pressShift();
    m_clock->Sleep(500);
    Log(L"  Finish Video test");
    EndDialog(m_result);
    return 0;
}

void videoTest::ShowCursorAgain() {
    if (!m_cursorHidden) return;
    m_cursorHidden = 0;
    // Raises the display counter until it is zero or more, so the cursor shows again.
    while (::ShowCursor(TRUE) < 0) {
    }
}

void videoTest::OnDestroy() {
    // A window that goes while the worker draws (it was closed from outside) stops the worker and
    // waits for it, handling its messages meanwhile.
    m_shared.closing = 1;
    m_shared.abort = 1;
    if (m_stop) ::SetEvent(m_stop.Get());
    // The wait pumps messages; Join follows to reclaim the thread.
    if (m_worker.Get()) fw::WaitPumping(m_worker.Get());
    m_worker.Join();
    ShowCursorAgain();
    CDialogEx::OnDestroy();
}

// The worker.

void videoTest::DrawThread() {
    // This thread's own numbers: the time, the tick and the thread make each run draw anew.
    m_random.seed(static_cast<std::mt19937::result_type>(std::time(nullptr)) ^ ::GetTickCount() ^
                  (::GetCurrentThreadId() << 16));
    // Runs the whole table with this object as the drawing callbacks; it returns when the table
    // ends or a stop is seen.
    RunVideoProgramme(m_patterns, m_shared, *m_clock, *this);
}

bool videoTest::StartRow(int row, const VIDEO_PATTERN&) {
    // False when closing or the window cannot take the message.
    if (Closing() || !::PostMessageW(m_hWnd, WM_ROW_REQUEST, static_cast<WPARAM>(row), 0)) return false;
    HANDLE events[2] = {m_rowReady.Get(), m_stop.Get()};
    // When both events are signalled the wait reports m_rowReady, the lower index, so Closing is
    // checked again; OnDestroy sets closing before it signals m_stop.
    return ::WaitForMultipleObjects(2, events, FALSE, INFINITE) == WAIT_OBJECT_0 && !Closing();
}

COLORREF videoTest::RandomColour() {
    // Each channel is taken modulo 255, so it ranges from 0 to 254; for example Random() of 510
    // gives 0.
    const unsigned r = Random() % 255, g = Random() % 255, b = Random() % 255;
    return RGB(r, g, b);
}

POINT videoTest::RandomPoint(const RECT& area, int width, int height) {
    POINT p;
    // Yields a point from area.left to area.left + width - 1, and likewise down; width and height
    // must be positive.
    p.x = area.left + static_cast<int>(Random() % static_cast<unsigned>(width));
    p.y = area.top + static_cast<int>(Random() % static_cast<unsigned>(height));
    return p;
}

// A step goes on only while nothing closes or aborts, the row still runs and the row's deadline,
// compared through TickPast, has not passed.
bool videoTest::StepGoesOn() {
    return !Closing() && !m_shared.abort.load() && m_shared.running.load() &&
           !TickPast(m_clock->Now(), m_shared.deadline.load());
}

// Runs on the worker with its own DC; the area and its size are copied once, so a placement change
// mid-step does not move the loop bounds.
void videoTest::Draw(uint32_t algorithm, int stepCounter) {
    const HWND wnd = m_hWnd;
    HDC dc = ::GetDC(wnd);
    if (!dc) return;
    const RECT area = m_area;
    const int width = m_areaWidth, height = m_areaHeight;
    // FALSE asks for no erase, so the repaint does not wipe what was drawn.
    auto invalidate = [wnd] { ::InvalidateRect(wnd, nullptr, FALSE); };
    auto box = [&](RECT& r) {
        const POINT p = RandomPoint(area, width, height);
        // Boxes are 10 to 209 pixels on a side, from a random corner inside the area.
        const int w = 10 + static_cast<int>(Random() % 200), h = 10 + static_cast<int>(Random() % 200);
        r = RECT{p.x, p.y, p.x + w, p.y + h};
    };
    switch (algorithm) {
        case 0:
            // At most 0x5FFFF pixels, each with its own colour.
            for (int i = 0; i < 0x5FFFF && StepGoesOn(); ++i) {
                const POINT p = RandomPoint(area, width, height);
                ::SetPixel(dc, p.x, p.y, RandomColour());
                invalidate();
            }
            break;
        case 1:
            for (int i = 0; i < 1000 && StepGoesOn(); ++i) {
                RECT r;
                box(r);
                FillArea(dc, r, RandomColour());
                box(r);
                // The brush is deselected before its destructor runs at the end of each pass.
                CBrush brush(RandomColour());
                HGDIOBJ old = ::SelectObject(dc, brush.m_hObject);
                ::Ellipse(dc, r.left, r.top, r.right, r.bottom);
                ::SelectObject(dc, old);
                invalidate();
            }
            break;
        case 2:
            ::SetBkMode(dc, TRANSPARENT);
            for (int i = 0; i < 10000 && StepGoesOn(); ++i) {
                const POINT p = RandomPoint(area, width, height);
                ::SetTextColor(dc, RandomColour());
                ::TextOutW(dc, p.x, p.y, kTestText, static_cast<int>(wcslen(kTestText)));
                invalidate();
            }
            break;
        case 3:
            // 256 grey levels from black to white, with a pause of stepCounter after each.
            for (int v = 0; v < 256 && StepGoesOn(); ++v) {
                FillArea(dc, area, RGB(v, v, v));
                invalidate();
                m_clock->Sleep(static_cast<uint32_t>(stepCounter));
            }
            break;
        case 4:
        case 5: {
            // Speckles until the window's timer ends them: 4 on black, up to 65536; 5 over what
            // is there, up to 8191, and one more after the end.
            m_shared.speck = 1;
            // The round ties the posted timer to this step, so a late timer from an earlier step
            // cannot clear the speck flag.
            const int round = ++m_speckRound;
            ::PostMessageW(wnd, WM_SPECK_REQUEST, algorithm == 4 ? 5000 : 8000, round);
            if (algorithm == 4) {
                FillArea(dc, area, RGB(0, 0, 0));
                for (int i = 0; i < 65536 && m_shared.speck.load() && StepGoesOn(); ++i)
                    Speck(dc, RandomPoint(area, width, height));
            } else {
                for (int i = 0; i < 8191 && StepGoesOn(); ++i) {
                    Speck(dc, RandomPoint(area, width, height));
                    if (!m_shared.speck.load()) break;
                }
            }
            invalidate();
            break;
        }
        case 6:
        case 7: {
            // Lines across the area on every second (6) or fourth (7) row, from row 0 or 1 by the
            // step's parity.
            const int stride = algorithm == 6 ? 2 : 4;
            for (int y = stepCounter & 1; y < height && StepGoesOn(); y += stride) {
                RECT line{0, y, width, y + 1};
                FillArea(dc, line, RandomColour());
                // Pattern 6 repaints after each line, pattern 7 once after all.
                if (algorithm == 6) invalidate();
            }
            if (algorithm == 7) invalidate();
            break;
        }
        case 8:
            FillArea(dc, area, RGB(0, 0, 0));
            m_clock->Sleep(100);
            break;
        default:
            break;
    }
    ::ReleaseDC(wnd, dc);
    // Counted only when a DC was obtained, whatever the algorithm.
    ++m_steps;
    m_pressShift();
}
