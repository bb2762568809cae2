/*
 * Draws the battery indicator and fills the battery dialog. CreateIndicator splits the given
 * rectangle into a cap and a body, marks the battery present when battery 0 has a description, and
 * then calls UpdateBatteryText, which may raise the state to worn and sets the percentage text.
 * OnPaint fills both rectangles in the state's colour and writes that text over them. healthState
 * is shared by painting and clicking: a click on a present battery opens CBatInfo, which reads
 * battery 0 and the power status again in OnInitDialog and hands its strings to the controls
 * through DoDataExchange.
 */
#include "sysinfo/ui/batteryicon.h"

#include "common/fonts.h"
#include "common/language.h"
#include "core/battery_decode.h"
#include "res_battery.h"
#include "sysinfo/battery.h"

// Indexed by healthState; OnPaint maps any state outside 0 to 2 to kBatteryNone before the lookup.
const COLORREF BatteryColors[3] = {RGB(178, 178, 178), RGB(0, 160, 80), RGB(250, 250, 0)};

const wchar_t kBatteryHealthLabel[] = L"劣化状態";

namespace {

// What the dialog shows for a figure the battery does not report.
const wchar_t kUnknown[] = L"不明";
// What it shows for a charge that the power status does not know (255) or gives out of range.
const wchar_t kNoCharge[] = L"-";
// The highest charge in percent; the power status gives 255 when it does not know it.
const BYTE kFullCharge = 100;

}  // namespace

CBatInfo::CBatInfo(CWnd* parent) : CDialogEx(IDD, parent) {}

void CBatInfo::DoDataExchange(CDataExchange* dx) {
    CDialogEx::DoDataExchange(dx);
    DDX_Control(dx, IDC_BATTERY_PROGRESS, m_progress);
    DDX_Text(dx, IDC_BATTERY_NAME, m_name);
    DDX_Text(dx, IDC_BATTERY_STATE, m_state);
    DDX_Text(dx, IDC_BATTERY_PERCENT, m_percent);
    DDX_Text(dx, IDC_BATTERY_CYCLES, m_cycles);
    DDX_Text(dx, IDC_BATTERY_FULL, m_fullCharged);
    DDX_Text(dx, IDC_BATTERY_DESIGNED, m_designed);
    // label is the icon's caption, copied in by OnClicked before DoModal, so it must be set before
    // the dialog is initialised.
    DDX_Text(dx, IDC_BATTERY_HEALTH_CAPTION, label);
    DDX_Text(dx, IDC_BATTERY_HEALTH, m_health);
}

BOOL CBatInfo::OnInitDialog() {
    CDialogEx::OnInitDialog();
    BATTERY_DETAIL detail;
    GetBatteryInfo(&detail, 0);
    SYSTEM_POWER_STATUS power{};
    const bool powerRead = g_PowerStatusSource(&power) != FALSE;
    // Charge counts as known only when the status was read and the percent is at most 100, so the
    // value 255 (unknown) and any other value above 100 are rejected.
    const bool chargeKnown = powerRead && power.BatteryLifePercent <= kFullCharge;

    m_progress.SetRange(0, 100);
    // An unknown charge leaves the bar empty: a full bar would say the battery is charged.
    m_progress.SetPos(chargeKnown ? power.BatteryLifePercent : 0);
    m_name = detail.deviceName;
    // If the status could not be read, power stays zero-initialised, so ACLineStatus is 0 and the
    // second text is shown.
    m_state = power.ACLineStatus != 0 ? L"[充電中]" : L"[放電中]";
    if (chargeKnown) m_percent.Format(L"%d%%", static_cast<int>(power.BatteryLifePercent));
    else m_percent = kNoCharge;
    // A zero cycle count or capacity is taken as not reported and shows kUnknown instead of a
    // number.
    if (detail.cycleCount != 0) m_cycles.Format(L"%u回", static_cast<unsigned>(detail.cycleCount));
    else m_cycles = kUnknown;
    if (detail.fullChargedCapacity != 0) m_fullCharged.Format(L"%umWh", static_cast<unsigned>(detail.fullChargedCapacity));
    else m_fullCharged = kUnknown;
    if (detail.designedCapacity != 0) m_designed.Format(L"%umWh", static_cast<unsigned>(detail.designedCapacity));
    else m_designed = kUnknown;
    uint64_t health = 0;
    // The helper derives health from the designed and full-charged capacities; when it gives no
    // value, the line shows kUnknown.
    if (BatteryHealthPercent(detail.designedCapacity, detail.fullChargedCapacity, &health))
        m_health.Format(L"%I64u%%\n", static_cast<unsigned long long>(health));
    else
        m_health = kUnknown;
    // Pushes the members into the controls through DoDataExchange, so every string must be set
    // before this call.
    UpdateData(FALSE);
    return TRUE;
}

BEGIN_MESSAGE_MAP(CBatteyIcon, CStatic)
    ON_WM_PAINT()
    ON_CONTROL_REFLECT(STN_CLICKED, OnClicked)
END_MESSAGE_MAP()

CBatteyIcon::CBatteyIcon() : japanese(IsJapaneseUser() ? 1 : 0) {}

BOOL CBatteyIcon::CreateIndicator(const CRect& rect, CWnd* parent, const CString& text, int value) {
    (void)value;  // the scaling mode: the symbol fills the rectangle it is given
    const int w = rect.Width();
    const int h = rect.Height();
    // The cap is the middle third of the width and the top tenth of the height, and the body is
    // everything below it; for example, w=30 and h=50 give a cap of (10,0,20,5) and a body of
    // (0,5,30,50).
    capRect = CRect(w / 3, 0, w / 3 + w / 3, h / 10);
    bodyRect = CRect(0, h / 10, w, h);
    // An empty caption keeps the default label.
    if (!text.IsEmpty()) label = text;
    CString description;
    // Without a description, healthState keeps its initial value and healthText stays empty, so
    // nothing is drawn over the grey symbol.
    if (GetBatteryDescription(description, 0)) {
        healthState = kBatteryPresent;
        UpdateBatteryText();
    }
    return CreateIndicatorControl(rect, parent, 0);
}

void CBatteyIcon::UpdateBatteryText() {
    BATTERY_DETAIL detail;
    GetBatteryInfo(&detail, 0);
    // Only a worn verdict changes healthState, so this call never turns a present battery back
    // into none; healthText is replaced every time.
    BatteryFace face =
        DecideBatteryFace(healthState != kBatteryNone, detail.designedCapacity, detail.fullChargedCapacity, healthThreshold);
    if (face.state == kBatteryWorn) healthState = kBatteryWorn;
    healthText = face.text;
}

void CBatteyIcon::OnPaint() {
    CPaintDC dc(this);
    const int state = (healthState >= 0 && healthState <= 2) ? healthState : kBatteryNone;
    const COLORREF colour = BatteryColors[state];
    dc.FillSolidRect(&capRect, colour);
    dc.FillSolidRect(&bodyRect, colour);
    dc.SetTextColor(RGB(0, 0, 0));
    dc.SetBkColor(colour);
    CRect client;
    GetClientRect(&client);
    // The percentage fits the symbol's width in the face actually selected.
    DrawSuiteText(dc, healthText, client, DT_CENTER | DT_SINGLELINE | DT_BOTTOM, fontSize);
}

void CBatteyIcon::OnClicked() {
    // With no battery, a click opens nothing; ShowBatteryInfo shows a message box in that case
    // instead.
    if (healthState == kBatteryNone) return;
    CBatInfo dialog(nullptr);
    dialog.label = label;
    dialog.DoModal();
}

void CBatteyIcon::ShowBatteryInfo() {
    if (healthState != kBatteryNone) {
        OnClicked();
        return;
    }
    if (japanese) ::MessageBoxW(m_hWnd, L"バッテリーがみつかりません。", L"バッテリー情報", MB_OK);
    else ::MessageBoxW(m_hWnd, L"NO battery is detected.", L"Battery Information", MB_OK);
}
