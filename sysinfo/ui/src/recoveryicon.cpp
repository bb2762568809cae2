/*
 * Recovery-area indicator. The ParIcon control draws a stack of filled ellipses coloured by its
 * area state, and a click reports the partitions in a message box or in the recinfo_wy dialog.
 * CreateIndicator stores the id text, computes the geometry and runs Scan (ParseRecoveryIds, then
 * EnumPartitions), keeping cleanResult, found and areaState from DecideRecoveryFace. OnClicked and
 * ShowRecoveryInfo scan again at click time. The dialog picks its headline, colour and text by
 * mode, and only in mode 2 shows a button that opens Disk Management through g_RecoveryShellOpen.
 */
#include "sysinfo/ui/recoveryicon.h"

#include <gdiplus.h>
#include <shellapi.h>

#include "common/fonts.h"
#include "common/language.h"
#include "res_recovery.h"
#include "sysinfo/recovery.h"

const COLORREF RecoveryAreaColors[4] = {RGB(178, 178, 178), RGB(255, 255, 255), RGB(0, 160, 80), RGB(250, 250, 0)};

namespace {

void ShellOpen(HWND owner, const wchar_t* file) { ::ShellExecuteW(owner, L"open", file, nullptr, nullptr, SW_SHOWNORMAL); }

// GetSystemDirectoryW returns 0 on failure and the needed size when the buffer is too small, so
// only a result of 1 to MAX_PATH means the buffer was filled; any other result falls back to the
// fixed folder.
CString SystemFile(const wchar_t* name) {
    wchar_t folder[MAX_PATH + 1] = {};
    const UINT n = ::GetSystemDirectoryW(folder, MAX_PATH + 1);
    CString path = (n > 0 && n <= MAX_PATH) ? folder : L"C:\\Windows\\System32";
    path += L"\\";
    path += name;
    return path;
}

const COLORREF kBlue = 0xF00000, kRed = 0x0000FF;

}  // namespace

// The Disk Management button calls through this pointer rather than ShellOpen directly, so
// assigning another function changes what the button does.
void (*g_RecoveryShellOpen)(HWND owner, const wchar_t* file) = ShellOpen;

// The recovery information dialog.

BEGIN_MESSAGE_MAP(recinfo_wy, CDialogEx)
    ON_WM_CTLCOLOR()
    ON_WM_DESTROY()
    ON_BN_CLICKED(IDC_RECOVERY_DISK_MANAGEMENT, OnDiskManagement)
END_MESSAGE_MAP()

recinfo_wy::recinfo_wy(CWnd* parent) : CDialogEx(IDD, parent), diskManagement(SystemFile(L"diskmgmt.msc")) {}

void recinfo_wy::DoDataExchange(CDataExchange* dx) {
    CDialogEx::DoDataExchange(dx);
    DDX_Text(dx, IDC_RECOVERY_REPORT, reportText);
    DDX_Text(dx, IDC_RECOVERY_HEADLINE, headline);
}

BOOL recinfo_wy::OnInitDialog() {
    LOGFONTW dialogFont{};
    CFont* font = GetFont();
    if (font) font->GetLogFont(&dialogFont);
    LOGFONTW lf = dialogFont;
    // CreatePointFontIndirect reads lfHeight in tenths of a point: 180 gives an 18-point bold
    // headline and 100 a 10-point body, both otherwise copied from the dialog font.
    lf.lfHeight = 180;
    lf.lfWeight = FW_BOLD;
    headlineFont_.CreatePointFontIndirect(&lf);
    lf = dialogFont;
    lf.lfHeight = 100;
    lf.lfWeight = FW_NORMAL;
    lstrcpynW(lf.lfFaceName, L"Meiryo", LF_FACESIZE);
    textFont_.CreatePointFontIndirect(&lf);
    CDialogEx::OnInitDialog();
    if (CWnd* h = GetDlgItem(IDC_RECOVERY_HEADLINE)) h->SetFont(&headlineFont_);
    if (CWnd* t = GetDlgItem(IDC_RECOVERY_REPORT)) t->SetFont(&textFont_);
    CWnd* button = GetDlgItem(IDC_RECOVERY_DISK_MANAGEMENT);
    // Mode 0 keeps the report the caller set; mode 1 and every other value overwrite reportText
    // with fixed text, so in mode 2 the report from OnClicked is replaced.
    switch (mode) {
        case 0:
            headline = L"リカバリー領域が見つかりました。";
            headlineColor = kBlue;
            break;
        case 1:
            headline = L"リカバリー領域が見つかりません。";
            headlineColor = kRed;
            reportText =
                L"メーカー純正のリカバリーメディアが付属していない場合は\r\n「ワケあり」での買取となります。\r\n\r\n"
                L"※メーカー純正のリカバリーメディアが付属している場合は\r\n品質基準テストを行い、査定を進めてください。";
            break;
        default:
            headline = L"目視での確認が必要な\r\nパーティションが検出されました。";
            headlineColor = kRed;
            reportText =
                L"「ディスクの管理」を確認し、「回復パーティション」「～RESTORE」「～RECOVERY」「OEM～」という名称のパーティションがあれば、"
                L"リカバリー領域ありとして、査定を進めてください。\r\n\r\n"
                L"※リカバリ領域なしで、メーカー純正のリカバリーメディアが付属していない場合は「ワケあり」での買取となります。\r\n\r\n"
                L"※メーカー純正のリカバリーメディアが付属している場合は品質基準テストを行い、査定を進めてください。";
            break;
    }
    if (button) button->ShowWindow(mode == 2 ? SW_SHOW : SW_HIDE);
    // Pushes the chosen headline and text into the controls; the exchange inside
    // CDialogEx::OnInitDialog ran before they were set.
    UpdateData(FALSE);
    return TRUE;
}

HBRUSH recinfo_wy::OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) {
    HBRUSH brush = CDialogEx::OnCtlColor(dc, wnd, ctlColor);
    if (wnd && wnd->GetDlgCtrlID() == IDC_RECOVERY_HEADLINE) dc->SetTextColor(headlineColor);
    return brush;
}

void recinfo_wy::OnDiskManagement() { g_RecoveryShellOpen(m_hWnd, diskManagement); }

void recinfo_wy::OnDestroy() {
    headlineFont_.DeleteObject();
    textFont_.DeleteObject();
}

// The indicator.

BEGIN_MESSAGE_MAP(ParIcon, CStatic)
    ON_WM_PAINT()
    ON_CONTROL_REFLECT(STN_CLICKED, OnClicked)
END_MESSAGE_MAP()

ParIcon::ParIcon() : japanese(IsJapaneseUser() ? 1 : 0) {
    Gdiplus::GdiplusStartupInput input;
    // A zero token marks a failed start, so the destructor calls GdiplusShutdown only after a
    // successful GdiplusStartup.
    if (Gdiplus::GdiplusStartup(&gdiplusToken_, &input, nullptr) != Gdiplus::Ok) gdiplusToken_ = 0;
}

ParIcon::~ParIcon() {
    if (gdiplusToken_) Gdiplus::GdiplusShutdown(gdiplusToken_);
}

RecoveryScan ParIcon::Scan() const {
    const std::vector<uint8_t> ids = ParseRecoveryIds(idList_.str());
    std::vector<RecoveryPartition> listed;
    RecoveryScan scan;
    // marks is 0 when EnumPartitions returns 1 and 1 for any other result; listed receives the
    // partitions it reports.
    scan.marks = EnumPartitions(ids.data(), static_cast<int>(ids.size()), &listed, nameList) == 1 ? 0 : 1;
    scan.listed = listed;
    return scan;
}

BOOL ParIcon::CreateIndicator(const CRect& rect, CWnd* parent, const CString& text, int value) {
    (void)value;
    idList_ = text;
    geometry = MakeRecoveryGeometry(rect.Width(), rect.Height());
    samplePoint = CPoint(0, 0);
    const RecoveryScan scan = Scan();
    cleanResult = scan.CleanResult();
    const RecoveryFace face = DecideRecoveryFace(scan, win10Flag != 0, detailMode != 0);
    // found is never reset here, and areaState keeps its earlier value when the scan lists
    // nothing.
    if (face.found) found = 1;
    if (!scan.listed.empty()) areaState = face.areaState;
    return CreateIndicatorControl(rect, parent, 0);
}

void ParIcon::OnPaint() {
    CPaintDC dc(this);
    // A backColor of 0 means not yet sampled, so the first paint caches the pixel at samplePoint;
    // a CLR_INVALID result is drawn as black.
    if (backColor == 0) backColor = ::GetPixel(dc.GetSafeHdc(), samplePoint.x, samplePoint.y);
    const COLORREF back = backColor == CLR_INVALID ? 0 : backColor;
    const COLORREF fill = RecoveryAreaColors[(areaState >= 0 && areaState <= 3) ? areaState : 0];
    {
        Gdiplus::Graphics g(dc.GetSafeHdc());
        g.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
        Gdiplus::Pen pen(Gdiplus::Color(255, GetRValue(back), GetGValue(back), GetBValue(back)), 1.0f);
        Gdiplus::SolidBrush brush(Gdiplus::Color(255, GetRValue(fill), GetGValue(fill), GetBValue(fill)));
        const int w = geometry.w, e = geometry.e;
        // Each layer fills an ellipse e high plus a rectangle over its top e/2. For the middle
        // layers the rectangle also covers the upper outline, so with e = 20 only the lower arc
        // below y[i]+10 shows, as a seam in the background colour.
        g.FillEllipse(&brush, 0, geometry.y[0], w, e);
        g.FillRectangle(&brush, 0, geometry.y[0], w, e / 2);
        for (int i = 1; i <= 3; ++i) {
            g.FillEllipse(&brush, 0, geometry.y[i], w, e);
            g.DrawEllipse(&pen, 0, geometry.y[i], w, e);
            g.FillRectangle(&brush, 0, geometry.y[i], w, e / 2);
        }
        g.FillEllipse(&brush, 0, geometry.y[4], w, e);
        g.DrawEllipse(&pen, 0, geometry.y[4], w, e);
    }
    if (!raidFlag && !nvmeFlag) return;
    // The labels fit the symbol's width in the face actually selected.
    dc.SetBkMode(TRANSPARENT);
    CRect box;
    GetClientRect(&box);
    // RAID sits 6 pixels down; NVMe goes 30 pixels lower when RAID is drawn, otherwise in RAID's
    // place.
    box.top += 6;
    if (raidFlag) {
        DrawSuiteText(dc, L"RAID", box, DT_CENTER | DT_VCENTER | DT_SINGLELINE, fontSize - 10);
        box.top += 30;
    }
    if (nvmeFlag) DrawSuiteText(dc, L"NVMe", box, DT_CENTER | DT_VCENTER | DT_SINGLELINE, fontSize - 10);
}

void ParIcon::OnClicked() {
    // Nothing happens until CreateIndicator has found something; the report comes from a fresh
    // Scan, not from the one made at creation.
    if (found == 0) return;
    const RecoveryScan scan = Scan();
    const std::wstring report = RecoveryReport(scan.listed, win10Flag != 0, japanese != 0);
    if (!detailMode) {
        const std::wstring caption = scan.listed.empty() ? std::wstring() : RecoveryCaption(japanese != 0);
        ::MessageBoxW(m_hWnd, report.c_str(), caption.c_str(), MB_OK);
        return;
    }
    recinfo_wy dialog(GetParent());
    // A cleanResult of 1 opens the found view with the report; any other value opens mode 2, the
    // visual-check view.
    dialog.mode = static_cast<WORD>(cleanResult == 1 ? 0 : 2);
    dialog.reportText = report.c_str();
    dialog.DoModal();
}

void ParIcon::ShowRecoveryInfo() {
    if (found == 1) {
        OnClicked();
        return;
    }
    if (!detailMode) {
        ::MessageBoxW(m_hWnd, RecoveryNotFoundText(japanese != 0).c_str(), RecoveryCaption(japanese != 0).c_str(), MB_OK);
        return;
    }
    recinfo_wy dialog(m_hWnd ? GetParent() : nullptr);
    dialog.mode = 1;
    dialog.DoModal();
}
