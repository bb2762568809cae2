// The Wi-Fi switch of the start-up and its notice: the launcher switches the adapter named "Wi-Fi"
// off with netsh and tells the technician what happened.
#pragma once

#include "fw/afx.h"
#include "syscommands.h"

// netsh's arguments that switch the adapter "Wi-Fi" on or off.
CString WifiSwitchArguments(bool on);

// What the notice says: the title, the head line and the body. When netsh switched the adapter
// off, the fixed texts of the language; otherwise the head says that Wi-Fi stays on and why.
struct WifiNoticeTexts {
    CString title;
    CString head;
    CString body;
};
WifiNoticeTexts MakeWifiNotice(bool japanese, const HiddenRun& run);

// The notice: shown modally by the main window's start-up, closed by OK.
class wifi_message : public CDialog {
public:
    // run: how netsh's switch-off went.
    explicit wifi_message(const HiddenRun& run, CWnd* parent = nullptr);
    enum { IDD = 177 };

    CString m_head;
    CString m_body;
    int m_japanese = 0;
    // The fixed texts (the notice of a switch-off done).
    const CString m_titleJapanese;
    const CString m_titleEnglish;
    const CString m_headJapanese;
    const CString m_headEnglish;
    const CString m_bodyJapanese;
    const CString m_bodyEnglish;
    CStatic m_bodyStatic;
    CStatic m_headStatic;
    CStatic m_titleStatic;
    CString m_title;
    CFont m_bodyFont;
    CFont m_titleFont;

    BOOL OnInitDialog() override;
    BOOL DestroyWindow() override;

protected:
    void DoDataExchange(CDataExchange* dx) override;

private:
    HiddenRun m_run;
};
