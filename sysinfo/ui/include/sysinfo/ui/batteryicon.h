// The battery indicator of the main window and its battery dialog. The symbol is grey without a
// battery, green with one, yellow when the battery's health (full-charge capacity against designed
// capacity) is below a threshold; it shows the health in percent. A click opens the dialog, which
// reads battery 0 afresh each time.
#pragma once

#include "common/dpiscale.h"
#include "fw/afx.h"
#include "sysinfo/ui/indicator.h"

// The symbol's colour by state: no battery (grey), a battery (green), a worn battery (yellow).
extern const COLORREF BatteryColors[3];

// The health line's default caption, in every language.
extern const wchar_t kBatteryHealthLabel[];

class CBatInfo : public CDialogEx {
public:
    explicit CBatInfo(CWnd* parent = nullptr);
    enum { IDD = 174 };

    // Caption of the health line.
    CString label = kBatteryHealthLabel;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;

private:
    CProgressCtrl m_progress;
    CString m_name;
    CString m_state;
    CString m_percent;
    CString m_cycles;
    CString m_fullCharged;
    CString m_designed;
    CString m_health;
};

class CBatteyIcon : public CIndicator, public DpiScaled {
public:
    // japanese from the user's locale.
    CBatteyIcon();

    // The battery's state from battery 0, then the control. text: the health line's caption for
    // the dialog (kept when empty); value: the main window's scaling mode, which the symbol's
    // drawing does not use. Control id 0.
    BOOL CreateIndicator(const CRect& rect, CWnd* parent, const CString& text, int value) override;
    // Opens the battery dialog, or says that no battery was found.
    void ShowBatteryInfo();
    // The health text and state from battery 0.
    void UpdateBatteryText();

    // The health percentage below which the symbol turns yellow; set before CreateIndicator.
    int healthThreshold = 50;

    CRect capRect;
    CRect bodyRect;
    int fontSize = 70;
    int japanese = 0;
    int healthState = 0;
    CString healthText;
    CString label = kBatteryHealthLabel;

protected:
    void OnPaint();
    void OnClicked();
    DECLARE_MESSAGE_MAP()
};
