#include "hwtests/batterytest.h"

#include "common/fonts.h"
#include "hwtests/systemclock.h"
#include "res_batterytest.h"
#include "sysinfo/battery.h"

namespace {

class SystemBatteryReadings : public BatteryReadings {
public:
    bool ReadPower(BatteryPowerStatus* status) override {
        SYSTEM_POWER_STATUS power{};
        if (!g_PowerStatusSource(&power)) return false;
        status->acLine = power.ACLineStatus;
        status->flag = power.BatteryFlag;
        status->percent = power.BatteryLifePercent;
        return true;
    }
    void ReadCapacities(uint32_t* designed, uint32_t* fullCharged) override {
        // A battery that is absent or cannot be read leaves both 0: the capacities decide.
        BATTERY_DETAIL detail;
        GetBatteryInfo(&detail, 0);
        *designed = detail.designedCapacity;
        *fullCharged = detail.fullChargedCapacity;
    }
};

std::wstring LoadText(UINT id) {
    CString text;
    text.LoadString(id);
    return text.GetString();
}

}  // namespace

BEGIN_MESSAGE_MAP(CBattery, CDialogEx)
    ON_WM_PAINT()
    ON_WM_DESTROY()
    ON_WM_CTLCOLOR()
    ON_MESSAGE(WM_BATTERY_UPDATE, OnUpdate)
    ON_MESSAGE(WM_BATTERY_ASK, OnAsk)
    ON_MESSAGE(WM_BATTERY_DONE, OnDone)
END_MESSAGE_MAP()

CBattery::CBattery(CWnd* parent)
    : CDialogEx(IDD, parent),
      m_clock(&SystemClock::Get()),
      m_stop(::CreateEventW(nullptr, TRUE, FALSE, nullptr)),
      m_answered(::CreateEventW(nullptr, FALSE, FALSE, nullptr)) {
    m_backBrush.CreateSolidBrush(0x00F5C878);
}

CBattery::~CBattery() { StopWorker(); }

std::unique_ptr<BatteryReadings> CBattery::SystemReadings() {
    return std::unique_ptr<BatteryReadings>(new SystemBatteryReadings);
}

void CBattery::DoDataExchange(CDataExchange* dx) {
    CDialogEx::DoDataExchange(dx);
    DDX_Control(dx, IDC_BATTERY_TEST_PROGRESS, m_progress);
    DDX_Text(dx, IDC_BATTERY_TEST_TEXT, m_text);
}

BOOL CBattery::OnInitDialog() {
    CDialogEx::OnInitDialog();
    m_updates.SetWindow(m_hWnd);
    if (CWnd* text = GetDlgItem(IDC_BATTERY_TEST_TEXT)) FitSuiteFont(*text, kTextFont);
    m_textColour = 0;
    m_progress.SetRange32(0, 100);
    m_texts.remain = LoadText(IDS_BATTERY_TEST_REMAIN);
    m_texts.charging = LoadText(IDS_BATTERY_TEST_CHARGING);
    m_texts.noCharging = LoadText(IDS_BATTERY_TEST_NO_CHARGING);
    m_texts.wear = LoadText(IDS_BATTERY_TEST_WEAR);
    m_texts.finished = LoadText(IDS_BATTERY_TEST_FINISHED);
    AddLog(L"Start Battery test");
    return FALSE;
}

void CBattery::OnPaint() {
    CPaintDC dc(this);
    // The test starts on the first paint, once the window shows; later paints find it started.
    StartBatteryTest();
}

void CBattery::StartBatteryTest() {
    if (m_started) return;
    m_started = true;

    BatteryTestSettings settings;
    const BatteryChargeWindow limits = NormaliseBatteryChargeWindow(m_lowerLimit, m_upperLimit);
    m_lowerLimit = limits.lower;
    m_upperLimit = limits.upper;
    settings.lower = limits.lower;
    settings.upper = limits.upper;
    settings.wearThreshold = m_deterioration;
    settings.noInformationSkips = m_noInformationSkip != 0;
    settings.noPrompt = m_noPrompt != 0;

    BatteryReadings* readings = m_readings;
    if (!readings) {
        m_ownReadings = SystemReadings();
        readings = m_ownReadings.get();
    }
    m_running = true;
    const HWND window = m_hWnd;
    const bool started = m_worker.Start([this, readings, settings, window] {
        const BatteryTestResult r = RunBatteryTest(*readings, *this, m_texts, settings);
        m_code = r.code;
        m_stoppedEarly = r.stopped;
        ::PostMessageW(window, WM_BATTERY_DONE, 0, 0);
    });
    if (!started) {
        // No thread, no test: it has failed.
        m_code = kBatteryFailed;
        PostMessage(WM_BATTERY_DONE);
    }
}

// --- The worker's side ---

void CBattery::Log(const std::wstring& line) {
    m_updates.Post([&](Pending& pending) { pending.log.push_back(line); });
}

void CBattery::Show(const std::wstring& text) {
    m_updates.Post([&](Pending& pending) { pending.texts.push_back(text); });
}

void CBattery::Progress(int position) {
    m_updates.Post([&](Pending& pending) { pending.position = position; });
}

bool CBattery::Pause(uint32_t ms) {
    if (m_stopping) return false;
    return ::WaitForSingleObject(m_stop.Get(), m_clock->TimerInterval(ms)) == WAIT_TIMEOUT;
}

bool CBattery::AskForAcPower() {
    if (m_stopping) return false;
    ::ResetEvent(m_answered.Get());
    if (!::PostMessageW(m_updates.Window(), WM_BATTERY_ASK, 0, 0)) return false;
    const HANDLE waits[2] = {m_answered.Get(), m_stop.Get()};
    return ::WaitForMultipleObjects(2, waits, FALSE, INFINITE) == WAIT_OBJECT_0;
}

// --- The window's side ---

void CBattery::AddLog(const CString& line) {
    if (m_pRunLog) m_pRunLog->Add(line);
}

void CBattery::TakeUpdates() {
    const Pending taken = m_updates.Take();
    for (const std::wstring& line : taken.log) AddLog(CString(line.c_str()));
    for (const std::wstring& text : taken.texts) {
        m_text = text.c_str();
        if (!m_hWnd) continue;
        SetDlgItemText(IDC_BATTERY_TEST_TEXT, m_text);
        if (CWnd* control = GetDlgItem(IDC_BATTERY_TEST_TEXT)) FitSuiteFont(*control, kTextFont);
    }
    if (taken.position >= 0 && m_hWnd && m_progress.m_hWnd) m_progress.SetPos(taken.position);
}

LRESULT CBattery::OnUpdate(WPARAM, LPARAM) {
    TakeUpdates();
    return 0;
}

LRESULT CBattery::OnAsk(WPARAM, LPARAM) {
    // The texts as they stand when the box comes up.
    TakeUpdates();
    CString text, caption;
    text.LoadString(IDS_BATTERY_TEST_PLUG_AC);
    caption.LoadString(IDS_BATTERY_TEST_TITLE);
    ::MessageBoxW(m_hWnd, text, caption, MB_OK);
    ::SetEvent(m_answered.Get());
    return 0;
}

LRESULT CBattery::OnDone(WPARAM, LPARAM) {
    if (!m_running) return 0;
    // The worker has posted its last message: wait for it before anything can end the dialog.
    m_worker.Join();
    TakeUpdates();
    m_running = false;
    if (m_stoppedEarly) return 0;
    m_finished = true;
    m_result = m_code;
    EndDialog(m_result);
    return 0;
}

void CBattery::OnOK() {
    // The test ends the dialog itself; until it has, OK does nothing.
    if (!m_finished || m_bEnded) return;
    EndDialog(m_result);
}

void CBattery::OnCancel() { OnOK(); }

void CBattery::StopWorker() {
    m_stopping = true;
    ::SetEvent(m_stop.Get());
    m_worker.Join();
}

void CBattery::OnDestroy() {
    // A window destroyed for another reason (the program ends) stops its worker and waits for it;
    // the lines it logged still reach the run log.
    StopWorker();
    m_running = false;
    TakeUpdates();
    CDialogEx::OnDestroy();
}

BOOL CBattery::PreTranslateMessage(MSG* msg) {
    if (msg->message == WM_KEYDOWN && (msg->wParam == VK_RETURN || msg->wParam == VK_ESCAPE)) return FALSE;
    if (msg->message == WM_SYSKEYDOWN && msg->wParam == VK_MENU) return FALSE;
    return CDialogEx::PreTranslateMessage(msg);
}

HBRUSH CBattery::OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) {
    if (ctlColor == CTLCOLOR_DLG) return m_backBrush;
    if (ctlColor == CTLCOLOR_STATIC) {
        dc->SetTextColor(m_textColour);
        dc->SetBkMode(TRANSPARENT);
        return m_backBrush;
    }
    return CDialogEx::OnCtlColor(dc, wnd, ctlColor);
}
