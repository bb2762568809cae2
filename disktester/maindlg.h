// The disk tester's main window: banner, title, the drive tiles, status panel, information box
// and the two test buttons.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "drivescan.h"
#include "drivetest.h"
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
    TIMER_CLOSE = 2,           // /s: the window closes that long after a run
};

// What the drive workers post to the main window.
enum PlatterunMessage : UINT {
    WM_TILE_SELECTED = WM_APP + 10,  // wParam tile index, lParam the selection value
    WM_TILE_RESULT = WM_APP + 11,    // wParam tile index, lParam value | mode << 8 | BadgeText << 16
    WM_TILE_PROGRESS = WM_APP + 12,  // wParam tile index; the progress waits in the tile's mailbox
    WM_RUN_FINISHED = WM_APP + 13,   // every drive test of the run has finished
};

// The lines that the information box gets when a report is not written.
extern const wchar_t kReportNoFolderText[];
extern const wchar_t kReportNotWrittenFormat[];
extern const wchar_t kReportCancelledText[];
extern const wchar_t kTestingText[];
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

class CPlatterunDlg : public CDialog, private DriveTestView {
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
    // The test buttons: a full or a quick run of the selected drives.
    void OnBnClickedFullTest();
    void OnBnClickedQuickTest();
    // The start of a run from the buttons or the automatic start.
    void StartTests(bool quick);
    // The information box back to its first line.
    void ClearInformation();
    // The title, version line and status in the suite's face, each in its own size or the largest
    // smaller one at which its text fits its place in the face actually selected.
    void FitCaptions();
    // A new status text, fitted so.
    void ShowStatus(const wchar_t* text);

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

    LRESULT OnTileSelected(WPARAM wp, LPARAM lp);
    LRESULT OnTileResult(WPARAM wp, LPARAM lp);
    LRESULT OnTileProgress(WPARAM wp, LPARAM lp);
    LRESULT OnRunFinished(WPARAM wp, LPARAM lp);

private:
    // DriveTestView, called on the workers' threads: everything is posted to this window.
    void TileSelected(int tile, BYTE v) override;
    void TileResult(int tile, BYTE value, BadgeText text, int mode) override;
    void TileProgress(int tile, int percent, const std::wstring& text, bool withText) override;
    void RunFinished() override;
    // The file write/read test of a tile's drive, on its worker (DiskTestRun::m_fileTest).
    BYTE FileTestOfTile(CDriveStatic& tile);

    // The end of a run: the verdict, the report, the result block, the buttons and /s. While the
    // window closes (closing), nothing is shown and nothing is asked.
    void FinishTests(bool closing);
    // Writes the report when SAVE_LOG or /l asks for it; the information box says when it is not
    // written. No save dialog in an automatic run or while closing.
    void WriteReport(bool closing);
    void ShowInformation();
    // Appends a line to the information text on a line of its own.
    void AddInformationLine(const CString& line);
    CDriveStatic* TileAt(WPARAM index) const;

    // The latest progress of each tile, which a posted WM_TILE_PROGRESS draws.
    struct ProgressMailbox {
        std::mutex lock;
        int percent = 0;
        std::wstring text;
        bool withText = false;
        bool posted = false;
    };
    ProgressMailbox m_progress[kMaxListedDrives];
    // A run has started and its end has not been handled yet.
    bool m_runPending = false;
    // False from OnDestroy on: the run's end is then handled there.
    bool m_alive = true;

    // The client rectangle of a control.
    CRect ControlRect(int id) const;
    // Settles the settings from the switches and QZDrive.cfg; false when the program ends at once.
    bool StartUp();

    // The run's clock and the run itself, whose workers post to this window: declared last, so
    // that the run (which waits for its workers) goes first.
    SystemClock m_clock;
    DiskTestRun m_run{g_runState, *this, m_clock};
};
