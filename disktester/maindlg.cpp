/*
 * The program's main window: it reads the command line, binds the drive library and settings,
 * scans the drives on a worker and waits for it, then makes one tile per drive and plans the file
 * test. Test runs go through m_run, whose workers reach the window only through TileSelected,
 * TileResult, TileProgress and RunFinished. Each of these posts a message that is handled here on
 * the user-interface thread; progress passes through a mailbox per tile under a mutex. FinishTests
 * judges the result block, writes the report and publishes the block, then gives the buttons back
 * and may arm the closing timer. OnDestroy stops the run and waits for its workers before the
 * window goes.
 */
#include "maindlg.h"

#include <gdiplus.h>
#include <shlobj.h>
#include <shlwapi.h>

#include "common/appdir.h"
#include "common/fonts.h"
#include "core/disktest_settings.h"
#include "filetest.h"
#include "fw/worker.h"
#include "library.h"
#include "report.h"
#include "runstate.h"
#include "settings.h"

// OnInitDialog adds kUserModeSuffix to this title when the program does not run as administrator.
const wchar_t kTitleText[] = L"     QZ ディスクテスト";
const wchar_t kUserModeSuffix[] = L"  ユーザーモード";
const wchar_t kLibraryErrorText[] = L"Load diskprobe64.dll Error";
const wchar_t kFilePathErrorText[] = L"File Path Error";
// WriteReport adds one of these three lines to the information box; the format takes the error as
// %u and the path as %s.
const wchar_t kReportNoFolderText[] = L"レポートファイルは保存されませんでした (LOG_PATH に保存先がありません)。\r\n";
const wchar_t kReportNotWrittenFormat[] = L"レポートファイルを書き込めませんでした (エラー %u): %s\r\n";
const wchar_t kReportCancelledText[] = L"レポートファイルは保存されませんでした。\r\n";
const wchar_t kTestingText[] = L"Testing...";

namespace {
const wchar_t kVersionFormat[] = L"バージョン : %s";
// Where a right click opens the system menu and where the window can be dragged (design units).
const int kMenuLeft = 15, kMenuRight = 90, kMenuTop = 10, kMenuBottom = 80;
// OnNcHitTest turns a client hit above y 90 and right of x 100 (design units, scaled by DPI) into
// a caption hit.
const int kDragBottom = 90, kDragLeft = 100;

// The alpha is in the top byte of the packed value, so 0xFFFFFFFF is opaque white.
Gdiplus::Color Argb(DWORD argb) { return Gdiplus::Color(argb); }
}  // namespace

// WM_TILE_* and WM_RUN_FINISHED are posted by the worker-facing methods below, so their handlers
// always run on the window's thread.
BEGIN_MESSAGE_MAP(CPlatterunDlg, CDialog)
    ON_WM_PAINT()
    ON_WM_QUERYDRAGICON()
    ON_WM_DESTROY()
    ON_WM_CTLCOLOR()
    ON_WM_NCHITTEST()
    ON_WM_RBUTTONDOWN()
    ON_WM_TIMER()
    ON_BN_CLICKED(IDC_CLOSE, OnBnClickedClose)
    ON_BN_CLICKED(IDC_FULL_TEST, OnBnClickedFullTest)
    ON_BN_CLICKED(IDC_QUICK_TEST, OnBnClickedQuickTest)
    ON_MESSAGE(WM_TILE_SELECTED, OnTileSelected)
    ON_MESSAGE(WM_TILE_RESULT, OnTileResult)
    ON_MESSAGE(WM_TILE_PROGRESS, OnTileProgress)
    ON_MESSAGE(WM_RUN_FINISHED, OnRunFinished)
END_MESSAGE_MAP()

CPlatterunDlg::CPlatterunDlg(CWnd* parent) : CDialog(IDD, parent) {
    // With LR_SHARED the system owns the icon, which is why the defaulted destructor frees
    // nothing.
    m_hIcon = static_cast<HICON>(::LoadImageW(fw::ResourceHandle(), MAKEINTRESOURCEW(IDI_PLATTERUN), IMAGE_ICON, 0, 0,
                                              LR_DEFAULTSIZE | LR_SHARED));
    // The brush for the dialog's background and the information box, handed out by OnCtlColor.
    m_backgroundBrush.CreateSolidBrush(kDialogBackground);
}

CPlatterunDlg::~CPlatterunDlg() = default;

void CPlatterunDlg::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_TITLE, m_title);
    DDX_Control(dx, IDC_INFORMATION, m_information);
    DDX_Control(dx, IDC_STATUS, m_status);
    // UpdateData(FALSE) moves these three strings into their controls; ShowInformation sets the
    // information text directly instead.
    DDX_Text(dx, IDC_VERSION_LINE, m_versionLine);
    DDX_Text(dx, IDC_INFORMATION, m_informationText);
    DDX_Text(dx, IDC_TITLE, m_titleText);
}

// The control's rectangle in the dialog's client coordinates; an id without a control gives an
// empty rectangle, so painting draws nothing there.
CRect CPlatterunDlg::ControlRect(int id) const {
    CRect r;
    HWND control = ::GetDlgItem(m_hWnd, id);
    if (!control) return r;
    ::GetWindowRect(control, &r);
    ScreenToClient(&r);
    return r;
}

bool CPlatterunDlg::StartUp() {
    // The switches come first: an unattended start (one that runs by itself, /a) never waits on a
    // message box that nobody will answer.
    std::vector<std::wstring> arguments;
    // arguments[0] is the program's own path; without it the window cannot start.
    if (!SplitCommandLine(::GetCommandLineW(), &arguments) || arguments.empty()) {
        AfxMessageBox(kFilePathErrorText, MB_OK);
        EndDialog(0);
        return false;
    }
    // The switches are the arguments after the program's path.
    const DiskTestSwitches switches =
        ParseDiskTestSwitches(std::vector<std::wstring>(arguments.begin() + 1, arguments.end()));

    // A missing or incomplete library ends the window; only an attended start shows the box.
    if (!BindDriveLibrary(DriveLibraryPath(), g_driveLibrary)) {
        if (switches.autoMode == 0) AfxMessageBox(kLibraryErrorText, MB_OK);
        EndDialog(0);
        return false;
    }

    // The program's folder as its command line names it; a start by a bare name (the shell may
    // start it so from its current folder) names no folder: then the folder the program lies in.
    g_settings.programFolder = ProgramFolderOf(arguments[0]);
    // An empty or relative folder from the command line is replaced by the folder the program lies
    // in.
    if (::PathIsRelativeW(g_settings.programFolder) || g_settings.programFolder.IsEmpty())
        g_settings.programFolder = GetAppDirectory();
    // EndDialog before the modal loop only marks the end, so StartUp still returns true and
    // initialisation goes on.
    if (switches.showHelp) {
        // The window closes as soon as its modal loop starts; start-up goes on until then.
        AfxMessageBox(kDiskTestHelpText, MB_OK);
        EndDialog(0);
    }
    // The configuration is always read from the program's own folder, whatever the command line
    // named.
    g_settings.configPath = GetAppDirectory() + kDiskTestConfigName;
    ApplyDiskTestSettings(ResolveDiskTestSettings(switches, ReadDiskTestConfig(g_settings.configPath)), g_settings);
    // m_autoMode is kept on the window because it decides the automatic start, the preselection of
    // tiles and whether boxes may be shown.
    m_autoMode = g_settings.autoMode;
    return true;
}

BOOL CPlatterunDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    SetIcon(m_hIcon, TRUE);
    SetIcon(m_hIcon, FALSE);
    {
        CClientDC screen(nullptr);
        // At 96 dpi the factors are 1.0, at 144 dpi 1.5; the hit test and the right-click box
        // multiply their design units by them.
        g_settings.scaleX = screen.GetDeviceCaps(LOGPIXELSX) / 96.0;
        g_settings.scaleY = screen.GetDeviceCaps(LOGPIXELSY) / 96.0;
    }
    m_titleText = kTitleText;
    if (!g_settings.isAdmin) m_titleText += kUserModeSuffix;
    CString version;
    GetModuleFileVersion(version);
    m_versionLine.Format(kVersionFormat, version.GetString());
    LoadPngResource(m_banner, IDR_PNG_BANNER);
    m_title.SetFont(&SuiteFont(kFontATenths));
    m_information.SetFont(&SuiteFont(kFontATenths));
    m_status.SetFont(&SuiteFont(kFontBTenths));
    ::SendDlgItemMessageW(m_hWnd, IDC_VERSION_LINE, WM_SETFONT, reinterpret_cast<WPARAM>(SuiteFont(90).m_hObject), FALSE);

    // A failed start-up has already called EndDialog; returning here builds no buttons, tiles or
    // plan.
    if (!StartUp()) return TRUE;

    m_closeButton.SubclassOwnerDraw(IDC_CLOSE, this);
    m_closeButton.m_normalColour = kCloseButtonColour;
    FitSuiteFont(m_closeButton, 110);

    // The test buttons, each shown only when its feature is on.
    m_fullTestButton.SubclassOwnerDraw(IDC_FULL_TEST, this);
    m_quickTestButton.SubclassOwnerDraw(IDC_QUICK_TEST, this);
    FitSuiteFont({&m_fullTestButton, &m_quickTestButton}, kFontATenths);
    if (!(g_settings.features & FEATURE_TEST_BUTTON)) m_fullTestButton.ShowWindow(SW_HIDE);
    if (!(g_settings.features & FEATURE_TEST_QUICK)) m_quickTestButton.ShowWindow(SW_HIDE);

    // The tiles are placed inside the rectangle of a placeholder control.
    m_tileArea = ControlRect(IDC_TILE_PLACE);

    // The drive scan runs on its own thread; the window waits for it, so the drive table it writes
    // needs no lock.
    int listed = 0;
    {
        fw::WorkerThread scan;
        // When the thread cannot start, listed stays 0 and there is nothing to join.
        if (scan.Start([&listed] { listed = EnumerateDrives(g_driveTable); })) scan.Join();
    }
    m_twoRows = UsesTwoRows(listed) ? 1 : 0;
    // Two rows halve the area's height: an area 300 pixels high gives each tile 150.
    if (m_twoRows) m_tileArea.bottom = m_tileArea.top + m_tileArea.Height() / 2;
    BuildDriveTiles();
    // Which volume of which drive the file test writes on; its sizes come at each run.
    PlanFileTest();
    // m_run calls this from a drive's worker, so FileTestOfTile runs on that thread.
    m_run.m_fileTest = [this](CDriveStatic& tile) { return FileTestOfTile(tile); };

    // The automatic start: /a1 a full run, any other value a quick one.
    if (m_autoMode != 0) StartTests(m_autoMode != 1);

    CMenu* menu = GetSystemMenu(FALSE);
    if (menu) {
        menu->RemoveMenu(SC_SIZE, MF_BYCOMMAND);
        menu->RemoveMenu(SC_MAXIMIZE, MF_BYCOMMAND);
    }
    // The caption is removed later, in OnTimer, not while the dialog is being set up.
    SetTimer(TIMER_REMOVE_CAPTION, kRemoveCaptionDelayMs);
    UpdateData(FALSE);
    // The fonts are fitted after UpdateData, so they are sized to the texts just put into the
    // controls.
    FitCaptions();
    return TRUE;
}

// A tile is owned by m_tiles and also kept by index in m_tileSlots, so that a posted message can
// find it by number; past kMaxListedDrives, or when CreateTile fails, the tile is deleted and
// nullptr returned.
CDriveStatic* CPlatterunDlg::CreateDriveTile(BYTE number, BYTE kind, const CString& text, RescanCallback callback) {
    const int index = TileCount();
    if (index >= kMaxListedDrives) return nullptr;
    const TileBox area{m_tileArea.left, m_tileArea.top, m_tileArea.Width(), m_tileArea.Height()};
    const TileBox box = TileBoxAt(area, index);
    std::unique_ptr<CDriveStatic> tile(new CDriveStatic);
    tile->driveNumber = number;
    tile->driveKind = kind;
    tile->m_rescan = callback;
    if (!tile->CreateTile(text, CRect(box.left, box.top, box.Right(), box.Bottom()), this,
                          static_cast<UINT>(kFirstTileId + index), m_twoRows))
        return nullptr;
    CDriveStatic* made = tile.get();
    m_tiles.push_back(std::move(tile));
    m_tileSlots[index] = made;
    return made;
}

void CPlatterunDlg::BuildDriveTiles() {
    // The drive table ends at its first slot without text.
    for (DRIVE_SLOT& slot : g_driveTable) {
        if (slot.text.IsEmpty()) break;
        // kindAndSmart holds the drive's kind in its low four bits and its S.M.A.R.T. result in
        // the high four.
        CDriveStatic* tile = CreateDriveTile(slot.driveNumber, slot.kindAndSmart & 15, slot.text, RescanDriveCallback);
        if (!tile) break;
        tile->smartRead = slot.fields.smartRead ? 1 : 0;
        tile->LoadTileImages();
        if (g_settings.features & FEATURE_SMART_BADGE) {
            if (tile->smartRead) tile->SetTileResult(slot.kindAndSmart >> 4, nullptr, 0);
            else tile->SetTileResult(3, kNotTestedBadge, 0);
        }
        // Automatic modes 1 and 2 preselect every tile; any other value selects none.
        if (m_autoMode == 1 || m_autoMode == 2) tile->SetTileSelected(1);
        slot.tile = tile;
    }
}

BOOL CPlatterunDlg::PreTranslateMessage(MSG* msg) {
    // Neither Esc, Enter, Alt+F4 nor F10 reach the window: it closes only by its close button.
    if (msg->message == WM_KEYDOWN && (msg->wParam == VK_ESCAPE || msg->wParam == VK_RETURN)) return TRUE;
    if (msg->message == WM_SYSKEYDOWN) return TRUE;
    return CDialog::PreTranslateMessage(msg);
}

void CPlatterunDlg::OnPaint() {
    if (IsIconic()) {
        CPaintDC dc(this);
        SendMessage(WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(dc.GetSafeHdc()), 0);
        CRect r;
        GetClientRect(&r);
        const int cx = ::GetSystemMetrics(SM_CXICON), cy = ::GetSystemMetrics(SM_CYICON);
        // The icon is centred: in a client 36 pixels wide an icon of 32 goes to x (36 - 32 + 1) /
        // 2 = 2.
        dc.DrawIcon((r.Width() - cx + 1) / 2, (r.Height() - cy + 1) / 2, m_hIcon);
        return;
    }
    {
        // The paint DC lives only in this block, so it is released before the base class paints.
        CPaintDC dc(this);
        Gdiplus::Graphics graphics(dc.GetSafeHdc());
        if (m_banner) {
            CRect b = ControlRect(IDC_BANNER_AREA);
            graphics.SetInterpolationMode(Gdiplus::InterpolationModeHighQualityBicubic);
            // The whole banner image is stretched into the banner area with bicubic interpolation.
            graphics.DrawImage(m_banner.get(), Gdiplus::Rect(b.left, b.top, b.Width(), b.Height()), 0, 0,
                               static_cast<INT>(m_banner->GetWidth()), static_cast<INT>(m_banner->GetHeight()),
                               Gdiplus::UnitPixel);
        }
        CRect f = ControlRect(IDC_TILE_FRAME);
        Gdiplus::Pen white(Argb(0xFFFFFFFF), 2.0f);
        graphics.DrawRectangle(&white, f.left, f.top, f.Width(), f.Height());
    }
    CDialog::OnPaint();
}

HCURSOR CPlatterunDlg::OnQueryDragIcon() { return static_cast<HCURSOR>(m_hIcon); }

HBRUSH CPlatterunDlg::OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) {
    if (ctlColor == CTLCOLOR_DLG) return m_backgroundBrush;
    const int id = wnd ? wnd->GetDlgCtrlID() : 0;
    // The status box is painted here: filled with m_statusColour, framed in white, and its text
    // black only on the caution colour; NULL_BRUSH keeps the control from erasing the fill.
    if (id == IDC_STATUS) {
        CRect r;
        wnd->GetClientRect(&r);
        Gdiplus::Graphics graphics(dc->GetSafeHdc());
        Gdiplus::SolidBrush fill(Argb(m_statusColour));
        graphics.FillRectangle(&fill, r.left, r.top, r.Width(), r.Height());
        Gdiplus::Pen frame(Argb(0xFFFFFFFF), 4.0f);
        graphics.DrawRectangle(&frame, r.left, r.top, r.Width(), r.Height());
        dc->SetTextColor(m_statusColour == kStatusCautionArgb ? RGB(0, 0, 0) : RGB(255, 255, 255));
        dc->SetBkMode(TRANSPARENT);
        return static_cast<HBRUSH>(::GetStockObject(NULL_BRUSH));
    }
    if (ctlColor == CTLCOLOR_STATIC) {
        dc->SetTextColor(RGB(255, 255, 255));
        dc->SetBkMode(TRANSPARENT);
        // Only the title gets a black frame.
        if (id == IDC_TITLE) {
            CRect r;
            wnd->GetClientRect(&r);
            ::FrameRect(dc->GetSafeHdc(), &r, static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH)));
        }
        // The information box scrolls and changes its text: it is filled with the window's own
        // colour, so that no old text stays behind.
        if (id == IDC_INFORMATION) {
            dc->SetBkColor(kDialogBackground);
            return m_backgroundBrush;
        }
        return static_cast<HBRUSH>(::GetStockObject(NULL_BRUSH));
    }
    return CDialog::OnCtlColor(dc, wnd, ctlColor);
}

void CPlatterunDlg::OnTimer(UINT_PTR id) {
    // The closing timer fires once: it is killed before the window ends.
    if (id == TIMER_CLOSE) {
        KillTimer(TIMER_CLOSE);
        EndDialog(0);
        return;
    }
    if (id != TIMER_REMOVE_CAPTION) {
        CDialog::OnTimer(id);
        return;
    }
    // The caption goes only now; SWP_FRAMECHANGED makes the window recompute its frame without the
    // caption, then the system menu and minimise box styles are set again.
    KillTimer(TIMER_REMOVE_CAPTION);
    ModifyStyle(WS_CAPTION, 0);
    SetWindowPos(nullptr, 0, 0, 0, 0, SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    ModifyStyle(0, WS_SYSMENU | WS_MINIMIZEBOX);
    ShowWindow(SW_SHOW);
}

void CPlatterunDlg::OnDestroy() {
    // m_alive false makes OnRunFinished ignore an end that arrives while WaitPumping handles
    // messages, so the run is ended here instead.
    m_alive = false;
    KillTimer(TIMER_CLOSE);
    // Every drive test still running stops at its next block; the window waits for the workers
    // while it goes on handling its messages, and then ends the run itself.
    g_runState.runEnabled = 0;
    m_run.WaitPumping();
    // A run still pending is ended with closing set, which updates no control and enables no
    // button.
    if (m_runPending) FinishTests(true);
    m_banner.reset();
    CDialog::OnDestroy();
}

LRESULT CPlatterunDlg::OnNcHitTest(CPoint point) {
    const LRESULT hit = CDialog::OnNcHitTest(point);
    CPoint p = point;
    ScreenToClient(&p);
    // Only plain client hits are changed; hits on controls and the frame are left as they are.
    if (p.y < kDragBottom * g_settings.scaleY && p.x > kDragLeft * g_settings.scaleX && hit == HTCLIENT) return HTCAPTION;
    return hit;
}

void CPlatterunDlg::OnRButtonDown(UINT flags, CPoint point) {
    if (point.x > kMenuLeft * g_settings.scaleX && point.x < kMenuRight * g_settings.scaleX &&
        point.y > kMenuTop * g_settings.scaleY && point.y < kMenuBottom * g_settings.scaleY) {
        CPoint screen = point;
        ClientToScreen(&screen);
        // The click is handed on in screen coordinates, packed by MAKELPARAM; at scale 1.5 the box
        // spans x 22.5 to 135.
        PostMessage(0x313, 0, MAKELPARAM(screen.x, screen.y));
    }
    CDialog::OnRButtonDown(flags, point);
}

void CPlatterunDlg::OnBnClickedClose() { EndDialog(0); }

void CPlatterunDlg::OnBnClickedFullTest() { StartTests(false); }

void CPlatterunDlg::OnBnClickedQuickTest() { StartTests(true); }

void CPlatterunDlg::ClearInformation() {
    // Each run starts the information box again from its header line.
    m_informationText = L"[Information]\r\n";
    ShowInformation();
}

void CPlatterunDlg::AddInformationLine(const CString& line) {
    // This only changes the string; callers call ShowInformation when the box is to show it.
    std::wstring text = m_informationText.str();
    AppendInformationLine(text, line.str());
    m_informationText = text.c_str();
}

void CPlatterunDlg::ShowInformation() {
    // Before the window exists there is no control to set.
    if (!m_hWnd) return;
    SetDlgItemText(IDC_INFORMATION, m_informationText);
    CRect r = ControlRect(IDC_INFORMATION);
    // Invalidating with erase lets the background brush clear the old text.
    InvalidateRect(&r, TRUE);
}

void CPlatterunDlg::FitCaptions() {
    FitSuiteFont(m_title, kFontATenths, FALSE);
    if (CWnd* version = GetDlgItem(IDC_VERSION_LINE)) FitSuiteFont(*version, 90, FALSE);
    FitSuiteFont(m_status, kFontBTenths, FALSE);
}

void CPlatterunDlg::ShowStatus(const wchar_t* text) {
    SetDlgItemText(IDC_STATUS, text);
    FitSuiteFont(m_status, kFontBTenths, FALSE);
    m_status.Invalidate();
}

void CPlatterunDlg::StartTests(bool quick) {
    // A pending or running test, or a window that has cleared runEnabled in OnDestroy, starts
    // nothing.
    if (m_runPending || m_run.Running() || !g_runState.runEnabled) return;
    ClearInformation();
    ::EnableWindow(::GetDlgItem(m_hWnd, IDC_FULL_TEST), FALSE);
    ::EnableWindow(::GetDlgItem(m_hWnd, IDC_QUICK_TEST), FALSE);
    std::vector<CDriveStatic*> tiles;
    for (const auto& tile : m_tiles) tiles.push_back(tile.get());
    int selected = 0;
    // The status turns to running only when at least one tile is selected.
    for (CDriveStatic* tile : tiles) selected += tile->selected == 1 ? 1 : 0;
    if (selected > 0) {
        m_statusColour = kStatusRunning;
        ShowStatus(kTestingText);
    }
    // m_runPending is set before Start, so the end that Start always posts finds a pending run to
    // finish.
    m_runPending = true;
    // A run that cannot start its workers still ends (its end is posted): the buttons come back
    // and an unattended run hands back and closes.
    m_run.Start(tiles, quick, g_settings.multitask != 0, g_settings.quickSeconds);
}

void CPlatterunDlg::TileSelected(int tile, BYTE v) { PostMessage(WM_TILE_SELECTED, static_cast<WPARAM>(tile), v); }

void CPlatterunDlg::TileResult(int tile, BYTE value, BadgeText text, int mode) {
    // value takes bits 0 to 7, mode bits 8 to 15, text bits 16 and up: value 2, mode 1, text 3
    // give 0x30102; OnTileResult unpacks the same fields.
    const LPARAM packed = static_cast<LPARAM>(value | ((mode & 0xFF) << 8) | (static_cast<int>(text) << 16));
    PostMessage(WM_TILE_RESULT, static_cast<WPARAM>(tile), packed);
}

void CPlatterunDlg::TileProgress(int tile, int percent, const std::wstring& text, bool withText) {
    // An index outside the slots, such as -1 from FileTestOfTile for an unknown tile, is dropped.
    if (tile < 0 || tile >= kMaxListedDrives) return;
    ProgressMailbox& box = m_progress[tile];
    bool post = false;
    {
        std::lock_guard<std::mutex> lock(box.lock);
        box.percent = percent;
        box.text = text;
        box.withText = withText;
        // One message is enough while the last one waits: it draws the latest progress.
        post = !box.posted;
        // When a worker reports 10, 11 and 12 percent before the window runs, only one message is
        // posted and it draws 12.
        box.posted = true;
    }
    if (post) PostMessage(WM_TILE_PROGRESS, static_cast<WPARAM>(tile), 0);
}

void CPlatterunDlg::RunFinished() { PostMessage(WM_RUN_FINISHED); }

BYTE CPlatterunDlg::FileTestOfTile(CDriveStatic& tile) {
    // The slot of this tile; -1 when none holds it, and then its progress is dropped.
    int index = -1;
    for (int i = 0; i < kMaxListedDrives; ++i)
        if (m_tileSlots[i] == &tile) index = i;
    FileTestHooks hooks;
    hooks.progress = [this, index](int percent, const std::wstring& text) { TileProgress(index, percent, text, true); };
    // The test ends at its next piece once the window has cleared runEnabled.
    hooks.stopped = [] { return g_runState.runEnabled == 0; };
    // The notice of a volume without file system, when FORMAT asks for it; an automatic run never
    // waits for a box that nobody may answer (the tile and the report say it all the same).
    if (g_settings.formatNotice != 0 && m_autoMode == 0)
        hooks.notice = [](const std::wstring& title, const std::wstring& text) {
            ShowFileTestNotice(title, text, [] { return g_runState.runEnabled == 0; });
        };
    const FileTestOutcome outcome = RunDriveFileTest(tile.driveNumber, g_fileTestPlan, g_settings.fileWriteCap.str(),
                                                     CurrentFileTestVolumes(), m_clock, hooks);
    // A stopped test marks the tile as started only.
    if (outcome.stopped) tile.testState = TEST_STARTED;
    return outcome.code;
}

CDriveStatic* CPlatterunDlg::TileAt(WPARAM index) const {
    // WPARAM is unsigned, so a negative index posted as WPARAM becomes large and is rejected like
    // any other index past the slots.
    return index < static_cast<WPARAM>(kMaxListedDrives) ? m_tileSlots[index] : nullptr;
}

LRESULT CPlatterunDlg::OnTileSelected(WPARAM wp, LPARAM lp) {
    if (CDriveStatic* tile = TileAt(wp)) tile->SetTileSelected(static_cast<BYTE>(lp));
    return 0;
}

LRESULT CPlatterunDlg::OnTileResult(WPARAM wp, LPARAM lp) {
    CDriveStatic* tile = TileAt(wp);
    if (!tile) return 0;
    const BYTE value = static_cast<BYTE>(lp & 0xFF);
    const int mode = static_cast<int>((lp >> 8) & 0xFF);
    // The text field picks the badge: blank text, the not-tested badge, or none for any other
    // value.
    switch (static_cast<BadgeText>((lp >> 16) & 0xFF)) {
        case BADGE_BLANK: tile->SetTileResult(value, L"", mode); break;
        case BADGE_NOT_TESTED: tile->SetTileResult(value, kNotTestedBadge, mode); break;
        default: tile->SetTileResult(value, nullptr, mode); break;
    }
    return 0;
}

LRESULT CPlatterunDlg::OnTileProgress(WPARAM wp, LPARAM lp) {
    (void)lp;
    CDriveStatic* tile = TileAt(wp);
    if (!tile) return 0;
    ProgressMailbox& box = m_progress[wp];
    int percent = 0;
    std::wstring text;
    bool withText = false;
    {
        std::lock_guard<std::mutex> lock(box.lock);
        percent = box.percent;
        text = box.text;
        withText = box.withText;
        // Clearing posted under the lock lets the next TileProgress post a new message.
        box.posted = false;
    }
    // Progress without text passes nullptr, not an empty string.
    tile->SetTileProgress(percent, withText ? text.c_str() : nullptr);
    return 0;
}

LRESULT CPlatterunDlg::OnRunFinished(WPARAM wp, LPARAM lp) {
    (void)wp;
    (void)lp;
    // A window on its way out ends the run in OnDestroy, after its workers.
    if (!m_alive || !m_runPending) return 0;
    // The workers are joined before their result block is read.
    m_run.Join();
    FinishTests(false);
    return 0;
}

void CPlatterunDlg::FinishTests(bool closing) {
    m_runPending = false;
    const int started = g_runState.startedTests;
    DiskResultBlock block;
    {
        std::lock_guard<std::mutex> lock(g_runState.lock);
        // The block is finished and copied under the run's lock; the second argument is false when
        // OnDestroy has cleared runEnabled.
        FinishDiskRun(g_runState.resultBlock, g_runState.runEnabled != 0, started);
        block = g_runState.resultBlock;
    }
    // A run in which no test started is neither judged nor reported, but its block is still
    // published.
    if (started > 0) {
        const DiskRunVerdict verdict = JudgeDiskRun(block);
        if (verdict.colourChanges) m_statusColour = verdict.colour;
        m_informationText += verdict.information.c_str();
        // A closing window only collects the verdict for the report and updates no control.
        if (!closing) {
            ShowStatus(verdict.statusText.c_str());
            ShowInformation();
        }
        WriteReport(closing);
    }
    // The block is published after every run, closing or not.
    PublishResultBlock(g_settings.shareName, block, kDriveResultBlockBytes);
    if (closing) return;
    ::EnableWindow(::GetDlgItem(m_hWnd, IDC_FULL_TEST), TRUE);
    ::EnableWindow(::GetDlgItem(m_hWnd, IDC_QUICK_TEST), TRUE);
    if (g_settings.closeAfterSeconds >= 1) {
        // SetTimer takes at most 0x7FFFFFFF ms.
        const int seconds = g_settings.closeAfterSeconds;
        // 2147483 seconds give 2147483000 ms, still within 0x7FFFFFFF; 2147484 would give
        // 2147484000, so larger values take the cap.
        const UINT ms = seconds > 2147483 ? 0x7FFFFFFFu : static_cast<UINT>(seconds) * 1000u;
        SetTimer(TIMER_CLOSE, m_clock.TimerInterval(ms));
    }
}

void CPlatterunDlg::WriteReport(bool closing) {
    // The report settings are read from the configuration file again at each report.
    const ReportSettings settings = ReadReportSettings(g_settings.configPath);
    // Nothing is written unless the configuration asks for a log or the report was requested.
    if (ReportSettingByte(settings.saveLog, settings.detailsLog) == 0 && g_settings.reportRequested == 0) return;
    // A name from the configuration is used, made safe, only when no name was set yet; it then
    // stays for later runs.
    if (g_settings.reportName.IsEmpty() && !settings.logName.IsEmpty())
        g_settings.reportName = SafeReportName(settings.logName.str()).c_str();
    if (g_settings.reportName.IsEmpty()) {
        SYSTEMTIME now{};
        ::GetLocalTime(&now);
        // Without any name, one is made from the local date and time.
        g_settings.reportName =
            GeneratedReportName(now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond).c_str();
    }
    const std::string text = BuildDriveReport();
    const CString folder = ReportFolderOf(settings.logPath, g_settings.programFolder);
    CString path;
    DWORD error = 0;
    if (!folder.IsEmpty()) {
        ::SHCreateDirectoryExW(nullptr, folder, nullptr);
        path = folder + g_settings.reportName;
        error = WriteReportFile(path, text);
        // Error 0 means the report was written and nothing is shown.
        if (error == 0) return;
    }
    // Nobody answers a save dialog in an automatic run or in a window that is closing: the
    // information box says that the report was not written, and the run ends as usual.
    if (m_autoMode != 0 || closing) {
        CString line;
        if (folder.IsEmpty()) line = kReportNoFolderText;
        else line.Format(kReportNotWrittenFormat, static_cast<unsigned>(error), path.GetString());
        AddInformationLine(line);
        if (!closing) ShowInformation();
        return;
    }
    // Only an attended run in an open window asks the user for a path; cancelling is noted in the
    // information box.
    if (!AskReportPath(g_settings.reportName, path)) {
        AddInformationLine(kReportCancelledText);
        ShowInformation();
        return;
    }
    error = WriteReportFile(path, text);
    // A failed second write is reported with its error and path, like the first.
    if (error != 0) {
        CString line;
        line.Format(kReportNotWrittenFormat, static_cast<unsigned>(error), path.GetString());
        AddInformationLine(line);
        ShowInformation();
    }
}
