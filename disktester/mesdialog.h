// Cmesdialog: the disk tester's own warning box (a title line, the message in a larger font, the
// system's warning icon and OK). It is for messages that must reach the user although they come
// from a drive worker and the program's window may not be in front: it places itself above every
// other window, in the middle of the screen, and takes the foreground.
#pragma once

#include <windows.h>

#include "details_resource.h"
#include "fw/afx.h"

// Colours of the box: its light blue background; the texts in black.
const COLORREF kMessageBackground = RGB(120, 200, 245);  // 0xF5C878
const COLORREF kMessageTextColour = RGB(0, 0, 0);
// The message's font in tenths of a point.
const int kMessageFontTenths = 120;

// How the box sets the foreground lock time-out: SystemParametersInfoW unless a test records it.
typedef BOOL(WINAPI* SystemParametersFunction)(UINT action, UINT param, PVOID value, UINT winIni);
extern SystemParametersFunction g_messageDialogParameters;

class Cmesdialog : public CDialog {
public:
    enum { IDD = IDD_MESSAGE_DIALOG };
    explicit Cmesdialog(CWnd* parent = nullptr);

    CBrush m_backgroundBrush;
    CFont* m_messageFont = nullptr;
    CStatic m_messageStatic;
    CString m_messageStaticText;
    CString m_messageText;  // set by the caller before the box runs
    CString m_titleText;    // likewise
    CStatic m_titleStatic;
    CString m_titleStaticText;
    CStatic m_iconStatic;

    // A modeless box always has the desktop window as its parent.
    BOOL Create(UINT templateId, CWnd* parent = nullptr) override;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    void OnPaint();
    HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor);
    void OnTitleClicked() {}
    DECLARE_MESSAGE_MAP()

private:
    // Takes the foreground although another program holds it: the input of the foreground
    // window's thread is joined to this one's and the lock time-out is 0 for this one call. The
    // time-out is set for this session only (never written to the user's profile) and put back.
    void ForceForeground();
};

// Runs the box modally on this thread (the user-interface thread) until OK.
void RunMessageDialog(const CString& title, const CString& message);
// From a worker: the user-interface thread shows the box. When done is given, it is signalled once
// OK was pressed (the worker may wait for it). False when there is no user-interface thread to ask.
bool RequestMessageDialog(const CString& title, const CString& message, HANDLE done = nullptr);
