// The recovery-area indicator of the main window: a small stack of discs, grey when no recovery
// partition is listed, white when one is, yellow when one is on a Windows 10 machine, labelled
// "RAID" or "NVMe" on request. A click (or the menu command "recovery_info") scans the drives
// afresh and shows what it found: a message box, or in detail mode the dialog recinfo_wy.
#pragma once

#include "core/recovery_scan.h"
#include "fw/afx.h"
#include "sysinfo/ui/indicator.h"

// The symbol's colour by areaState: grey, white, green (not used), yellow.
extern const COLORREF RecoveryAreaColors[4];

// Opens a file with the shell ("open", no parameters, shown normally): ShellExecuteW, or a test's
// recorder. Only tests change it.
extern void (*g_RecoveryShellOpen)(HWND owner, const wchar_t* file);

class recinfo_wy : public CDialogEx {
public:
    explicit recinfo_wy(CWnd* parent = nullptr);
    enum { IDD = 176 };

    // 0 found, 1 not found, 2 partitions need a check by eye.
    WORD mode = 0;
    COLORREF headlineColor = 0;
    CString reportText;
    CString headline;
    // Disk management, from the system folder.
    CString diskManagement;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor);
    void OnDiskManagement();
    void OnDestroy();
    DECLARE_MESSAGE_MAP()

private:
    CFont headlineFont_;
    CFont textFont_;
};

class ParIcon : public CIndicator {
public:
    // japanese from the user's locale; GDI+ started for the drawing.
    ParIcon();
    ~ParIcon() override;
    ParIcon(const ParIcon&) = delete;
    ParIcon& operator=(const ParIcon&) = delete;

    // Geometry, the scan and the state, then the control (id 0). text: the configured MBR type ids
    // (kept for the clicks); value is not used. Set the flags and the name list before.
    BOOL CreateIndicator(const CRect& rect, CWnd* parent, const CString& text, int value) override;
    // The menu command: what a click shows when something was found, else that nothing was.
    void ShowRecoveryInfo();

    int japanese = 0;
    int fontSize = 70;
    int areaState = 0;
    CPoint samplePoint{0, 0};
    RecoveryGeometry geometry;
    int found = 0;
    int raidFlag = 0;
    int nvmeFlag = 0;
    COLORREF backColor = 0;
    int win10Flag = 0;
    int detailMode = 0;
    int cleanResult = 1;
    // The configured label names (the main window's buffer); null for none.
    const wchar_t* nameList = nullptr;

protected:
    void OnPaint();
    void OnClicked();
    DECLARE_MESSAGE_MAP()

private:
    // One scan of the drives with the configured ids and names.
    RecoveryScan Scan() const;
    CString idList_;
    ULONG_PTR gdiplusToken_ = 0;
};
