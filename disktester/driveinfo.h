// CDriveInfo: the details window of one drive. It shows the drive's identity, the read speeds of
// its last test and its S.M.A.R.T. attributes in a coloured list (Caution orange, Error red), and
// saves all of it as a text file. It has no caption: it is dragged by clicking anywhere on it and
// closed by its own button. Several may be open at once; each lives on its own until it is closed
// or the program ends. Windows are made only on the user-interface thread: a scan on any other
// thread asks for one with RequestDriveInfo.
#pragma once

#include <windows.h>

#include "details_resource.h"
#include "fw/afx.h"
#include "testerkit/metrobutton.h"

class CDriveStatic;

// What the window shows of its drive, taken from the drive's tile when the window is asked for:
// the number, the kind, the read speeds of its last test (those of a tile never tested are 0,
// 65535 and 0, shown as "N/A") and whether the scan read its S.M.A.R.T. (when not, the attribute
// list's heading says "N/A").
struct DRIVE_INFO_SOURCE {
    BYTE driveNumber = 255;
    BYTE driveKind = 0;
    float maxSpeed = 0.0f;
    float minSpeed = 65535.0f;
    float avgSpeed = 0.0f;
    bool smartRead = false;
};
DRIVE_INFO_SOURCE DriveInfoSourceOf(const CDriveStatic& tile);

// The clock of the title: the local time now. Tests set a fixed one.
typedef void (*DriveInfoClock)(SYSTEMTIME* now);
extern DriveInfoClock g_driveInfoClock;

// The save dialog: offered the proposed file name, it gives the chosen folder and file name; false
// when the user cancels. Tests set one that answers by itself.
typedef bool (*DriveInfoSaveDialog)(const CString& proposal, CString* folder, CString* fileName);
extern DriveInfoSaveDialog g_driveInfoSaveDialog;
// The one that asks the user (no owner, overwrite prompt, text files or all files).
bool AskDriveInfoSavePath(const CString& proposal, CString* folder, CString* fileName);

// Colours of the attribute list.
const COLORREF kInfoListBackground = RGB(28, 27, 32);  // 0x201B1C
const COLORREF kInfoListText = RGB(255, 255, 255);
const COLORREF kInfoCautionText = RGB(255, 106, 0);    // 0x6AFF
const COLORREF kInfoErrorText = RGB(200, 0, 0);        // 0xC8
// The close button: light grey, red while the mouse rests on it, a black "X".
const COLORREF kInfoCloseNormal = RGB(240, 240, 240);
const COLORREF kInfoCloseHover = RGB(232, 17, 35);     // 0x2311E8

class CDriveInfo : public CDialog {
public:
    enum { IDD = IDD_DRIVE_INFO };
    CDriveInfo();
    ~CDriveInfo() override;

    CString m_identityText;  // shown in 1108
    CString m_detailsText;   // the scan's details text, lines ended by "\r\n"; emptied once shown
    CListCtrl m_attributes;
    CMetroButton m_closeButton;
    CMetroButton m_saveButton;
    CFont* m_font = nullptr;  // the program's small font; not this window's to free
    DRIVE_INFO_SOURCE m_drive;

    // The title as a file name, as the save dialog proposes it.
    CString ProposedFileName() const;
    // The listing that Save writes (title, identity, speeds, one line per attribute row).
    CString Listing() const;
    // Writes the listing to path in the thread's ANSI code page, without byte-order mark; false
    // when the file cannot be made or written.
    bool WriteListing(const CString& path) const;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void PostNcDestroy() override;

    void OnListCustomDraw(NMHDR* header, LRESULT* result);
    void OnLButtonDown(UINT flags, CPoint point);
    void OnBnClickedSave();
    void OnBnClickedTitle() {}
    DECLARE_MESSAGE_MAP()

private:
    void FillAttributeList();
    bool m_saving = false;
};

// Opens a details window for the drive with the scan's details text and shows it; null when the
// window cannot be made. On the user-interface thread only.
CDriveInfo* OpenDriveInfo(const DRIVE_INFO_SOURCE& drive, const CString& details);
// From any thread: the details window of the tile's drive, made by the user-interface thread.
// False when there is no user-interface thread to ask.
bool RequestDriveInfo(const CDriveStatic& tile, const CString& details);
// The details windows open at the moment (user-interface thread).
int OpenDriveInfoCount();
// Closes every details window (user-interface thread).
void CloseAllDriveInfo();
