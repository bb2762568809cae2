/*
 * Runs the battery test dialog: a worker thread runs RunBatteryTest on battery readings, with the
 * dialog as its host for log lines, texts, progress, pauses and the AC power question. The host
 * calls arrive on the worker and are queued through m_updates; the window's thread takes them on
 * WM_BATTERY_UPDATE, before the question box, at the worker's end and on destroy. The test starts
 * on the first paint, and the worker's code becomes the dialog's result unless the test stopped
 * early. Readings come from the system unless m_readings was set beforehand.
 */
#include "hwtests/batterytest.h"

#include "common/fonts.h"
#include "res_batterytest.h"
#include "sysinfo/battery.h"

namespace {

// Readings from the live system: the power status through g_PowerStatusSource, and the capacities
// of battery 0 through GetBatteryInfo.
class SystemBatteryReadings : public BatteryReadings {
public:
    bool ReadPower(BatteryPowerStatus* status) override {
        SYSTEM_POWER_STATUS power{};
        // A failed power read is passed on as false, and status is then left untouched.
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

}  // namespace

BEGIN_MESSAGE_MAP(CBattery, TestDialog)
    ON_WM_PAINT()
    ON_WM_DESTROY()
    ON_MESSAGE(WM_BATTERY_UPDATE, OnUpdate)
END_MESSAGE_MAP()

// Neither Enter, Esc nor Alt reaches the dialog manager.
CBattery::CBattery(CWnd* parent) : TestDialog(IDD, parent, kKeepEnter | kKeepEsc | kKeepAlt) {}

// Waits for the worker, so that it cannot post to or call into a dialog that is gone.
CBattery::~CBattery() { StopWorker(); }

std::unique_ptr<BatteryReadings> CBattery::SystemReadings() {
    return std::unique_ptr<BatteryReadings>(new SystemBatteryReadings);
}

void CBattery::DoDataExchange(CDataExchange* dx) {
    TestDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_BATTERY_TEST_PROGRESS, m_progress);
    DDX_Text(dx, IDC_BATTERY_TEST_TEXT, m_text);
}

BOOL CBattery::OnInitDialog() {
    TestDialog::OnInitDialog();
    m_updates.SetWindow(m_hWnd);
    if (CWnd* text = GetDlgItem(IDC_BATTERY_TEST_TEXT)) FitSuiteFont(*text, kTextFont);
    m_progress.SetRange32(0, 100);
    // The texts are loaded once here, and the worker reads them through m_texts while it runs.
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
    // The normalised limits are written back, so the dialog's fields and the worker's settings
    // agree.
    const BatteryChargeWindow limits = NormaliseBatteryChargeWindow(m_lowerLimit, m_upperLimit);
    m_lowerLimit = limits.lower;
    m_upperLimit = limits.upper;
    settings.lower = limits.lower;
    settings.upper = limits.upper;
    settings.wearThreshold = m_deterioration;
    settings.noInformationSkips = m_noInformationSkip != 0;
    settings.noPrompt = m_noPrompt != 0;

    // A readings source set from outside is used as it is and not owned; otherwise the dialog owns
    // a system one, which the destructor keeps alive until the worker has stopped.
    BatteryReadings* readings = m_readings;
    if (!readings) {
        m_ownReadings = SystemReadings();
        readings = m_ownReadings.get();
    }
    // The settings and the readings pointer are captured by value; m_code and m_stoppedEarly are
    // written on the worker and read in OnWorkerDone.
    const bool started = StartWorker([this, readings, settings] {
        const BatteryTestResult r = RunBatteryTest(*readings, *this, m_texts, settings);
        m_code = r.code;
        m_stoppedEarly = r.stopped;
    });
    if (!started) {
        // No thread, no test: it has failed.
        m_code = kBatteryFailed;
        // Posted rather than called, so the failure ends the dialog through OnWorkerDone, as a
        // finished worker would.
        PostWorkerDone();
    }
}

// --- The worker's side ---

void CBattery::Log(const std::wstring& line) {
    // Capturing line by reference holds, because Post applies the change under its lock before it
    // returns.
    m_updates.Post([&](Pending& pending) { pending.log.push_back(line); });
}

void CBattery::Show(const std::wstring& text) {
    m_updates.Post([&](Pending& pending) { pending.texts.push_back(text); });
}

void CBattery::Progress(int position) {
    // Only the latest position is kept, whereas log lines and texts queue in order.
    m_updates.Post([&](Pending& pending) { pending.position = position; });
}

bool CBattery::Pause(uint32_t ms) { return PauseWorker(ms); }

bool CBattery::AskForAcPower() { return AskFromWorker(nullptr); }

// --- The window's side ---

void CBattery::TakeUpdates() {
    const Pending taken = m_updates.Take();
    // Log lines reach the run log in order; each queued text is set in turn, so the last one stays
    // shown, and m_text keeps it even when there is no window.
    for (const std::wstring& line : taken.log) AddLog(CString(line.c_str()));
    for (const std::wstring& text : taken.texts) {
        m_text = text.c_str();
        if (!m_hWnd) continue;
        SetDlgItemText(IDC_BATTERY_TEST_TEXT, m_text);
        if (CWnd* control = GetDlgItem(IDC_BATTERY_TEST_TEXT)) FitSuiteFont(*control, kTextFont);
    }
    // A negative position leaves the bar as it is.
    if (taken.position >= 0 && m_hWnd && m_progress.m_hWnd) m_progress.SetPos(taken.position);
}

LRESULT CBattery::OnUpdate(WPARAM, LPARAM) {
    TakeUpdates();
    return 0;
}

int CBattery::OnWorkerQuestion() {
    // The texts as they stand when the box comes up.
    TakeUpdates();
    return AskBox(IDS_BATTERY_TEST_PLUG_AC, IDS_BATTERY_TEST_TITLE, MB_OK);
}

void CBattery::OnWorkerDone() {
    TakeUpdates();
    // A test that stopped early leaves the dialog open and its result untouched.
    if (m_stoppedEarly) return;
    m_finished = true;
    // The worker's code is both the stored result and the dialog's return value.
    m_result = m_code;
    EndDialog(m_result);
}

void CBattery::OnDestroy() {
    // A window destroyed for another reason (the program ends) stops its worker and waits for it;
    // the lines it logged still reach the run log.
    StopWorker();
    TakeUpdates();
    TestDialog::OnDestroy();
}
