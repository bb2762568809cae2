// CFileDialog: the common open and save dialogs.
//
// DoModal runs GetOpenFileNameW or GetSaveFileNameW in the Explorer style, owned by the given
// parent (else the main window). The Explorer-style dialog of comdlg32 needs no shell
// namespace, so it also runs where there is no desktop shell; the Vista-style flag is kept for
// the callers' sake and chooses the same dialog. OnInitDialog is called once the dialog exists
// (m_hWnd is then the dialog window); a derived class adds its own there.
#pragma once

#include <windows.h>
#include <commdlg.h>

#include <vector>

#include "fw/strings.h"

class CWnd;

class CFileDialog {
public:
    explicit CFileDialog(BOOL openFileDialog, LPCWSTR defExt = nullptr, LPCWSTR fileName = nullptr,
                         DWORD flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, LPCWSTR filter = nullptr,
                         CWnd* parent = nullptr, DWORD size = 0, BOOL vistaStyle = TRUE);
    virtual ~CFileDialog() = default;
    CFileDialog(const CFileDialog&) = delete;
    CFileDialog& operator=(const CFileDialog&) = delete;

    // IDOK with the chosen path, or IDCANCEL (also when the dialog cannot be shown).
    virtual INT_PTR DoModal();
    virtual BOOL OnInitDialog() { return TRUE; }

    // The path chosen by the last DoModal that ended with IDOK.
    CString GetPathName() const { return m_pathName; }

    OPENFILENAMEW m_ofn{};
    // The dialog window while it shows, else null.
    HWND m_hWnd = nullptr;
    BOOL m_bOpenFileDialog;
    BOOL m_bVistaStyle;

private:
    static UINT_PTR CALLBACK Hook(HWND child, UINT msg, WPARAM wp, LPARAM lp);

    CWnd* m_pParentWnd;
    CString m_defExt;
    std::vector<wchar_t> m_filter;
    std::vector<wchar_t> m_file;
    CString m_pathName;
};
