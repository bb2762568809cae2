// The disk tester's main window: banner, title, the drive tiles, status panel, information box
// and the two test buttons.
#pragma once

#include <memory>
#include <vector>

#include "drivescan.h"
#include "drivetile.h"
#include "fw/afx.h"
#include "resource.h"
#include "testerkit/metrobutton.h"
#include "testerkit/pngresource.h"

// The title line: five blanks, then the product's title; a user without administrator rights sees
// kUserModeSuffix after it.
extern const wchar_t kTitleText[];
extern const wchar_t kUserModeSuffix[];
// The message when the drive library or one of its functions is missing.
extern const wchar_t kLibraryErrorText[];
extern const wchar_t kFilePathErrorText[];

// Timers of the main window.
enum PlatterunTimer : UINT_PTR {
    TIMER_REMOVE_CAPTION = 1,  // once, 100 ms after the start: the caption goes, the window shows
};
const UINT kRemoveCaptionDelayMs = 100;

// Colours of the main window.
const COLORREF kDialogBackground = 0xF5C878;
// The close button on the banner: the banner's own dark blue.
const COLORREF kCloseButtonColour = RGB(0x2A, 0x30, 0x39);
const DWORD kStatusRunningArgb = 0xFF00BFFF;
const DWORD kStatusCautionArgb = 0xFFFFFF00;

// The main window's font sizes in tenths of a point: titles, information and buttons; the status.
const int kFontATenths = 140;
const int kFontBTenths = 320;

class CPlatterunDlg : public CDialog {
public:
    explicit CPlatterunDlg(CWnd* parent = nullptr);
    ~CPlatterunDlg() override;

    enum { IDD = IDD_PLATTERUN_DIALOG };

    HICON m_hIcon = nullptr;
    CBrush m_backgroundBrush;
    BYTE m_autoMode = 0;
    // The tiles in the drive table's order, and the same by tile number.
    std::vector<std::unique_ptr<CDriveStatic>> m_tiles;
    CDriveStatic* m_tileSlots[kMaxListedDrives] = {};
    // Set when the scan listed five drives or more: the tiles are half as high.
    BYTE m_twoRows = 0;
    // The first tile's rectangle in client coordinates.
    CRect m_tileArea;
    CMetroButton m_fullTestButton;
    CMetroButton m_quickTestButton;
    CMetroButton m_closeButton;
    CStatic m_title;
    CEdit m_information;
    CStatic m_status;
    CString m_versionLine;
    CString m_informationText = L"[Information]\r\n";
    CString m_titleText;
    DWORD m_statusColour = kStatusRunningArgb;
    PngImage m_banner;

    // A new tile for the next slot of the tile area.
    CDriveStatic* CreateDriveTile(BYTE number, BYTE kind, const CString& text, RescanCallback callback);
    // A tile for every used slot of the drive table.
    void BuildDriveTiles();
    int TileCount() const { return static_cast<int>(m_tiles.size()); }

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* msg) override;

    void OnPaint();
    HCURSOR OnQueryDragIcon();
    HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor);
    void OnTimer(UINT_PTR id);
    void OnDestroy();
    LRESULT OnNcHitTest(CPoint point);
    void OnRButtonDown(UINT flags, CPoint point);
    void OnBnClickedClose();
    DECLARE_MESSAGE_MAP()

private:
    // The client rectangle of a control.
    CRect ControlRect(int id) const;
    // Settles the settings from the switches and QZDrive.cfg; false when the program ends at once.
    bool StartUp();
};
