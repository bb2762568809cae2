// The "System information" window: a multi-line report of the machine under test (identity,
// processor, memory, drives, adapters, screens, batteries, board, BIOS, Windows, names), which
// the technician can copy to the clipboard or save as a text file. The launcher opens it modeless
// (the logo, or at start-up) or modal (the I key, the WinPE menu).
#pragma once

#include <vector>

#include "common/dpiscale.h"
#include "fw/afx.h"
#include "sysinfo/drives.h"
#include "sysinfo/network.h"
#include "sysinfo/sysinfo.h"

// What the report lists besides the record: the scanners' answers and the screens.
struct SysInfoReportLists {
    std::vector<DRIVE_INFO> drives;  // as listed, at most 8
    std::vector<ODD_INFO> opticalDrives;
    std::vector<NIC_INFO> adapters;
    std::vector<RECT> monitors;      // in the order Windows enumerates them
    bool slowMachine = false;        // SM_SLOWMACHINE
};

struct SysInfoReportOptions {
    int batteryLine = 1;    // not 0: the battery line
    int storageDetail = 0;  // not 0: bus and SSD/HDD on each drive line, the SSD count
};

// The report with "\n" line ends, in the user-interface language's texts; returns the number of
// line feeds in it.
int MakeSystemInfoText(CString& out, const SYSINF_INFO& info, const SysInfoReportLists& lists,
                       const SysInfoReportOptions& options);

// The rectangles of the desktop's monitors, at most as many as SM_CMONITORS counts.
std::vector<RECT> MonitorRects();
// SM_SLOWMACHINE.
bool IsSlowMachine();

// Writes text to path, replacing any earlier file: 8-bit text in the ANSI code page, each "\n" as
// CR LF, every character that the code page does not hold as its default character (no look-alike
// stands in for it). False when the file cannot be written.
bool SaveSystemInfoText(const CString& path, const CString& text);

// The save dialog of the window (owner, the file name offered); false when the technician cancels.
bool AskSaveFileName(HWND owner, const CString& initialName, CString& path);

class systeminformation : public CDialogEx, public DpiScaled {
public:
    systeminformation();
    enum { IDD = 163 };

    // Creates the window modeless with the given parent and shows it; when x is 0 or more it goes
    // to (x, y) first. isOpen is 1 while the window exists.
    void Open(CWnd* parent, int x, int y);
    // Destroys the modeless window; the object stays for the next Open.
    void Close();
    // Collects the facts afresh and makes the report (also the file name that Save offers);
    // returns its number of line feeds.
    int MakeInfoText(CString& out);

    // The report that the window shows, copies and saves ("\n" line ends).
    const CString& InfoText() const { return infoText; }
    const CString& SaveName() const { return saveName; }

    int batteryLine = 1;
    int scalingMode = 1;
    int storageDetail = 0;
    int isOpen = 0;

    // Facts and save dialog: the system's, or a test's.
    struct Sources {
        int (*fill)(SYSINF_INFO& info) = GetSystemInformation;
        int (*drives)(DRIVE_INFO* drives, int limit, int removable) = scandrive;
        int (*opticalDrives)(ODD_INFO* drives, int limit) = scanODD;
        int (*adapters)(NIC_INFO* adapters, int limit) = GetNicInfo;
        std::vector<RECT> (*monitors)() = MonitorRects;
        bool (*slowMachine)() = IsSlowMachine;
        bool (*chooseSaveFile)(HWND owner, const CString& initialName, CString& path) = AskSaveFileName;
    } sources;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    void OnOK() override;      // Save
    void OnCancel() override;  // Close, Enter and Esc
    void PostNcDestroy() override;
    void OnPaint();
    HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor);
    void OnCopy();
    DECLARE_MESSAGE_MAP()

private:
    CBrush m_backBrush;
    COLORREF m_staticTextColour = 0;
    CRect m_editRect;
    CString infoText;
    CString saveName;
    CString m_editText;
    CEdit m_report;
};
