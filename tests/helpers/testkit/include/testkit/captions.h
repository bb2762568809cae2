// Whether a window's captions fit their controls with the fonts the controls actually draw in: the
// face Windows selected for the font a control was given, which, where the face asked for is
// missing, is another one of other widths. Looks at the visible static and button controls of a
// window of this thread's process, as those controls lay their text out.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace testkit {

namespace captions_detail {

inline std::string Utf8(const std::wstring& text) {
    const int n = ::WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(n > 0 ? n : 0), '\0');
    if (n > 0) ::WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), &out[0], n, nullptr, nullptr);
    return out;
}

// Where a control lays its caption out and how (DrawText flags); false for a control whose text
// is no caption (edits, lists, pictures, texts that end in an ellipsis).
inline bool CaptionBox(HWND control, RECT& box, UINT& format) {
    wchar_t cls[32] = {};
    ::GetClassNameW(control, cls, 32);
    const LONG style = ::GetWindowLongW(control, GWL_STYLE);
    ::GetClientRect(control, &box);
    format = DT_EXPANDTABS;
    if (_wcsicmp(cls, L"Static") == 0) {
        const LONG type = style & SS_TYPEMASK;
        if (type != SS_LEFT && type != SS_CENTER && type != SS_RIGHT && type != SS_SIMPLE && type != SS_LEFTNOWORDWRAP)
            return false;
        if (style & SS_ELLIPSISMASK) return false;
        if (style & SS_NOPREFIX) format |= DT_NOPREFIX;
        const bool oneLine = type == SS_SIMPLE || type == SS_LEFTNOWORDWRAP || (style & SS_CENTERIMAGE);
        format |= oneLine ? DT_SINGLELINE : DT_WORDBREAK;
        return true;
    }
    if (_wcsicmp(cls, L"Button") == 0) {
        const LONG type = style & BS_TYPEMASK;
        format |= (style & BS_MULTILINE) ? DT_WORDBREAK : DT_SINGLELINE;
        switch (type) {
        case BS_OWNERDRAW:
            // The suite's own buttons draw the caption over the whole button.
            format = DT_SINGLELINE;
            return true;
        case BS_PUSHBUTTON:
        case BS_DEFPUSHBUTTON:
            // Within the button's raised edge and focus frame.
            ::InflateRect(&box, -3, -3);
            return true;
        case BS_CHECKBOX:
        case BS_AUTOCHECKBOX:
        case BS_RADIOBUTTON:
        case BS_AUTORADIOBUTTON:
        case BS_3STATE:
        case BS_AUTO3STATE:
            // Beside the box or the circle.
            box.left += ::GetSystemMetrics(SM_CXMENUCHECK) + 4;
            return true;
        case BS_GROUPBOX:
            // In the frame's top line, with a gap at each end.
            box.left += 8;
            box.right -= 8;
            format = DT_SINGLELINE;
            return true;
        default:
            return false;
        }
    }
    return false;
}

}  // namespace captions_detail

// One line for every visible static or button control of the window (and of the windows within
// it) whose caption does not fit (one line: its width; wrapped lines: their width and height): its
// id, text, the size it needs and the size it has, and the face and height of the font it is drawn
// in. Empty when every caption fits.
inline std::vector<std::string> CutCaptions(HWND window) {
    std::vector<std::string> cut;
    ::EnumChildWindows(
        window,
        [](HWND control, LPARAM lp) -> BOOL {
            auto* out = reinterpret_cast<std::vector<std::string>*>(lp);
            if (!::IsWindowVisible(control)) return TRUE;
            const int length = ::GetWindowTextLengthW(control);
            if (length <= 0) return TRUE;
            std::wstring text(static_cast<size_t>(length) + 1, L'\0');
            text.resize(static_cast<size_t>(::GetWindowTextW(control, &text[0], length + 1)));
            RECT box{};
            UINT format = 0;
            if (text.empty() || !captions_detail::CaptionBox(control, box, format)) return TRUE;
            HFONT font = reinterpret_cast<HFONT>(::SendMessageW(control, WM_GETFONT, 0, 0));
            HDC dc = ::GetDC(control);
            HGDIOBJ old = ::SelectObject(dc, font ? static_cast<HGDIOBJ>(font) : ::GetStockObject(SYSTEM_FONT));
            const int width = box.right - box.left, height = box.bottom - box.top;
            RECT need{0, 0, (format & DT_WORDBREAK) ? width : 0, 0};
            ::DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &need, format | DT_CALCRECT);
            wchar_t face[LF_FACESIZE] = {};
            ::GetTextFaceW(dc, LF_FACESIZE, face);
            TEXTMETRICW metrics{};
            ::GetTextMetricsW(dc, &metrics);
            ::SelectObject(dc, old);
            ::ReleaseDC(control, dc);
            // One line may stand out of its box by the face's leading: its width counts. Wrapped
            // lines that do not all fit lose the last ones.
            if (need.right - need.left <= width && ((format & DT_SINGLELINE) || need.bottom - need.top <= height)) return TRUE;
            out->push_back("control " + std::to_string(::GetDlgCtrlID(control)) + " \"" + captions_detail::Utf8(text) +
                           "\" needs " + std::to_string(need.right - need.left) + " x " +
                           std::to_string(need.bottom - need.top) + " in " + std::to_string(width) + " x " +
                           std::to_string(height) + " (" + captions_detail::Utf8(face) + ", " +
                           std::to_string(metrics.tmHeight) + " px)");
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&cut));
    return cut;
}

}  // namespace testkit
