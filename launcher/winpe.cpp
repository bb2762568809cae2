// The WinPE system menu: a few system tools where there is no desktop shell.
#include "maindlg.h"

#include <shellapi.h>
#include "resource.h"

void CqzlaunchDlg::BuildWinPEMenu() {
    CMenu* menu = GetSystemMenu(FALSE);
    if (!menu) return;
    menu->DeleteMenu(SC_SIZE, MF_BYCOMMAND);
    menu->DeleteMenu(SC_MAXIMIZE, MF_BYCOMMAND);
    menu->AppendMenu(MF_SEPARATOR);
    CString text;
    if (!m_displayModeCmd.IsEmpty()) {
        text.LoadString(IDS_MENU_RESOLUTION);
        menu->AppendMenu(MF_STRING, 0x60, text);
    }
    text.LoadString(IDS_MENU_CMD);
    menu->AppendMenu(MF_STRING, 0x10, text);
    text.LoadString(IDS_MENU_TASKMGR);
    menu->AppendMenu(MF_STRING, 0x40, text);
    text.LoadString(IDS_MENU_NOTEPAD);
    menu->AppendMenu(MF_STRING, 0x20, text);
    text.LoadString(IDS_MENU_SELECT_FILE);
    menu->AppendMenu(MF_STRING, 0x30, text);
    menu->AppendMenu(MF_SEPARATOR);
    text.LoadString(IDS_MENU_SYSINFO);
    menu->AppendMenu(MF_STRING, 0x50, text);
}

void CqzlaunchDlg::OnSysCommand(UINT id, LPARAM lp) {
    switch (id & 0xFFF0) {
        case 0x10:
            ::WinExec("cmd.exe", SW_SHOW);
            return;
        case 0x20:
            ::ShellExecuteW(nullptr, nullptr, L"notepad.exe", nullptr, nullptr, SW_SHOW);
            return;
        case 0x30: {
            wchar_t file[MAX_PATH] = {};
            OPENFILENAMEW ofn{};
            ofn.lStructSize = sizeof(ofn);
            ofn.hwndOwner = m_hWnd;
            ofn.lpstrFile = file;
            ofn.nMaxFile = MAX_PATH;
            ofn.Flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_EXPLORER;
            // Opening the chosen file is the point: a program runs, a document opens.
            if (::GetOpenFileNameW(&ofn)) ::ShellExecuteW(nullptr, nullptr, file, nullptr, nullptr, SW_SHOW);
            return;
        }
        case 0x40:
            ::WinExec("taskmgr.exe", SW_SHOW);
            return;
        case 0x50:
            OpenSystemInformation(-1, -1, SYSINFO_MENU);
            return;
        case 0x60:
            ::ShellExecuteW(nullptr, nullptr, m_displayModeCmd, nullptr, nullptr, SW_SHOW);
            return;
        default:
            CDialogEx::OnSysCommand(id, lp);
    }
}
