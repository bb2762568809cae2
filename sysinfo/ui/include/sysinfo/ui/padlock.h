// The BitLocker and TPM padlock of the main window: grey and open when nothing is known, white
// when the TPM answered, green when a volume is protected, yellow when one is locked or reports a
// status of its own. The state is decided once, from WMI's answers, when the padlock is created;
// a click shows the volumes and the TPM state.
#pragma once

#include "common/dpiscale.h"
#include "core/padlock_rules.h"
#include "fw/afx.h"
#include "sysinfo/ui/indicator.h"

class bitIcon : public CIndicator, public DpiScaled {
public:
    // japanese from the user's locale; GDI+ started for the padlock's drawing.
    bitIcon();
    ~bitIcon() override;
    bitIcon(const bitIcon&) = delete;
    bitIcon& operator=(const bitIcon&) = delete;

    // Geometry, the TPM and BitLocker queries and the state, then the control. text is not used;
    // value is the control id.
    BOOL CreateIndicator(const CRect& rect, CWnd* parent, const CString& text, int value) override;
    // The TPM's result (0 nothing, 1 activated, 2 not activated, 3 enabled, 4 disabled) and its word.
    int QueryTpmStatus(CString& text);
    // The volumes' letters and protection words; raises lockState to 2 or 3.
    void QueryBitLockerStatus();
    // The click's message, or nothing for a grey padlock.
    void ShowBitLockerInfo();

    int japanese = 0;
    int lockState = 0;
    CPoint samplePoint{0, 0};
    PadlockGeometry geometry;
    COLORREF backColor = 0;
    CStringArray driveLetters;
    CStringArray protectionTexts;
    CString tpmText;

protected:
    void OnPaint();
    void OnClicked();
    DECLARE_MESSAGE_MAP()

private:
    ULONG_PTR gdiplusToken_ = 0;
    PadlockState state_;
};
