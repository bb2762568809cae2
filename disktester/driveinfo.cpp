/*
 * Makes and keeps the modeless details windows of drives. OpenDriveInfo puts each new window into
 * a function-local list of owning pointers before creating it, and PostNcDestroy takes it out
 * again, which deletes it. A scan on another thread reaches OpenDriveInfo only through
 * RequestDriveInfo, which posts a copy of its data to the user-interface thread. Inside a window,
 * OnInitDialog turns the scan's details text into controls and then drops it, so Listing and Save
 * later read everything back from those controls.
 */
#include "driveinfo.h"

#include <commdlg.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "common/fonts.h"
#include "core/drive_details.h"
#include "drivetile.h"
#include "testerkit/joinpath.h"
#include "uirequests.h"

DriveInfoClock g_driveInfoClock = ::GetLocalTime;
DriveInfoSaveDialog g_driveInfoSaveDialog = AskDriveInfoSavePath;

namespace {

// The font of the texts, in tenths of a point: the program's small font.
const int kInfoFontTenths = 100;
// List view extended styles: grid lines, sub-item images, full-row select, flat scroll bars.
const DWORD kInfoListStyles = LVS_EX_GRIDLINES | LVS_EX_SUBITEMIMAGES | LVS_EX_FULLROWSELECT | LVS_EX_FLATSB;

// Seven columns, matching the seven fields of each row that FillAttributeList and Listing walk
// through. Status has width 0: it stays hidden, but OnListCustomDraw reads it to pick each row's
// colour.
const struct {
    const wchar_t* heading;
    int width;
} kColumns[] = {
    {L"Status", 0}, {L"ID", 34}, {L"属性", 200}, {L"現在値", 60}, {L"最悪値", 60}, {L"閾値", 50}, {L"Raw Value", 200},
};

// Display text and pattern pairs, each separated by a null; the literal's own terminator supplies
// the closing second null.
const wchar_t kSaveFilter[] = L"テキスト ファイル(*.TXT)\0*.TXT\0全てのファイル(*.*)\0*.*\0";
const wchar_t kSaveTitle[] = L"ファイル保存";

// Windows opened while others are open cascade by this many pixels, up to this many steps.
const int kInfoCascadePixels = 24;
// The step repeats every eight windows: the second window moves by 24 pixels, and the ninth is
// back at 0.
const int kInfoCascadeSteps = 8;

// The windows open now. A window leaves the list when it is destroyed, which deletes it.
std::vector<std::unique_ptr<CDriveInfo>>& OpenWindows() {
    // Built on first use. The list owns every window in it, so a window lives only as long as its
    // entry.
    static std::vector<std::unique_ptr<CDriveInfo>> windows;
    return windows;
}

}  // namespace

DRIVE_INFO_SOURCE DriveInfoSourceOf(const CDriveStatic& tile) {
    DRIVE_INFO_SOURCE source;
    source.driveNumber = tile.driveNumber;
    source.driveKind = tile.driveKind;
    source.maxSpeed = tile.maxSpeed;
    source.minSpeed = tile.minSpeed;
    source.avgSpeed = tile.avgSpeed;
    // The tile's nonzero smartRead becomes true.
    source.smartRead = tile.smartRead != 0;
    return source;
}

bool AskDriveInfoSavePath(const CString& proposal, CString* folder, CString* fileName) {
    wchar_t file[MAX_PATH] = {};
    // The buffer starts zeroed and at most MAX_PATH-1 characters are copied, so a long proposal is
    // cut off but stays terminated.
    wcsncpy(file, proposal, MAX_PATH - 1);
    OPENFILENAMEW ofn{};
    ofn.lStructSize = sizeof(ofn);
    ofn.hwndOwner = nullptr;
    ofn.lpstrFilter = kSaveFilter;
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = file;
    ofn.nMaxFile = MAX_PATH;
    ofn.lpstrTitle = kSaveTitle;
    ofn.Flags = OFN_EXPLORER | OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY;
    if (!::GetSaveFileNameW(&ofn)) return false;
    *folder = CString(std::wstring(file, ofn.nFileOffset).c_str());
    *fileName = file + ofn.nFileOffset;
    return true;
}

// The Close button goes through OnCancel and destroys the window; a click on the title does
// nothing.
BEGIN_MESSAGE_MAP(CDriveInfo, CDialog)
    ON_NOTIFY(NM_CUSTOMDRAW, IDC_INFO_ATTRIBUTES, OnListCustomDraw)
    ON_BN_CLICKED(IDC_INFO_CLOSE, OnCancel)
    ON_WM_LBUTTONDOWN()
    ON_BN_CLICKED(IDC_INFO_SAVE, OnBnClickedSave)
    ON_BN_CLICKED(IDC_INFO_TITLE, OnBnClickedTitle)
END_MESSAGE_MAP()

CDriveInfo::CDriveInfo() : CDialog(IDD, nullptr) {}

CDriveInfo::~CDriveInfo() = default;

void CDriveInfo::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    DDX_Text(dx, IDC_INFO_IDENTITY, m_identityText);
    // This attaches m_attributes to the dialog's list, which FillAttributeList needs before it can
    // fill it.
    DDX_Control(dx, IDC_INFO_ATTRIBUTES, m_attributes);
}

BOOL CDriveInfo::OnInitDialog() {
    CDialog::OnInitDialog();
    const std::wstring speeds = ReadSpeedText(m_drive.maxSpeed, m_drive.minSpeed, m_drive.avgSpeed);

    SYSTEMTIME now{};
    // The clock comes through the hook, so a test can fix the time shown in the title.
    g_driveInfoClock(&now);
    const LocalDateTime time{now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond};
    const CString title(DriveDetailsTitle(m_drive.driveNumber, m_drive.driveKind, time).c_str());
    SetWindowText(title);
    SetDlgItemText(IDC_INFO_TITLE, title);

    // This fallback covers a window made without OpenDriveInfo.
    if (!m_font) m_font = &SuiteFont(kInfoFontTenths);
    for (int id : {IDC_INFO_SMART_HEADING, IDC_INFO_TITLE, IDC_INFO_SPEEDS, IDC_INFO_IDENTITY})
        ::SendDlgItemMessageW(m_hWnd, id, WM_SETFONT, reinterpret_cast<WPARAM>(m_font->m_hObject), FALSE);
    SetDlgItemText(IDC_INFO_SPEEDS, speeds.c_str());
    SetDlgItemText(IDC_INFO_SMART_HEADING, DetailsSmartHeading(m_drive.smartRead).c_str());

    m_identityText = DetailsIdentityPart(m_detailsText.str()).c_str();
    // This pushes m_identityText into its control.
    UpdateData(FALSE);
    // Their texts fit their places in the face actually selected (the suite's own font unless a
    // test gave another).
    if (m_font == &SuiteFont(kInfoFontTenths))
        for (int id : {IDC_INFO_SMART_HEADING, IDC_INFO_TITLE, IDC_INFO_SPEEDS, IDC_INFO_IDENTITY})
            if (CWnd* control = GetDlgItem(id)) FitSuiteFont(*control, kInfoFontTenths, FALSE);

    m_closeButton.SubclassOwnerDraw(IDC_INFO_CLOSE, this);
    m_closeButton.m_showText = 1;
    m_closeButton.m_frame = 0;
    m_closeButton.m_hoverColours = 1;
    m_closeButton.m_hoverColour = kInfoCloseHover;
    m_closeButton.m_textColour = RGB(0, 0, 0);
    m_closeButton.m_normalColour = kInfoCloseNormal;

    // The list is filled from m_detailsText, so this must come before the text is emptied. After
    // that point the text exists only in the controls.
    FillAttributeList();
    m_detailsText.Empty();

    m_saveButton.SubclassOwnerDraw(IDC_INFO_SAVE, this);
    m_saveButton.m_showText = 1;
    m_saveButton.m_frame = 0;
    return TRUE;
}

void CDriveInfo::FillAttributeList() {
    m_attributes.SetExtendedStyle(kInfoListStyles);
    m_attributes.SetFont(m_font);
    m_attributes.SetBkColor(kInfoListBackground);
    m_attributes.SetTextBkColor(kInfoListBackground);
    m_attributes.SetTextColor(kInfoListText);
    int column = 0;
    // Each DetailsRow gives the item from field 0 and sub-items 1 to 6 from the rest.
    for (const auto& c : kColumns) m_attributes.InsertColumn(column++, c.heading, LVCFMT_LEFT, c.width);
    int row = 0;
    for (const DetailsRow& fields : DetailsAttributeRows(m_detailsText.str())) {
        m_attributes.InsertItem(row, fields[0].c_str());
        for (int sub = 1; sub < 7; ++sub) m_attributes.SetItemText(row, sub, fields[sub].c_str());
        ++row;
    }
}

void CDriveInfo::OnListCustomDraw(NMHDR* header, LRESULT* result) {
    NMLVCUSTOMDRAW* draw = reinterpret_cast<NMLVCUSTOMDRAW*>(header);
    *result = CDRF_DODEFAULT;
    // Asking for item notifications is the only way the item stage below ever runs.
    if (draw->nmcd.dwDrawStage == CDDS_PREPAINT) {
        *result = CDRF_NOTIFYITEMDRAW;
    } else if (draw->nmcd.dwDrawStage == CDDS_ITEMPREPAINT) {
        const CString status = m_attributes.GetItemText(static_cast<int>(draw->nmcd.dwItemSpec), 0);
        // A hidden Status of "1" paints the row in the caution colour and "2" in the error colour.
        // Any other value keeps the list's white text.
        if (status == L"1") draw->clrText = kInfoCautionText;
        if (status == L"2") draw->clrText = kInfoErrorText;
    }
}

void CDriveInfo::OnLButtonDown(UINT flags, CPoint point) {
    // Anywhere outside the controls the window moves as if dragged by its caption.
    CPoint cursor = point;
    ClientToScreen(&cursor);
    // HTCAPTION makes the system start a window move. The message is posted, so the move begins
    // after this handler returns. Clicks on child controls never arrive here.
    PostMessage(WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(cursor.x, cursor.y));
    CDialog::OnLButtonDown(flags, point);
}

CString CDriveInfo::ProposedFileName() const {
    CString title;
    // The name comes from the title shown, so it carries the same timestamp the user sees.
    GetDlgItemText(IDC_INFO_TITLE, title);
    return CString(DetailsFileName(title.str()).c_str());
}

CString CDriveInfo::Listing() const {
    CString title, identity, speeds;
    GetDlgItemText(IDC_INFO_TITLE, title);
    GetDlgItemText(IDC_INFO_IDENTITY, identity);
    GetDlgItemText(IDC_INFO_SPEEDS, speeds);
    std::vector<DetailsRow> rows;
    // The rows are read back from the list, because m_detailsText is already empty by now.
    for (int row = 0; row < m_attributes.GetItemCount(); ++row) {
        DetailsRow fields;
        for (int column = 0; column < 7; ++column) fields[column] = m_attributes.GetItemText(row, column).str();
        rows.push_back(fields);
    }
    return CString(DetailsListing(title.str(), identity.str(), speeds.str(), rows, m_drive.smartRead).c_str());
}

bool CDriveInfo::WriteListing(const CString& path) const {
    const CString text = Listing();
    const std::string bytes = fw::Narrow(text.GetString(), text.GetLength(), CP_THREAD_ACP);
    CFile file;
    // modeCreate empties a file that already exists.
    if (!file.Open(path, CFile::modeCreate | CFile::modeWrite)) return false;
    // Empty text leaves an empty file with no write call. The result is true only when opening,
    // writing and closing all succeed.
    const BOOL written = bytes.empty() || file.Write(bytes.data(), static_cast<UINT>(bytes.size()));
    return file.Close() && written;
}

void CDriveInfo::OnBnClickedSave() {
    // The save dialog has no owner: the window stays usable meanwhile, but saves one at a time.
    if (m_saving) return;
    // The save dialog has no owner, so a second Save click can reach this window while the dialog
    // is still open; the flag drops that click.
    m_saving = true;
    CString folder, fileName;
    if (g_driveInfoSaveDialog(ProposedFileName(), &folder, &fileName)) {
        // A file that cannot be made is passed over without a word; the window stays open.
        WriteListing(JoinPath(folder, fileName));
    }
    m_saving = false;
}

// Enter does nothing, so the window stays open.
void CDriveInfo::OnOK() {}

// The window was made with Create, so it ends by being destroyed rather than by ending a modal
// loop.
void CDriveInfo::OnCancel() { DestroyWindow(); }

void CDriveInfo::PostNcDestroy() {
    std::vector<std::unique_ptr<CDriveInfo>>& windows = OpenWindows();
    auto it = std::find_if(windows.begin(), windows.end(),
                           [this](const std::unique_ptr<CDriveInfo>& w) { return w.get() == this; });
    if (it == windows.end()) return;
    // The entry is taken out before it is deleted, so the list is already consistent when this
    // object goes. A window that was never listed is not deleted here.
    std::unique_ptr<CDriveInfo> self = std::move(*it);
    windows.erase(it);
    // self goes here, and with it this object: nothing of it is touched afterwards.
}

CDriveInfo* OpenDriveInfo(const DRIVE_INFO_SOURCE& drive, const CString& details) {
    std::unique_ptr<CDriveInfo> window(new CDriveInfo);
    window->m_drive = drive;
    window->m_detailsText = details;
    // The font, like the drive and the details text, must be set before Create, because
    // OnInitDialog reads all three.
    window->m_font = &SuiteFont(kInfoFontTenths);
    CDriveInfo* made = window.get();
    // The window is listed before Create, so PostNcDestroy can find it if it is destroyed during
    // creation. If Create fails, any entry still left is removed below.
    OpenWindows().push_back(std::move(window));
    if (!made->Create(CDriveInfo::IDD, nullptr)) {
        std::vector<std::unique_ptr<CDriveInfo>>& windows = OpenWindows();
        windows.erase(std::remove_if(windows.begin(), windows.end(),
                                     [made](const std::unique_ptr<CDriveInfo>& w) { return w.get() == made; }),
                      windows.end());
        return nullptr;
    }
    // Each further window opens a step lower and to the right, so that none hides another.
    const int step = (OpenDriveInfoCount() - 1) % kInfoCascadeSteps;
    if (step > 0) {
        CRect r;
        made->GetWindowRect(&r);
        made->SetWindowPos(nullptr, r.left + step * kInfoCascadePixels, r.top + step * kInfoCascadePixels, 0, 0,
                           SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    made->ShowWindow(SW_SHOW);
    return made;
}

bool RequestDriveInfo(const CDriveStatic& tile, const CString& details) {
    const DRIVE_INFO_SOURCE drive = DriveInfoSourceOf(tile);
    // The drive and details are copied into the request, so later changes to the tile do not reach
    // the window. The return value is whether the request was posted.
    return PostUiRequest([drive, details] { OpenDriveInfo(drive, details); });
}

int OpenDriveInfoCount() { return static_cast<int>(OpenWindows().size()); }

void CloseAllDriveInfo() {
    std::vector<std::unique_ptr<CDriveInfo>>& windows = OpenWindows();
    while (!windows.empty()) {
        CDriveInfo* window = windows.back().get();
        // Destroying the window runs PostNcDestroy, which removes and deletes its entry.
        if (window->m_hWnd) window->DestroyWindow();  // which takes it out of the list
        // The saved pointer is only compared, never used. If the entry is still at the back,
        // because the window had no handle or was not removed, it is popped here, so every pass of
        // the loop shortens the list.
        if (!windows.empty() && windows.back().get() == window) windows.pop_back();
    }
}
