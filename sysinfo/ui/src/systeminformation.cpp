#include "sysinfo/ui/systeminformation.h"

#include <commdlg.h>

#include <algorithm>
#include <string>

#include "common/fonts.h"
#include "common/language.h"
#include "common/safename.h"
#include "common/system.h"
#include "res_sysinfo.h"

namespace {

const COLORREF kBackground = 0xF5C878;  // RGB(120, 200, 245)
const COLORREF kFrame = 0xEBBE6E;       // RGB(110, 190, 235)
// The report's size in tenths of a point.
const int kReportFont = 90;
// Tab stop of the report, in dialog units: the labels' column.
const int kReportTabStop = 70;

BOOL CALLBACK CollectMonitorRect(HMONITOR, HDC, LPRECT rect, LPARAM data) {
    auto* rects = reinterpret_cast<std::vector<RECT>*>(data);
    if (rects->size() < rects->capacity()) rects->push_back(*rect);
    return TRUE;
}

}  // namespace

std::vector<RECT> MonitorRects() {
    std::vector<RECT> rects;
    rects.reserve(static_cast<size_t>(std::max(::GetSystemMetrics(SM_CMONITORS), 0)));
    if (rects.capacity() > 0) ::EnumDisplayMonitors(nullptr, nullptr, CollectMonitorRect, reinterpret_cast<LPARAM>(&rects));
    return rects;
}

bool IsSlowMachine() { return ::GetSystemMetrics(SM_SLOWMACHINE) != 0; }

bool SaveSystemInfoText(const CString& path, const CString& text) {
    std::wstring lines;
    lines.reserve(static_cast<size_t>(text.GetLength()) + 64);
    for (wchar_t c : text.str()) {
        if (c == L'\n') lines += L'\r';
        lines += c;
    }
    std::string bytes;
    if (!lines.empty()) {
        const int length = static_cast<int>(lines.size());
        // No best-fit look-alikes: what the code page does not hold becomes its default character.
        DWORD flags = WC_NO_BEST_FIT_CHARS;
        int n = ::WideCharToMultiByte(CP_ACP, flags, lines.data(), length, nullptr, 0, nullptr, nullptr);
        if (n <= 0 && ::GetLastError() == ERROR_INVALID_FLAGS) {  // code pages such as UTF-8 take no flags
            flags = 0;
            n = ::WideCharToMultiByte(CP_ACP, flags, lines.data(), length, nullptr, 0, nullptr, nullptr);
        }
        if (n <= 0) return false;
        bytes.resize(static_cast<size_t>(n));
        ::WideCharToMultiByte(CP_ACP, flags, lines.data(), length, &bytes[0], n, nullptr, nullptr);
    }
    CFile file;
    if (!file.Open(path, CFile::modeCreate | CFile::modeWrite | CFile::shareDenyWrite)) return false;
    if (!bytes.empty()) file.Write(bytes.data(), static_cast<UINT>(bytes.size()));
    return file.Close() != FALSE;
}

bool AskSaveFileName(HWND owner, const CString& initialName, CString& path) {
    static const wchar_t kJapaneseFilter[] = L"テキスト ファイル (*.txt)\0*.txt\0すべてのファイル (*.*)\0*.*\0";
    static const wchar_t kEnglishFilter[] = L"Text file(*.txt)\0*.txt\0All file (*.*)\0*.*\0";
    wchar_t file[MAX_PATH] = {};
    wcsncpy(file, initialName, MAX_PATH - 1);
    OPENFILENAMEW ofn{};
    ofn.lStructSize = sizeof(ofn);
    ofn.hwndOwner = owner;
    ofn.lpstrFilter = IsJapaneseUser() ? kJapaneseFilter : kEnglishFilter;
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = file;
    ofn.nMaxFile = MAX_PATH;
    ofn.lpstrInitialDir = L"C:\\";
    ofn.lpstrDefExt = L"txt";
    ofn.Flags = OFN_EXPLORER | OFN_NOCHANGEDIR | OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_PATHMUSTEXIST;
    if (!::GetSaveFileNameW(&ofn)) return false;
    path = file;
    return true;
}

BEGIN_MESSAGE_MAP(systeminformation, CDialogEx)
    ON_WM_PAINT()
    ON_WM_CTLCOLOR()
    ON_BN_CLICKED(IDC_SYSINFO_COPY, OnCopy)
END_MESSAGE_MAP()

systeminformation::systeminformation() : CDialogEx(IDD) { m_backBrush.CreateSolidBrush(kBackground); }

void systeminformation::Open(CWnd* parent, int x, int y) {
    if (m_hWnd) return;
    if (!Create(IDD, parent)) return;
    if (x >= 0) {
        // The whole window moves, with the size that its start gave it.
        CRect r;
        GetWindowRect(&r);
        MoveWindow(x, y, r.Width(), r.Height());
    }
    ShowWindow(SW_SHOW);
    isOpen = 1;
}

void systeminformation::Close() {
    isOpen = 0;
    if (m_hWnd) DestroyWindow();
}

void systeminformation::PostNcDestroy() {
    // Also when the window goes with its owner.
    isOpen = 0;
}

int systeminformation::MakeInfoText(CString& out) {
    SYSINF_INFO info;
    sources.fill(info);
    saveName = info.pcModel;
    MakeSafeFileName(saveName, L"txt");

    SysInfoReportLists lists;
    DRIVE_INFO drives[8];
    int listed = sources.drives(drives, 8, 0);
    lists.drives.assign(drives, drives + std::min(std::max(listed, 0), 8));
    if (info.opticalDriveCount) {
        ODD_INFO optical[8];
        listed = sources.opticalDrives(optical, 8);
        lists.opticalDrives.assign(optical, optical + std::min(std::max(listed, 0), 8));
    }
    NIC_INFO adapters[10];
    listed = sources.adapters(adapters, 10);
    lists.adapters.assign(adapters, adapters + std::min(std::max(listed, 0), 10));
    lists.monitors = sources.monitors();
    lists.slowMachine = sources.slowMachine();

    SysInfoReportOptions options;
    options.batteryLine = batteryLine;
    options.storageDetail = storageDetail;
    return MakeSystemInfoText(out, info, lists, options);
}

BOOL systeminformation::OnInitDialog() {
    CDialogEx::OnInitDialog();
    m_staticTextColour = 0;
    CalcDpiScale(scalingMode);

    CString text;
    text.LoadString(IDS_SI_CAPTION);
    SetWindowText(text);
    const struct {
        int id;
        UINT text;
    } buttons[] = {{IDC_SYSINFO_COPY, IDS_SI_COPY}, {IDOK, IDS_SI_SAVE}, {IDCANCEL, IDS_SI_CLOSE}};
    for (const auto& b : buttons) {
        text.LoadString(b.text);
        SetDlgItemText(b.id, text);
    }

    // The owner's icon (the launcher's) in the caption and the task bar.
    if (HWND owner = ::GetWindow(m_hWnd, GW_OWNER)) {
        HICON big = reinterpret_cast<HICON>(::SendMessageW(owner, WM_GETICON, ICON_BIG, 0));
        HICON small = reinterpret_cast<HICON>(::SendMessageW(owner, WM_GETICON, ICON_SMALL, 0));
        if (big) SetIcon(big, TRUE);
        if (small || big) SetIcon(small ? small : big, FALSE);
    }

    const int lines = MakeInfoText(infoText);

    int lineHeight = 0;
    {
        CClientDC dc(this);
        CFont* old = dc.SelectObject(&SuiteFont(kReportFont));
        lineHeight = dc.GetTextExtent(L"X").cy;
        dc.SelectObject(old);
    }
    int h = lineHeight * lines;
    const int extra = static_cast<int>(120 * m_scaleY);

    CRect client, desktop;
    GetClientRect(&client);
    ::GetWindowRect(::GetDesktopWindow(), &desktop);
    // A report taller than the screen keeps the window on it and scrolls.
    bool scrolls = false;
    if (h + extra > desktop.Height() && desktop.Height() > extra + lineHeight) {
        h = (desktop.Height() - extra) / std::max(lineHeight, 1) * lineHeight;
        scrolls = true;
    }
    // Centred across; down by half the screen that the report leaves, as far as the window fits.
    const int y = std::max(std::min((desktop.Height() - h) / 2, desktop.Height() - (h + extra)), 0);
    SetWindowPos(nullptr, (desktop.right - client.Width()) / 2, y, client.Width(), h + extra, SWP_NOZORDER);

    m_report.SubclassDlgItem(IDC_SYSINFO_REPORT, this);
    m_report.SetFont(&SuiteFont(kReportFont), TRUE);
    if (scrolls) m_report.ModifyStyle(0, WS_VSCROLL, SWP_FRAMECHANGED);
    CRect control;
    m_report.GetWindowRect(&control);
    m_editRect = CRect(15, static_cast<int>(55 * m_scaleY), control.Width() - 20, h + static_cast<int>(77 * m_scaleY));
    m_report.SetTabStops(kReportTabStop);
    m_report.MoveWindow(&m_editRect, TRUE);
    // The report is in its field when the window shows, not only from its first paint on.
    m_editText = infoText;
    m_editText.Replace(L"\n", L"\r\n");
    UpdateData(FALSE);
    return TRUE;
}

void systeminformation::DoDataExchange(CDataExchange* dx) {
    CDialogEx::DoDataExchange(dx);
    // The report goes into the control only when it differs, so that painting neither flickers
    // nor loses the technician's selection.
    if (!dx->m_bSaveAndValidate && m_report.m_hWnd) {
        CString shown;
        m_report.GetWindowText(shown);
        if (shown != m_editText) m_report.SetWindowText(m_editText);
    }
}

void systeminformation::OnPaint() {
    CPaintDC dc(this);
    m_editText = infoText;
    m_editText.Replace(L"\n", L"\r\n");
    CPen pen;
    pen.CreatePen(PS_SOLID, 2, kFrame);
    CPen* oldPen = dc.SelectObject(&pen);
    CGdiObject* oldBrush = dc.SelectStockObject(HOLLOW_BRUSH);
    dc.Rectangle(m_editRect.left - 5, m_editRect.top - 5, m_editRect.right + 5, m_editRect.bottom + 10);
    dc.SelectObject(oldBrush);
    dc.SelectObject(oldPen);
    UpdateData(FALSE);
}

HBRUSH systeminformation::OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) {
    if (ctlColor == CTLCOLOR_DLG) return m_backBrush;
    if (ctlColor == CTLCOLOR_STATIC) {
        // The read-only report paints its own background in the window's colour, so that
        // selecting and scrolling leave nothing behind.
        if (wnd && wnd->m_hWnd == m_report.m_hWnd) {
            dc->SetBkMode(OPAQUE);
            dc->SetBkColor(kBackground);
        } else {
            dc->SetBkMode(TRANSPARENT);
        }
        dc->SetTextColor(m_staticTextColour);
        return m_backBrush;
    }
    return CDialogEx::OnCtlColor(dc, wnd, ctlColor);
}

void systeminformation::OnCopy() {
    if (CopyToClipboard(infoText, m_hWnd)) return;
    // Another program kept the clipboard through the wait: the technician learns that nothing was
    // copied and can try again.
    CString text, caption;
    text.LoadString(IDS_SI_COPY_FAILED);
    caption.LoadString(IDS_SI_CAPTION);
    ::MessageBoxW(m_hWnd, text, caption, MB_OK | MB_ICONEXCLAMATION);
}

void systeminformation::OnOK() {
    CString path;
    if (!sources.chooseSaveFile(m_hWnd, saveName, path)) return;
    SaveSystemInfoText(path, infoText);
}

void systeminformation::OnCancel() {
    if (IsModalRunning()) EndDialog(IDCANCEL);
    else Close();
}
