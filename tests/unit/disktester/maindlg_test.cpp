// The main window's keys: it closes only by its close button.
#include <gtest/gtest.h>
#include <windows.h>

#include "maindlg.h"

namespace {

TEST(MainWindowKeys, EscEnterAndSystemKeysNeverReachTheWindow) {
    CPlatterunDlg dlg;
    // Called through a CWnd pointer, so the dialog's own PreTranslateMessage override is reached
    // as the message loop would reach it.
    CWnd* window = &dlg;
    const struct {
        UINT message;
        WPARAM key;
        // TRUE when PreTranslateMessage claims the message, so it never gets to the window.
        BOOL swallowed;
    } cases[] = {
        {WM_KEYDOWN, VK_ESCAPE, TRUE},  {WM_KEYDOWN, VK_RETURN, TRUE}, {WM_SYSKEYDOWN, VK_F4, TRUE},
        {WM_SYSKEYDOWN, VK_F10, TRUE},  {WM_SYSKEYDOWN, VK_MENU, TRUE}, {WM_KEYDOWN, 'A', FALSE},
        {WM_KEYDOWN, VK_TAB, FALSE},    {WM_KEYUP, VK_ESCAPE, FALSE},  {WM_CHAR, VK_RETURN, FALSE},
    };
    for (const auto& c : cases) {
        // Only message and wParam are set; every other field, the window handle included, stays
        // zero.
        MSG msg{};
        msg.message = c.message;
        msg.wParam = c.key;
        EXPECT_EQ(c.swallowed, window->PreTranslateMessage(&msg)) << std::hex << c.message << " " << c.key;
    }
}

}  // namespace
