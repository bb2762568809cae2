#include "maindlg.h"

#include <gdiplus.h>

#include "common/appdir.h"
#include "common/fonts.h"
#include "fw/worker.h"
#include "library.h"
#include "runstate.h"
#include "settings.h"

const wchar_t kTitleText[] = L"     QZ ディスクテスト";
const wchar_t kUserModeSuffix[] = L"  ユーザーモード";
const wchar_t kLibraryErrorText[] = L"Load diskprobe64.dll Error";
const wchar_t kFilePathErrorText[] = L"File Path Error";

namespace {
const wchar_t kVersionFormat[] = L"バージョン : %s";
// Where a right click opens the system menu and where the window can be dragged (design units).
const int kMenuLeft = 15, kMenuRight = 90, kMenuTop = 10, kMenuBottom = 80;
const int kDragBottom = 90, kDragLeft = 100;

Gdiplus::Color Argb(DWORD argb) { return Gdiplus::Color(argb); }
}  // namespace

BEGIN_MESSAGE_MAP(CPlatterunDlg, CDialog)
    ON_WM_PAINT()
    ON_WM_QUERYDRAGICON()
    ON_WM_DESTROY()
    ON_WM_CTLCOLOR()
    ON_WM_NCHITTEST()
    ON_WM_RBUTTONDOWN()
    ON_WM_TIMER()
    ON_BN_CLICKED(IDC_CLOSE, OnBnClickedClose)
END_MESSAGE_MAP()

CPlatterunDlg::CPlatterunDlg(CWnd* parent) : CDialog(IDD, parent) {
    m_hIcon = static_cast<HICON>(::LoadImageW(fw::ResourceHandle(), MAKEINTRESOURCEW(IDI_PLATTERUN), IMAGE_ICON, 0, 0,
                                              LR_DEFAULTSIZE | LR_SHARED));
    m_backgroundBrush.CreateSolidBrush(kDialogBackground);
}

CPlatterunDlg::~CPlatterunDlg() = default;

void CPlatterunDlg::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_TITLE, m_title);
    DDX_Control(dx, IDC_INFORMATION, m_information);
    DDX_Control(dx, IDC_STATUS, m_status);
    DDX_Text(dx, IDC_VERSION_LINE, m_versionLine);
    DDX_Text(dx, IDC_INFORMATION, m_informationText);
    DDX_Text(dx, IDC_TITLE, m_titleText);
}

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
    if (!SplitCommandLine(::GetCommandLineW(), &arguments) || arguments.empty()) {
        AfxMessageBox(kFilePathErrorText, MB_OK);
        EndDialog(0);
        return false;
    }
    const DiskTestSwitches switches =
        ParseDiskTestSwitches(std::vector<std::wstring>(arguments.begin() + 1, arguments.end()));

    if (!BindDriveLibrary(DriveLibraryPath(), g_driveLibrary)) {
        if (switches.autoMode == 0) AfxMessageBox(kLibraryErrorText, MB_OK);
        EndDialog(0);
        return false;
    }

    g_settings.programFolder = ProgramFolderOf(arguments[0]);
    if (switches.showHelp) {
        // The window closes as soon as its modal loop starts; start-up goes on until then.
        AfxMessageBox(kDiskTestHelpText, MB_OK);
        EndDialog(0);
    }
    g_settings.configPath = GetAppDirectory() + kDiskTestConfigName;
    ApplyDiskTestSettings(ResolveDiskTestSettings(switches, ReadDiskTestConfig(g_settings.configPath)), g_settings);
    m_autoMode = g_settings.autoMode;
    return true;
}

BOOL CPlatterunDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    SetIcon(m_hIcon, TRUE);
    SetIcon(m_hIcon, FALSE);
    {
        CClientDC screen(nullptr);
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

    if (!StartUp()) return TRUE;

    m_closeButton.SubclassOwnerDraw(IDC_CLOSE, this);
    m_closeButton.m_normalColour = kCloseButtonColour;
    m_closeButton.SetFont(&SuiteFont(110));

    // The test buttons, each shown only when its feature is on.
    m_fullTestButton.SubclassOwnerDraw(IDC_FULL_TEST, this);
    m_quickTestButton.SubclassOwnerDraw(IDC_QUICK_TEST, this);
    m_fullTestButton.SetFont(&SuiteFont(kFontATenths));
    m_quickTestButton.SetFont(&SuiteFont(kFontATenths));
    if (!(g_settings.features & FEATURE_TEST_BUTTON)) m_fullTestButton.ShowWindow(SW_HIDE);
    if (!(g_settings.features & FEATURE_TEST_QUICK)) m_quickTestButton.ShowWindow(SW_HIDE);

    m_tileArea = ControlRect(IDC_TILE_PLACE);

    // The drive scan runs on its own thread; the window waits for it, so the drive table it writes
    // needs no lock.
    int listed = 0;
    {
        fw::WorkerThread scan;
        if (scan.Start([&listed] { listed = EnumerateDrives(g_driveTable); })) scan.Join();
    }
    m_twoRows = UsesTwoRows(listed) ? 1 : 0;
    if (m_twoRows) m_tileArea.bottom = m_tileArea.top + m_tileArea.Height() / 2;
    BuildDriveTiles();

    CMenu* menu = GetSystemMenu(FALSE);
    if (menu) {
        menu->RemoveMenu(SC_SIZE, MF_BYCOMMAND);
        menu->RemoveMenu(SC_MAXIMIZE, MF_BYCOMMAND);
    }
    SetTimer(TIMER_REMOVE_CAPTION, kRemoveCaptionDelayMs);
    UpdateData(FALSE);
    return TRUE;
}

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
    for (DRIVE_SLOT& slot : g_driveTable) {
        if (slot.text.IsEmpty()) break;
        CDriveStatic* tile = CreateDriveTile(slot.driveNumber, slot.kindAndSmart & 15, slot.text, RescanDriveCallback);
        if (!tile) break;
        tile->LoadTileImages();
        if (g_settings.features & FEATURE_SMART_BADGE) tile->SetTileResult(slot.kindAndSmart >> 4, nullptr, 0);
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
        dc.DrawIcon((r.Width() - cx + 1) / 2, (r.Height() - cy + 1) / 2, m_hIcon);
        return;
    }
    {
        CPaintDC dc(this);
        Gdiplus::Graphics graphics(dc.GetSafeHdc());
        if (m_banner) {
            CRect b = ControlRect(IDC_BANNER_AREA);
            graphics.SetInterpolationMode(Gdiplus::InterpolationModeHighQualityBicubic);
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
    if (id != TIMER_REMOVE_CAPTION) {
        CDialog::OnTimer(id);
        return;
    }
    KillTimer(TIMER_REMOVE_CAPTION);
    ModifyStyle(WS_CAPTION, 0);
    SetWindowPos(nullptr, 0, 0, 0, 0, SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    ModifyStyle(0, WS_SYSMENU | WS_MINIMIZEBOX);
    ShowWindow(SW_SHOW);
}

void CPlatterunDlg::OnDestroy() {
    CDialog::OnDestroy();
    m_banner.reset();
    // Every drive test still running stops at its next step.
    g_runState.runEnabled = 0;
}

LRESULT CPlatterunDlg::OnNcHitTest(CPoint point) {
    const LRESULT hit = CDialog::OnNcHitTest(point);
    CPoint p = point;
    ScreenToClient(&p);
    if (p.y < kDragBottom * g_settings.scaleY && p.x > kDragLeft * g_settings.scaleX && hit == HTCLIENT) return HTCAPTION;
    return hit;
}

void CPlatterunDlg::OnRButtonDown(UINT flags, CPoint point) {
    if (point.x > kMenuLeft * g_settings.scaleX && point.x < kMenuRight * g_settings.scaleX &&
        point.y > kMenuTop * g_settings.scaleY && point.y < kMenuBottom * g_settings.scaleY) {
        CPoint screen = point;
        ClientToScreen(&screen);
        PostMessage(0x313, 0, MAKELPARAM(screen.x, screen.y));
    }
    CDialog::OnRButtonDown(flags, point);
}

void CPlatterunDlg::OnBnClickedClose() { EndDialog(0); }
