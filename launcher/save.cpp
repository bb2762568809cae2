// The Save command of the result screen: the input fields into the summary, the folder, the
// report's name, the report written, a save dialog once when that fails, and a message for every
// outcome but a cancelled folder choice.
#include "save.h"

#include <shlobj.h>
#include <commdlg.h>

#include <vector>

#include "common/debuglog.h"
#include "common/safename.h"
#include "fw/handle.h"
#include "maindlg.h"
#include "report_tables.h"
#include "resource.h"

namespace {

CString Loaded(UINT id) {
    CString text;
    text.LoadString(id);
    return text;
}

// Identity of an existing file: its volume and its file index.
bool FileIdentity(const CString& path, BY_HANDLE_FILE_INFORMATION& info) {
    fw::Handle file(::CreateFileW(path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                  FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    return file && ::GetFileInformationByHandle(file.Get(), &info);
}

CString FullPath(const CString& path) {
    DWORD n = ::GetFullPathNameW(path, 0, nullptr, nullptr);
    if (n == 0) return path;
    std::vector<wchar_t> buffer(n + 1);
    DWORD got = ::GetFullPathNameW(path, n + 1, buffer.data(), nullptr);
    return got == 0 || got > n ? path : CString(buffer.data(), static_cast<int>(got));
}

// The save dialog of a failed report: the folder and the file name that the technician chose.
bool AskReportPath(HWND owner, const CString& proposedName, bool textForm, const CString& extension, CString& folder,
                   CString& fileName) {
    CString filter = Loaded(textForm ? IDS_SAVE_FILTER_TXT : IDS_SAVE_FILTER_CSV);
    std::vector<wchar_t> filterChars(filter.GetString(), filter.GetString() + filter.GetLength());
    for (wchar_t& c : filterChars)
        if (c == L'|') c = L'\0';
    filterChars.push_back(L'\0');
    filterChars.push_back(L'\0');
    const CString title = Loaded(IDS_SAVE_DIALOG_TITLE);

    std::vector<wchar_t> file(32768, L'\0');
    wcsncpy(file.data(), proposedName, file.size() - 1);
    OPENFILENAMEW ofn{};
    ofn.lStructSize = sizeof(ofn);
    ofn.hwndOwner = owner;
    ofn.lpstrFilter = filterChars.data();
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = file.data();
    ofn.nMaxFile = static_cast<DWORD>(file.size());
    ofn.lpstrTitle = title;
    // A name typed without an extension gets the report's, never another one.
    ofn.lpstrDefExt = extension.IsEmpty() ? nullptr : extension.GetString();
    // The current folder stays the program folder, which every relative path of the launcher uses.
    ofn.Flags = OFN_EXPLORER | OFN_ENABLESIZING | OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_NOCHANGEDIR;
    if (!::GetSaveFileNameW(&ofn)) return false;
    const CString path = file.data();
    const int nameAt = ofn.nFileOffset <= path.GetLength() ? ofn.nFileOffset : path.GetLength();
    folder = WithOneTrailingBackslash(path.Left(nameAt));
    fileName = path.Mid(nameAt);
    return !fileName.IsEmpty();
}

}  // namespace

int SelectFolder(CString& folder, HWND owner) {
    folder.Empty();
    const HRESULT com = ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    BROWSEINFOW bi{};
    bi.hwndOwner = owner;
    bi.pidlRoot = nullptr;
    bi.lpszTitle = L"フォルダを選択してください";
    bi.ulFlags = BIF_RETURNONLYFSDIRS;
    PIDLIST_ABSOLUTE item = ::SHBrowseForFolderW(&bi);
    int result = 1;
    if (item) {
        wchar_t path[MAX_PATH] = {};
        if (::SHGetPathFromIDListW(item, path) && path[0]) folder = CString(path) + L"\\";
        ::CoTaskMemFree(item);
        result = 0;
    }
    if (SUCCEEDED(com)) ::CoUninitialize();
    return result;
}

CString WithOneTrailingBackslash(const CString& folder) {
    int end = folder.GetLength();
    while (end > 0 && folder[end - 1] == L'\\') --end;
    return folder.Left(end) + L"\\";
}

CString SaveFileName(const CString& input1, const CString& model, const SYSTEMTIME& date, const CString& extension) {
    CString name;
    name.Format(L"%s_%s_%04d%02d%02d", input1, model, static_cast<int>(date.wYear), static_cast<int>(date.wMonth),
                static_cast<int>(date.wDay));
    MakeSafeFileName(name, extension);
    return name;
}

bool SameFile(const CString& a, const CString& b) {
    BY_HANDLE_FILE_INFORMATION ia{}, ib{};
    if (FileIdentity(a, ia) && FileIdentity(b, ib))
        return ia.dwVolumeSerialNumber == ib.dwVolumeSerialNumber && ia.nFileIndexHigh == ib.nFileIndexHigh &&
               ia.nFileIndexLow == ib.nFileIndexLow;
    return ::lstrcmpiW(FullPath(a), FullPath(b)) == 0;
}

void CqzlaunchDlg::OnBnClickedSave() {
    if (m_noSaveLog == 1) {
        ::MessageBoxW(m_hWnd, Loaded(IDS_SAVE_OFF), L"", MB_OK);
        return;
    }
    // A first field longer than it may be has been said by the validation, and nothing is saved.
    if (!UpdateData(TRUE)) return;

    // The input fields go into their summary rows; the table's leading rows give one row each.
    CString fieldName, model;
    const int add1 = FindReportColumn(L"add1"), add2 = FindReportColumn(L"add2"), cModel = FindReportColumn(L"cModel");
    if (add1 >= 0 && add1 < m_summaryValues.GetSize()) {
        m_summaryValues[add1] = m_input1;
        if (add1 < m_summaryLabels.GetSize()) fieldName = m_summaryLabels[add1];
    }
    if (add2 >= 0 && add2 < m_summaryValues.GetSize()) m_summaryValues[add2] = m_input2;
    if (cModel >= 0 && cModel < m_summaryValues.GetSize()) model = m_summaryValues[cModel];
    FillResultList();

    if (m_input1.IsEmpty() && m_checkAdd1 != 0) {
        CString text;
        text.Format(IDS_SAVE_FILL, fieldName);
        ::MessageBoxW(m_hWnd, text, Loaded(IDS_SAVE_ERROR), MB_OK | MB_ICONEXCLAMATION);
        return;
    }

    CString folder;
    if (m_askFolder == 1) {
        // A cancel, or an item without a folder of the file system: nothing happens.
        if (SelectFolder(folder, m_hWnd) == 1 || folder.IsEmpty()) return;
    } else {
        folder = m_logFolder;
    }
    folder = WithOneTrailingBackslash(folder);

    SYSTEMTIME today;
    ::GetLocalTime(&today);
    CString name = SaveFileName(m_input1, model, today, m_logExt);
    CString written;
    bool saved = WriteLogReport(folder + name, m_logExt, &written);
    if (!saved) {
        DebugLog(L"Report not saved: " + written, 0);
        // The one retry: the technician picks the file; its name is used as it is.
        CString chosenFolder, chosenName;
        if (AskReportPath(m_hWnd, name, m_logFormat == L"txt", m_logExt, chosenFolder, chosenName)) {
            folder = chosenFolder;
            name = chosenName;
            saved = WriteLogReport(folder + name, CString(), &written);
            if (!saved) DebugLog(L"Report not saved: " + written, 0);
        }
    }
    if (!saved) {
        ::MessageBoxW(m_hWnd, Loaded(IDS_SAVE_FAILED), Loaded(IDS_SAVE_ERROR), MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    CString text;
    text.Format(IDS_SAVE_DONE, folder, name);
    ::MessageBoxW(m_hWnd, text, Loaded(IDS_SAVE_SUCCESS), MB_OK);
    // The run's temporary log goes, unless the report was just saved under its name.
    const CString temporary = m_appDir + m_tempLogName;
    if (!SameFile(temporary, written)) ::DeleteFileW(temporary);
}
