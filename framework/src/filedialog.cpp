/*
 * Shows the system open or save dialog for one path. The constructor prepares a 32768-character
 * path buffer, the default extension and the filter. DoModal completes the OPENFILENAMEW and
 * passes this object through lCustData, so Hook can attach the dialog window and call
 * OnInitDialog; on success the chosen path is copied into m_pathName.
 */
#include "fw/filedialog.h"

#include "fw/app.h"
#include "fw/wnd.h"

namespace {
// Room for a long path; the dialog refuses a longer one.
const size_t kFileChars = 32768;
}  // namespace

CFileDialog::CFileDialog(BOOL openFileDialog, LPCWSTR defExt, LPCWSTR fileName, DWORD flags, LPCWSTR filter,
                         CWnd* parent, DWORD size, BOOL vistaStyle)
    : m_bOpenFileDialog(openFileDialog), m_bVistaStyle(vistaStyle), m_pParentWnd(parent), m_file(kFileChars, L'\0') {
    (void)size;
    if (defExt) m_defExt = defExt;
    // lstrcpynW cuts a name that is too long to fit the buffer and always ends it with a NUL.
    if (fileName) lstrcpynW(m_file.data(), fileName, static_cast<int>(m_file.size()));
    // The filter as MFC takes it: pairs separated by '|', ending with "||".
    if (filter && *filter) {
        // Each '|' becomes a NUL, so "Text|*.txt||" turns into Text, *.txt and four NULs; the two
        // added NULs end the list even when the trailing "||" is missing.
        for (const wchar_t* p = filter; *p; ++p) m_filter.push_back(*p == L'|' ? L'\0' : *p);
        m_filter.push_back(L'\0');
        m_filter.push_back(L'\0');
    }
    m_ofn.lStructSize = sizeof(m_ofn);
    m_ofn.Flags = flags;
}

UINT_PTR CALLBACK CFileDialog::Hook(HWND child, UINT msg, WPARAM wp, LPARAM lp) {
    (void)wp;
    if (msg != WM_INITDIALOG) return 0;
    // The hook runs in the Explorer dialog's child; the dialog is its parent.
    auto* self = reinterpret_cast<CFileDialog*>(reinterpret_cast<const OPENFILENAMEW*>(lp)->lCustData);
    self->m_hWnd = ::GetParent(child);
    self->OnInitDialog();
    return 0;
}

INT_PTR CFileDialog::DoModal() {
    HWND owner = m_pParentWnd ? m_pParentWnd->m_hWnd : nullptr;
    if (!owner) {
        CWnd* main = AfxGetMainWnd();
        if (main && main->m_hWnd) owner = ::GetLastActivePopup(main->m_hWnd);
    }
    m_ofn.lStructSize = sizeof(m_ofn);
    m_ofn.hwndOwner = owner;
    m_ofn.lpstrFile = m_file.data();
    m_ofn.nMaxFile = static_cast<DWORD>(m_file.size());
    m_ofn.lpstrFilter = m_filter.empty() ? nullptr : m_filter.data();
    m_ofn.lpstrDefExt = m_defExt.IsEmpty() ? nullptr : static_cast<LPCWSTR>(m_defExt);
    m_ofn.Flags |= OFN_EXPLORER | OFN_ENABLEHOOK | OFN_ENABLESIZING;
    m_ofn.lpfnHook = Hook;
    m_ofn.lCustData = reinterpret_cast<LPARAM>(this);
    BOOL chosen = m_bOpenFileDialog ? ::GetOpenFileNameW(&m_ofn) : ::GetSaveFileNameW(&m_ofn);
    // The dialog window exists only during the call, so the handle is cleared before returning.
    m_hWnd = nullptr;
    if (!chosen) return IDCANCEL;
    // The last slot is forced to NUL so the copy below stops inside the buffer.
    m_file.back() = L'\0';
    m_pathName = m_file.data();
    return IDOK;
}
