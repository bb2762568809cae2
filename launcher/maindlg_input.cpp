// The main window's keyboard and mouse.
#include "hotspot.h"
#include "maindlg.h"
#include "resource.h"

namespace {
// The shell's show-system-menu message.
const UINT kShowSystemMenu = 0x313;
}  // namespace

const HOTSPOT kMainHotspots[] = {{28, 8, 100, 79, 2}, {0, 0, 0, 0, -1}};

int HitTestHotspot(int x, int y, const HOTSPOT* table, const DpiScaled& scale) {
    for (; table->id != -1; ++table) {
        if (scale.ScaleX(table->left) < x && x < scale.ScaleX(table->right) && scale.ScaleY(table->top) < y &&
            y < scale.ScaleY(table->bottom))
            return table->id;
    }
    return -1;
}

BOOL CqzlaunchDlg::PreTranslateMessage(MSG* msg) {
    // Only the launcher's own window and its children: a message of another window that a loop of
    // this thread hands round (the script window, a test dialog) is none of its business.
    if (!m_hWnd || !msg->hwnd || (msg->hwnd != m_hWnd && !::IsChild(m_hWnd, msg->hwnd))) return FALSE;
    if (msg->hwnd == m_summaryEdit.m_hWnd && m_summaryEdit.m_hWnd) {
        m_summaryEdit.SendMessage(EM_SETSEL, static_cast<WPARAM>(-1), 0);
        m_summaryEdit.SendMessage(EM_SCROLLCARET);
        if (msg->message == WM_KEYDOWN) return TRUE;
    }
    if (msg->message == WM_SYSKEYDOWN && msg->wParam == VK_MENU) return TRUE;
    if (msg->message != WM_KEYDOWN) return CDialogEx::PreTranslateMessage(msg);

    UINT key = static_cast<UINT>(msg->wParam);
    if (key == VK_MENU) return TRUE;
    // A key that the window acts on (or keeps from acting) is used up here: handed on, it would
    // reach the focused control too, and Space or Enter there presses a button (the close button
    // is the first to have the focus).
    // While a menu action runs (a script, a program, an information dialog) or a modal window owns
    // the launcher, no key acts; Enter and Esc never reach the dialog manager, which would end the
    // window.
    if (g_MenuBusy != 0 || (m_screen & SCREEN_BUSY) || !::IsWindowEnabled(m_hWnd)) {
        if (key == VK_RETURN || key == VK_CANCEL || key == VK_ESCAPE) return TRUE;
        return CDialogEx::PreTranslateMessage(msg);
    }
    if (m_screen == SCREEN_MENU && key >= 0x31 && key <= 0x38) {
        OnScriptButton(IDC_MENU_BUTTON_FIRST + key - 0x31);
        return TRUE;
    }

    if (m_screen == SCREEN_MENU) {
        switch (key) {
            case VK_RETURN:
            case VK_CANCEL:
                return TRUE;
            case VK_ESCAPE: {
                CString question;
                question.LoadString(IDS_EXIT_QUESTION);
                if (::MessageBoxW(m_hWnd, question, L"", MB_YESNO | MB_ICONQUESTION) == IDYES) EndDialog(0);
                return TRUE;
            }
            case VK_LEFT:
            case VK_RIGHT:
            case VK_UP:
            case VK_DOWN:
            case VK_SPACE: {
                if (m_buttonCount <= 0) return TRUE;
                if (m_keySelection < 0) {
                    m_keySelection = 0;
                    if (m_pMenuButtons[0]) m_pMenuButtons[0]->Select();
                    return TRUE;
                }
                if (m_pMenuButtons[m_keySelection]) m_pMenuButtons[m_keySelection]->Deselect();
                int step = key == VK_RIGHT ? 1 : key == VK_LEFT ? -1 : key == VK_DOWN ? 2 : key == VK_UP ? -2 : 0;
                int next = m_keySelection + step;
                if (next < 0) next = m_buttonCount - 1;
                if (next >= m_buttonCount) next = 0;
                m_keySelection = next;
                if (m_pMenuButtons[next]) m_pMenuButtons[next]->Select();
                if (key == VK_SPACE) OnScriptButton(IDC_MENU_BUTTON_FIRST + m_keySelection);
                return TRUE;
            }
            case 'I':
                OpenSystemInformation(-1, -1, SYSINFO_KEY);
                return TRUE;
            case 'O': {
                CPoint p(0, 0);
                ClientToScreen(&p);
                PostMessage(kShowSystemMenu, 0, MAKELPARAM(p.x + 50, p.y + 50));
                return TRUE;
            }
            default:
                break;
        }
    } else if (m_screen == SCREEN_RESULT) {
        switch (key) {
            case VK_RETURN:
            case VK_CANCEL:
                return TRUE;
            case VK_ESCAPE:
                m_screen = SCREEN_MENU;
                SwitchScreen(SCREEN_MENU);
                return TRUE;
            case 'S':
                if (::GetKeyState(VK_CONTROL) < 0) {
                    OnBnClickedSave();
                    return TRUE;
                }
                break;
            default:
                break;
        }
    }
    return CDialogEx::PreTranslateMessage(msg);
}

void CqzlaunchDlg::OnRButtonDown(UINT flags, CPoint point) {
    if (point.x > ScaleX(15) && point.x < ScaleX(90) && point.y > ScaleY(10) && point.y < ScaleY(80)) {
        CPoint p = point;
        ClientToScreen(&p);
        PostMessage(kShowSystemMenu, 0, MAKELPARAM(p.x, p.y));
    }
    CDialogEx::OnRButtonDown(flags, point);
}

void CqzlaunchDlg::OnLButtonDown(UINT flags, CPoint point) {
    if ((m_screen & SCREEN_BUSY) == 0) {
        CPoint cursor;
        ::GetCursorPos(&cursor);
        ScreenToClient(&cursor);
        if (HitTestHotspot(cursor.x, cursor.y, kMainHotspots, *this) == 2 && g_MenuBusy == 0) {
            if (::GetKeyState(VK_LSHIFT) < 0) {
                CPoint p = point;
                ClientToScreen(&p);
                PostMessage(kShowSystemMenu, 0, MAKELPARAM(p.x, p.y));
            } else {
                OpenSystemInformation(-1, -1, SYSINFO_TOGGLE);
            }
        }
    }
    CDialogEx::OnLButtonDown(flags, point);
}
