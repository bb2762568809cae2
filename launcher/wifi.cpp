// The Wi-Fi switch: off at the start (with its notice), on again when the main window goes, and
// only when the start really switched it off.
#include <shlwapi.h>

#include "common/debuglog.h"
#include "common/profile.h"
#include "maindlg.h"
#include "resource.h"
#include "wifi_message.h"

CString WifiSwitchArguments(bool on) {
    return on ? L"interface set interface \"Wi-Fi\" enable" : L"interface set interface \"Wi-Fi\" disable";
}

namespace {

const wchar_t kTitleJapanese[] = L"【Wi-Fi機能が搭載されているPCについて】";
const wchar_t kTitleEnglish[] = L"Turn off Wi-Fi on this PC";
const wchar_t kHeadJapanese[] = L"ツール起動の際にWi-FiをOFFにしました。\n以降のテストや情報表示ではWi-Fi機能を対象としません。";
const wchar_t kHeadEnglish[] = L"WiFi items will be turned off for subsequent tests and information display.";
const wchar_t kBodyJapanese[] =
    L"※本ツールをダウンロードできた時点で、本PCのWi-Fi機能は\n　確認できているとご判断ください。\n\n"
    L"※個別で確認したい場合は、各種の自動アップデートを無効にした上で、\n"
    L"　PCのWi-Fi機能をONにして「マニュアルテスト」を実施してください。";
const wchar_t kBodyEnglish[] = L"";

// Why netsh did not switch the adapter: its error or exit code, the same words in both languages.
CString FailureReason(const HiddenRun& run) {
    CString reason;
    if (!run.started) reason.Format(L"netsh: error %lu", run.error);
    else if (run.error == WAIT_TIMEOUT) reason = L"netsh: no answer";
    else if (run.error != 0) reason.Format(L"netsh: error %lu", run.error);
    else reason.Format(L"netsh: exit code %lu", run.exitCode);
    return reason;
}

}  // namespace

WifiNoticeTexts MakeWifiNotice(bool japanese, const HiddenRun& run) {
    WifiNoticeTexts texts;
    texts.title = japanese ? kTitleJapanese : kTitleEnglish;
    if (run.Succeeded()) {
        texts.head = japanese ? kHeadJapanese : kHeadEnglish;
        texts.body = japanese ? kBodyJapanese : kBodyEnglish;
        return texts;
    }
    // The adapter is as it was: the tests and the information include it, and there is nothing to
    // switch on for a manual test.
    if (japanese)
        texts.head.Format(L"Wi-FiをOFFにできませんでした（%s）。\n以降のテストや情報表示ではWi-Fi機能も対象となります。",
                          FailureReason(run));
    else
        texts.head.Format(L"Wi-Fi could not be turned off (%s).\nWiFi items stay on for subsequent tests and information display.",
                          FailureReason(run));
    return texts;
}

wifi_message::wifi_message(const HiddenRun& run, CWnd* parent)
    : CDialog(IDD, parent),
      m_titleJapanese(kTitleJapanese),
      m_titleEnglish(kTitleEnglish),
      m_headJapanese(kHeadJapanese),
      m_headEnglish(kHeadEnglish),
      m_bodyJapanese(kBodyJapanese),
      m_bodyEnglish(kBodyEnglish),
      m_run(run) {}

void wifi_message::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    DDX_Text(dx, IDC_WIFI_HEAD, m_head);
    DDX_Text(dx, IDC_WIFI_BODY, m_body);
    DDX_Control(dx, IDC_WIFI_BODY, m_bodyStatic);
    DDX_Control(dx, IDC_WIFI_HEAD, m_headStatic);
    DDX_Control(dx, IDC_WIFI_TITLE, m_titleStatic);
    DDX_Text(dx, IDC_WIFI_TITLE, m_title);
}

namespace {

// A copy of a control's font with its height scaled by numerator / 10, set on the control.
void SetScaledFont(CStatic& control, CFont& font, int numerator) {
    LOGFONTW lf{};
    CFont* current = control.GetFont();
    if (!current || current->GetLogFont(&lf) == 0) return;
    lf.lfHeight = lf.lfHeight * numerator / 10;
    if (font.CreateFontIndirect(&lf)) control.SetFont(&font);
}

}  // namespace

BOOL wifi_message::OnInitDialog() {
    CDialog::OnInitDialog();
    SetScaledFont(m_bodyStatic, m_bodyFont, 8);
    SetScaledFont(m_titleStatic, m_titleFont, 12);
    m_japanese = ::GetUserDefaultLCID() == 1041 ? 1 : 0;
    WifiNoticeTexts texts = MakeWifiNotice(m_japanese != 0, m_run);
    m_title = texts.title;
    m_head = texts.head;
    m_body = texts.body;
    UpdateData(FALSE);
    return TRUE;
}

BOOL wifi_message::DestroyWindow() {
    m_bodyFont.DeleteObject();
    m_titleFont.DeleteObject();
    return CDialog::DestroyWindow();
}

namespace {

// Whether the command line starts a script that ends the launcher by itself (auto_exit): the
// script named on it, or the script of the menu button that "/scr:" presses.
bool StartsUnattendedRun(const CqzlaunchDlg& dlg) {
    CString script = dlg.m_cmdLineScript;
    if (script.IsEmpty() && dlg.m_scrButton >= 0 && dlg.m_scrButton < 8) {
        const bool amd64 = dlg.m_processorArch == PROCESSOR_ARCHITECTURE_AMD64;
        if ((amd64 ? dlg.m_exec64 : dlg.m_exec32)[dlg.m_scrButton] == L"internal")
            script.Format(amd64 ? L"%sscr64%d.ini" : L"%sscr%d.ini", dlg.m_scriptsFolder, dlg.m_scrButton);
    }
    if (script.IsEmpty()) return false;
    // The profile functions look for a bare name in the Windows folder, not in the program's.
    if (::PathIsRelativeW(script)) script = dlg.m_appDir + script;
    return ReadProfileInt(script, L"COMMON", L"auto_exit", 0) == 1;
}

}  // namespace

void CqzlaunchDlg::SwitchWifi(bool on) {
    const CString netsh = SystemProgramPath(L"netsh.exe");
    if (on) {
        if (!m_wifiSwitchedOff) return;
        m_wifiSwitchedOff = false;
        HiddenRun run = g_RunHiddenSource(netsh, WifiSwitchArguments(true));
        if (!run.Succeeded()) DebugLog(L"Wi-Fi not switched on again: " + FailureReason(run), 0);
        return;
    }
    HiddenRun run = g_RunHiddenSource(netsh, WifiSwitchArguments(false));
    m_wifiSwitchedOff = run.Succeeded();
    if (!m_wifiSwitchedOff) DebugLog(L"Wi-Fi not switched off: " + FailureReason(run), 0);
    // Nobody answers the notice in an unattended run: the debug log keeps what it would say.
    if (StartsUnattendedRun(*this)) {
        DebugLog(L"Wi-Fi notice: " + MakeWifiNotice(false, run).head, 0);
        return;
    }
    wifi_message notice(run);
    notice.DoModal();
}
