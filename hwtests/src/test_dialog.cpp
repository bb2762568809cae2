/*
 * A base dialog for hardware tests runs their work on a worker thread and carries the results back
 * to the window thread. StartWorker runs the work and then posts WM_TEST_DONE, and OnDone joins
 * the thread and calls OnWorkerDone. The worker waits with PauseWorker and asks questions with
 * AskFromWorker; both end early once RequestStop sets the manual-reset stop event. AskFromWorker
 * posts WM_TEST_ASK and blocks until OnAsk, on the window thread, sets the auto-reset answered
 * event. AskBox can answer its message box by itself after a time-out, and the kept keys go to
 * OnKeptKey instead of the dialog manager.
 */
#include "hwtests/test_dialog.h"

#include <cwchar>
#include <utility>

#include "hwtests/systemclock.h"

namespace {

// The timer of a box's time-out: on the dialog's window, apart from the dialog's own timers.
const UINT_PTR kBoxTimer = 0x7E57;

// The button of a box that nobody answers: the one that agrees to nothing.
int NobodysAnswer(UINT type) {
    // Only the button bits count: MB_RETRYCANCEL | MB_ICONWARNING gives IDCANCEL.
    switch (type & MB_TYPEMASK) {
        case MB_YESNO: return IDNO;
        case MB_OKCANCEL:
        case MB_YESNOCANCEL:
        case MB_RETRYCANCEL: return IDCANCEL;
        case MB_ABORTRETRYIGNORE: return IDABORT;
        default: return IDOK;
    }
}

struct BoxSearch {
    HWND owner;
    HWND found;
};

BOOL CALLBACK FindOwnedBox(HWND window, LPARAM lp) {
    BoxSearch* search = reinterpret_cast<BoxSearch*>(lp);
    wchar_t cls[16] = {};
    ::GetClassNameW(window, cls, 16);
    // "#32770" is the window class of dialog boxes, which message boxes use; returning FALSE stops
    // the enumeration at the first box owned by the dialog.
    if (::GetWindow(window, GW_OWNER) == search->owner && ::wcscmp(cls, L"#32770") == 0) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

}  // namespace

BEGIN_MESSAGE_MAP(TestDialog, CDialogEx)
    ON_WM_CTLCOLOR()
    ON_MESSAGE(WM_TEST_DONE, OnDone)
    ON_MESSAGE(WM_TEST_ASK, OnAsk)
END_MESSAGE_MAP()

TestDialog::TestDialog(UINT templateId, CWnd* parent, unsigned keptKeys)
    : CDialogEx(templateId, parent),
      m_clock(&SystemClock::Get()),
      m_keptKeys(keptKeys),
      m_stop(::CreateEventW(nullptr, TRUE, FALSE, nullptr)),
      m_answered(::CreateEventW(nullptr, FALSE, FALSE, nullptr)) {
    m_backBrush.CreateSolidBrush(0x00F5C878);
}

TestDialog::~TestDialog() { StopWorker(); }

void TestDialog::AddLog(const CString& line) {
    if (m_pRunLog) m_pRunLog->Add(line);
}

std::wstring TestDialog::LoadText(UINT id) {
    CString text;
    text.LoadString(id);
    return text.GetString();
}

void TestDialog::RestoreMainWindow() {
    if (CWnd* main = AfxGetMainWnd())
        if (main != this && main->m_hWnd) main->PostMessage(WM_SYSCOMMAND, SC_RESTORE, 0);
}

// --- The worker ---

bool TestDialog::StartWorker(std::function<void()> work) {
    // The handle is kept for the worker, which posts to it, and m_running lets OnDone accept the
    // done message.
    m_window = m_hWnd;
    m_running = true;
    const HWND window = m_window;
    // The work captures the handle by value, not the dialog, for its final post.
    return m_worker.Start([work = std::move(work), window] {
        work();
        ::PostMessageW(window, WM_TEST_DONE, 0, 0);
    });
}

void TestDialog::PostWorkerDone() { PostMessage(WM_TEST_DONE); }

LRESULT TestDialog::OnDone(WPARAM, LPARAM) {
    // A window that goes takes no end; one whose end is taken takes none again.
    if (!m_running || StopRequested()) return 0;
    // The worker has posted its last message: wait for it before anything can end the dialog.
    m_worker.Join();
    m_running = false;
    OnWorkerDone();
    return 0;
}

void TestDialog::RequestStop() {
    m_stopping = true;
    ::SetEvent(m_stop.Get());
}

void TestDialog::StopWorker() {
    RequestStop();
    m_worker.Join();
    m_running = false;
}

// true means the whole time passed; false means a stop was requested, either before or during the
// wait.
bool TestDialog::PauseWorker(uint32_t ms) {
    if (m_stopping) return false;
    return ::WaitForSingleObject(m_stop.Get(), m_clock->TimerInterval(ms)) == WAIT_TIMEOUT;
}

bool TestDialog::AskFromWorker(int* answer) {
    if (m_stopping) return false;
    // The old answer and event are cleared before the post, so an earlier answer cannot be taken
    // for this one.
    m_answer = 0;
    ::ResetEvent(m_answered.Get());
    if (!::PostMessageW(m_window, WM_TEST_ASK, 0, 0)) return false;
    const HANDLE waits[2] = {m_answered.Get(), m_stop.Get()};
    // A stop wakes the wait as the second handle, which gives false; only the answered event
    // returns an answer.
    if (::WaitForMultipleObjects(2, waits, FALSE, INFINITE) != WAIT_OBJECT_0) return false;
    if (answer) *answer = m_answer;
    return true;
}

LRESULT TestDialog::OnAsk(WPARAM, LPARAM) {
    m_answer = OnWorkerQuestion();
    ::SetEvent(m_answered.Get());
    return 0;
}

// --- Boxes ---

int TestDialog::AskBox(UINT textId, UINT captionId, UINT type, UINT timeoutMs) {
    CString text, caption;
    text.LoadString(textId);
    caption.LoadString(captionId);
    m_boxType = type;
    // MessageBoxW runs its own message loop, which calls BoxTimeUp when the time is up.
    if (timeoutMs > 0) ::SetTimer(m_hWnd, kBoxTimer, timeoutMs, BoxTimeUp);
    const int answer = ::MessageBoxW(m_hWnd, text, caption, type);
    ::KillTimer(m_hWnd, kBoxTimer);
    return answer;
}

// The timer is killed first, so it fires at most once.
void CALLBACK TestDialog::BoxTimeUp(HWND window, UINT, UINT_PTR id, DWORD) {
    ::KillTimer(window, id);
    // Only AskBox sets this timer, on a test dialog's own window.
    if (CWnd* dialog = CWnd::FromHandlePermanent(window)) static_cast<TestDialog*>(dialog)->AnswerForNobody();
}

void TestDialog::AnswerForNobody() {
    BoxSearch search{m_hWnd, nullptr};
    ::EnumThreadWindows(::GetCurrentThreadId(), FindOwnedBox, reinterpret_cast<LPARAM>(&search));
    // With no box found, the user has already answered and nothing is posted.
    if (!search.found) return;
    AddLog(L"  No answer");
    ::PostMessageW(search.found, WM_COMMAND, NobodysAnswer(m_boxType), 0);
}

// --- OK, close and keys ---

void TestDialog::OnOK() {
    // OK is ignored while the worker runs or after the test has ended.
    if (Busy() || m_bEnded) return;
    EndTest();
}

void TestDialog::OnCancel() {
    if (Busy()) return;
    CloseTest();
}

void TestDialog::CloseTest() {
    // By default a close request after the test ends it as OK does.
    if (!m_bEnded) EndTest();
}

BOOL TestDialog::PreTranslateMessage(MSG* msg) {
    // A kept key goes to OnKeptKey and returns FALSE, so it is still translated and dispatched but
    // never reaches the dialog manager as OK or Cancel.
    bool kept = false;
    if (msg->message == WM_KEYDOWN)
        kept = (msg->wParam == VK_RETURN && (m_keptKeys & kKeepEnter)) ||
               (msg->wParam == VK_ESCAPE && (m_keptKeys & kKeepEsc));
    else if (msg->message == WM_SYSKEYDOWN)
        kept = msg->wParam == VK_MENU && (m_keptKeys & kKeepAlt);
    if (kept) {
        OnKeptKey(*msg);
        return FALSE;
    }
    return CDialogEx::PreTranslateMessage(msg);
}

HBRUSH TestDialog::OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) {
    if (ctlColor == CTLCOLOR_DLG) return m_backBrush;
    // Static text is drawn transparently over the same background brush as the dialog.
    if (ctlColor == CTLCOLOR_STATIC) {
        dc->SetTextColor(m_textColour);
        dc->SetBkMode(TRANSPARENT);
        return m_backBrush;
    }
    return CDialogEx::OnCtlColor(dc, wnd, ctlColor);
}
