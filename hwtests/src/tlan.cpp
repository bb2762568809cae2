#include "hwtests/tlan.h"

#include <utility>

#include "common/fonts.h"
#include "common/language.h"
#include "common/system.h"
#include "res_network.h"

BEGIN_MESSAGE_MAP(CTlan, TestDialog)
    ON_WM_DESTROY()
    ON_MESSAGE(WM_NIC_EVENTS, OnNicEvents)
END_MESSAGE_MAP()

namespace {

// The longest pause taken in one piece: a window that goes does not wait for the rest.
const uint32_t kPauseSliceMs = 100;

// A string of the program's table in one language (the table's block of 16 strings, then the
// string's length-prefixed place in it); empty when the language has no such string.
CString LoadLanguageString(UINT id, WORD language) {
    HMODULE module = ::GetModuleHandleW(nullptr);
    HRSRC block = ::FindResourceExW(module, MAKEINTRESOURCEW(6), MAKEINTRESOURCEW(id / 16 + 1), language);
    if (!block) return CString();
    HGLOBAL loaded = ::LoadResource(module, block);
    const wchar_t* p = loaded ? static_cast<const wchar_t*>(::LockResource(loaded)) : nullptr;
    if (!p) return CString();
    const wchar_t* end = p + ::SizeofResource(module, block) / sizeof(wchar_t);
    for (UINT i = 0; i < id % 16; ++i) {
        if (p >= end) return CString();
        p += 1 + *p;
    }
    if (p >= end || p + 1 + *p > end) return CString();
    return CString(std::wstring(p + 1, *p).c_str());
}

}  // namespace

// Neither Enter nor Esc presses OK or cancels.
CTlan::CTlan(CWnd* parent)
    : TestDialog(IDD, parent, kKeepEnter | kKeepEsc),
      m_network(&SystemNicNetwork::Get()),
      m_pressShift([] { SendKeyInput(VK_SHIFT, 0); }) {}

CTlan::~CTlan() {
    // A dialog that never had its window owns no running worker; one whose window went has
    // already waited for it.
    StopWorker();
}

CString CTlan::Text(NicText text, bool japanese) {
    const UINT id = IDS_NIC_FIRST + static_cast<UINT>(text);
    return LoadLanguageString(id, japanese ? MAKELANGID(LANG_JAPANESE, SUBLANG_DEFAULT)
                                           : MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US));
}

void CTlan::ShowText(CStatic& control, const CString& text) {
    control.SetWindowText(text);
    FitSuiteFont(control, kTextFont);
}

BOOL CTlan::OnInitDialog() {
    TestDialog::OnInitDialog();
    m_adapter.SubclassDlgItem(IDC_NIC_ADAPTER, this);
    m_status.SubclassDlgItem(IDC_NIC_STATUS, this);
    m_details.SubclassDlgItem(IDC_NIC_DETAILS, this);
    m_okButton.SubclassDlgItem(IDOK, this);
    m_adapter.SetFont(&SuiteFont(kTextFont));
    m_status.SetFont(&SuiteFont(kTextFont));
    m_japanese = IsJapaneseUser() ? 1 : 0;
    m_okButton.EnableWindow(FALSE);
    ShowText(m_adapter, m_adapterText);
    ShowText(m_status, m_statusText);
    m_details.SetWindowText(m_detailsText);
    m_clock->Sleep(500);

    CString line;
    line.Format(L"Start NIC test [%s]", m_option);
    AddLog(line);
    const NicOptions options = ParseNicOptions(m_option.str());
    if (options.autoClose >= 0) m_autoClose = options.autoClose;
    for (int k = 0; k < kNicPorts; ++k) m_modes[k] = options.modes[k];

    // A port the run does not reach is not tested.
    if (m_pPortResults)
        for (int k = 0; k < kNicPorts; ++k) m_pPortResults[k] = kPortNotTested;
    m_result = 0;
    m_events.SetWindow(m_hWnd);
    const bool started = StartWorker([this] { m_runResult = RunNicTest(m_modes, *this, m_runPorts); });
    if (!started) {
        // No worker, no test: the runner takes -1 as Break.
        StopWorker();
        EndDialog(-1);
        return FALSE;
    }
    return TRUE;
}

// The worker's side: everything goes to the window through the queue.

void CTlan::Queue(Event event) {
    m_events.Post([&](std::vector<Event>& events) { events.push_back(std::move(event)); });
}

std::vector<NicAdapter> CTlan::Adapters(int limit) { return m_network->Adapters(limit); }

int CTlan::Ping(const std::wstring& host, uint32_t timeoutMs) { return m_network->Ping(*this, host, timeoutMs); }

bool CTlan::LinkUp(const std::wstring& macText, uint32_t* ifType) { return m_network->LinkUp(macText, ifType); }

void CTlan::Log(const std::wstring& line) { Queue(Event{Event::LogLine, line}); }

void CTlan::Status(NicText text, int a, int b) {
    CString s;
    s.Format(Text(text).GetString(), a, b);
    Queue(Event{Event::Status, s.str()});
}

void CTlan::Status(NicText text, const std::wstring& arg) {
    CString s;
    s.Format(Text(text).GetString(), arg.c_str());
    Queue(Event{Event::Status, s.str()});
}

void CTlan::AdapterName(const std::wstring& description) { Queue(Event{Event::Adapter, description}); }

void CTlan::Details(int mode, bool dhcp, const std::wstring& address, const std::wstring& gateway) {
    CString s = Text(NicModeTitle(mode));
    s += dhcp ? L"DHCP Enable\n" : L"DHCP Disable\n";
    CString line;
    line.Format(L"IP address : %s\n", address.c_str());
    s += line;
    line.Format(L"Gateway : %s\n", gateway.c_str());
    s += line;
    Queue(Event{Event::Details, s.str()});
}

void CTlan::Pause(uint32_t ms) {
    while (ms > 0 && !Stopping()) {
        const uint32_t slice = ms < kPauseSliceMs ? ms : kPauseSliceMs;
        m_clock->Sleep(slice);
        ms -= slice;
    }
}

// The window's side.

LRESULT CTlan::OnNicEvents(WPARAM, LPARAM) {
    for (const Event& e : m_events.Take()) {
        // A window that goes keeps only the run's log lines.
        if (Stopping() && e.kind != Event::LogLine) continue;
        switch (e.kind) {
            case Event::LogLine: AddLog(CString(e.text.c_str())); break;
            case Event::Status:
                m_statusText = e.text.c_str();
                ShowText(m_status, m_statusText);
                break;
            case Event::Adapter:
                m_adapterText = e.text.c_str();
                ShowText(m_adapter, m_adapterText);
                break;
            case Event::Details:
                m_detailsText = e.text.c_str();
                m_details.SetWindowText(m_detailsText);
                break;
        }
    }
    return 0;
}

void CTlan::OnWorkerDone() {
    m_result = m_runResult;
    if (m_pPortResults)
        for (int k = 0; k < kNicPorts; ++k) m_pPortResults[k] = m_runPorts[k];
    m_okButton.EnableWindow(TRUE);
    RestoreMainWindow();
    Invalidate();
    UpdateWindow();
    if (m_pressShift) m_pressShift();
    if (m_autoClose == 1) Finish();
}

void CTlan::Finish() {
    if (m_finished) return;
    m_finished = true;
    AddLog(L"  Finish NIC test");
    EndDialog(m_result);
}

void CTlan::OnKeptKey(const MSG& msg) {
    if (msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE && (msg.hwnd == m_hWnd || ::IsChild(m_hWnd, msg.hwnd)))
        m_result = 3;
}

void CTlan::OnDestroy() {
    // A window destroyed from outside during the run stops the worker and waits for it, handling
    // its messages meanwhile.
    RequestStop();
    if (m_worker.Get()) fw::WaitPumping(m_worker.Get());
    StopWorker();
    // The modal run ends with its window, as Break for the runner.
    if (!m_bEnded) EndDialog(-1);
    TestDialog::OnDestroy();
}
