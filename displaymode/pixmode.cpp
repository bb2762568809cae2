/*
 * Drives the display mode tool. Scan reads every offered mode and the mode in use through
 * DisplayAccess. Run then picks one step from the switches, and any change goes through
 * ApplyDisplayMode with its timed keep-or-revert question. The four-button dialog reaches the same
 * change: its dialog procedure finds the tool through DWLP_USER, which is stored at WM_INITDIALOG.
 * Texts come from the string resources of the given module. Scan must run before Run or the
 * dialog, since both read modes_, scan_ and current_.
 */
#include "pixmode.h"

#include <shellapi.h>

#include <cstdio>
#include <memory>

#include "resource.h"

namespace {

// A display driver offers some dozens of modes; more than this is not a list of modes.
const DWORD kMaxModes = 4096;

// thread_local because the timer procedure has no parameter to carry the flag, so each thread's
// box sees only its own timeout.
thread_local bool t_timedOut = false;

// The timer is killed first so that it fires only once.
void CALLBACK ConfirmTimerProc(HWND, UINT, UINT_PTR timer, DWORD) {
    ::KillTimer(nullptr, timer);
    t_timedOut = true;
    // Ends the message box's loop.
    ::PostQuitMessage(0);
}

DisplayModeSize SizeOf(const DEVMODEW& m) { return {m.dmPelsWidth, m.dmPelsHeight, m.dmBitsPerPel}; }

bool SameSize(const DEVMODEW& a, const DEVMODEW& b) {
    return a.dmPelsWidth == b.dmPelsWidth && a.dmPelsHeight == b.dmPelsHeight;
}

int Int(DWORD value) { return static_cast<int>(value); }

}  // namespace

int TimedConfirmBox(const std::wstring& text, const std::wstring& caption, DWORD ms, UINT type) {
    // Reset first, so a timeout from an earlier box on this thread does not count for this one.
    t_timedOut = false;
    // A timer without a window calls ConfirmTimerProc from this thread's message loop, which the
    // message box runs while it waits.
    UINT_PTR timer = ::SetTimer(nullptr, 0, ms, ConfirmTimerProc);
    int answer = ::MessageBoxW(nullptr, text.c_str(), caption.c_str(), type);
    ::KillTimer(nullptr, timer);
    // The quit message ends the box with some answer, so the flag, not the answer, tells that the
    // time ran out.
    if (t_timedOut) {
        // The WM_QUIT posted by the timer is removed so that the next message loop on this thread
        // does not end at once.
        MSG msg;
        ::PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
        return -1;
    }
    return answer;
}

void CenterTopmost(HWND window) {
    RECT desktop, own;
    ::GetWindowRect(::GetDesktopWindow(), &desktop);
    ::GetWindowRect(window, &own);
    // On a 1920x1080 desktop, a 400x300 window lands at ((1920-400)/2, (1080-300)/2) = (760, 390).
    int width = own.right - own.left;
    int height = own.bottom - own.top;
    ::SetWindowPos(window, HWND_TOPMOST, (desktop.right - width) / 2, (desktop.bottom - height) / 2, width, height,
                   SWP_SHOWWINDOW);
}

std::vector<std::wstring> DisplayModeCommandLine() {
    int count = 0;
    // The array is freed with LocalFree on return; a failed split gives an empty list.
    std::unique_ptr<LPWSTR, decltype(&::LocalFree)> argv(::CommandLineToArgvW(::GetCommandLineW(), &count),
                                                          &::LocalFree);
    std::vector<std::wstring> args;
    if (argv)
        for (int i = 0; i < count; ++i) args.emplace_back(argv.get()[i]);
    return args;
}

DisplayModeTool::DisplayModeTool(DisplayAccess& display, HINSTANCE resources, DWORD confirmMs)
    : display_(display), resources_(resources), confirmMs_(confirmMs) {}

void DisplayModeTool::Scan() {
    modes_.clear();
    DEVMODEW mode;
    // Stops at the first index the display refuses, or at kMaxModes.
    for (DWORD i = 0; i < kMaxModes && ReadMode(i, mode); ++i) modes_.push_back(mode);
    std::vector<DisplayModeSize> sizes;
    for (const DEVMODEW& m : modes_) sizes.push_back(SizeOf(m));
    scan_ = ScanDisplayModes(sizes);
    // On failure current_ becomes an all-zero record rather than a half-filled one.
    if (!ReadMode(ENUM_CURRENT_SETTINGS, current_)) current_ = DEVMODEW{};
}

bool DisplayModeTool::ReadMode(DWORD index, DEVMODEW& mode) {
    // Cleared first so that nothing from an earlier read survives in the fields the system leaves
    // alone.
    mode = DEVMODEW{};
    mode.dmSize = sizeof(mode);
    return display_.Mode(index, mode);
}

int DisplayModeTool::Run(const std::vector<std::wstring>& args) {
    // scan_ indexes are -1 for modes not found; the two flags tell the parser whether an XGA and
    // an SXGA mode exist.
    DisplaySwitches switches = ParseDisplaySwitches(args, scan_.xga >= 0, scan_.sxga >= 0);
    confirm_ = switches.confirm;
    switch (NextDisplayStep(switches)) {
    case DisplayStep::Help: ShowHelp(); break;
    case DisplayStep::List: ShowSupportedModes(); break;
    case DisplayStep::ShowCurrent: ShowCurrentMode(); break;
    case DisplayStep::ApplyTarget:
        // Record gives null when the scan found no such mode, and then nothing is applied.
        if (const DEVMODEW* target = Record(switches.target)) ApplyDisplayMode(*target);
        break;
    case DisplayStep::SetClosest: SetClosestMode(switches.width, switches.height); break;
    case DisplayStep::Window: ShowModeWindow(); break;
    }
    return 1;
}

bool DisplayModeTool::ApplyDisplayMode(const DEVMODEW& mode) {
    DEVMODEW target = mode;
    // Change takes a non-const record, so a copy is passed and the caller's mode stays untouched.
    LONG result = display_.Change(target);
    if (result != DISP_CHANGE_SUCCESSFUL) {
        // Nothing changed: there is nothing to keep or revert. The report ends by itself like the
        // question, so that a run nobody watches goes on.
        TimedConfirmBox(Format(IDS_CHANGE_REFUSED, Int(mode.dmPelsWidth), Int(mode.dmPelsHeight),
                               Int(mode.dmBitsPerPel), static_cast<int>(result)),
                        Text(IDS_CHANGE_CAPTION), confirmMs_, MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    if (!confirm_) return true;
    // Rounded up to whole seconds: 10000 ms gives 10, and 10001 ms gives 11.
    int seconds = static_cast<int>((confirmMs_ + 999) / 1000);
    int answer = TimedConfirmBox(Format(IDS_KEEP_QUESTION, seconds), Text(IDS_CHANGE_CAPTION), confirmMs_, MB_YESNO);
    // No, and the -1 of a timeout, both revert.
    if (answer != IDYES) {
        // current_ is the mode Scan read at start; it is copied because Change takes a non-const
        // record.
        DEVMODEW start = current_;
        display_.Change(start);
    }
    // True once the change succeeded, whether it was kept or reverted.
    return true;
}

void DisplayModeTool::SetClosestMode(int64_t width, int64_t height) {
    std::vector<DisplayModeSize> sizes;
    for (const DEVMODEW& m : modes_) sizes.push_back(SizeOf(m));
    // sizes is built in the order of modes_, so best indexes modes_ directly; a negative value
    // means no mode fits.
    int best = ClosestDisplayMode(sizes, width, height);
    if (best >= 0) ApplyDisplayMode(modes_[best]);
}

void DisplayModeTool::ShowSupportedModes() {
    std::vector<DisplayModeSize> sizes;
    for (const DEVMODEW& m : modes_) sizes.push_back(SizeOf(m));
    ::MessageBoxW(nullptr, SupportedModesText(sizes).c_str(), Text(IDS_SUPPORTED_CAPTION).c_str(), MB_OK);
}

void DisplayModeTool::ShowCurrentMode() {
    DEVMODEW now;
    // Read afresh rather than taken from current_, so it shows any change made since Scan.
    if (!ReadMode(ENUM_CURRENT_SETTINGS, now)) now = DEVMODEW{};
    ::MessageBoxW(nullptr,
                  Format(IDS_CURRENT_SETTING, Int(now.dmPelsWidth), Int(now.dmPelsHeight), Int(now.dmBitsPerPel)).c_str(),
                  L"", MB_OK);
}

void DisplayModeTool::ShowHelp() {
    ::MessageBoxW(nullptr, Text(IDS_HELP_TEXT).c_str(), Text(IDS_HELP_CAPTION).c_str(), MB_OK);
}

INT_PTR DisplayModeTool::ShowModeWindow() {
    // this travels as the init parameter, and DisplayModeDlgProc stores it at WM_INITDIALOG.
    return ::DialogBoxParamW(resources_, MAKEINTRESOURCEW(IDD_DISPLAYMODE), nullptr, DisplayModeDlgProc,
                             reinterpret_cast<LPARAM>(this));
}

const DEVMODEW* DisplayModeTool::Record(DisplayTarget target) const {
    // Stays -1 for None and for a target the scan did not find, giving null.
    int index = -1;
    switch (target) {
    case DisplayTarget::Minimum: index = scan_.minimum; break;
    case DisplayTarget::Maximum: index = scan_.maximum; break;
    case DisplayTarget::Xga: index = scan_.xga; break;
    case DisplayTarget::Sxga: index = scan_.sxga; break;
    case DisplayTarget::None: break;
    }
    return index >= 0 ? &modes_[index] : nullptr;
}

std::wstring DisplayModeTool::Text(UINT id) const {
    const wchar_t* text = nullptr;
    // With a buffer length of 0, LoadStringW writes a pointer to the resource text itself into
    // text; that text is not terminated, so the returned length bounds the copy.
    int length = ::LoadStringW(resources_, id, reinterpret_cast<LPWSTR>(&text), 0);
    return length > 0 ? std::wstring(text, length) : std::wstring();
}

template <typename... Ints>
std::wstring DisplayModeTool::Format(UINT id, Ints... values) const {
    std::wstring format = Text(id);
    // _scwprintf counts the characters without the terminator; an empty or failing format is
    // returned as it stands.
    int length = _scwprintf(format.c_str(), values...);
    if (length <= 0) return format;
    // One extra character leaves room for the terminator that _snwprintf writes; the resize then
    // cuts it off.
    std::wstring out(static_cast<size_t>(length) + 1, L'\0');
    _snwprintf(&out[0], out.size(), format.c_str(), values...);
    out.resize(length);
    return out;
}

// The third button offers the XGA mode, or the 1280-wide mode where no 1024-wide one exists, as
// "/xga" does.
void DisplayModeTool::InitWindow(HWND window) {
    // The same choice DisplayModeDlgProc makes when IDC_XGA is clicked, so the label and the
    // applied mode agree.
    const DisplayTarget third = scan_.xga >= 0 ? DisplayTarget::Xga : DisplayTarget::Sxga;
    const struct {
        int id;
        UINT text;
        const DEVMODEW* mode;
    } buttons[] = {
        {IDOK, IDS_BUTTON_CURRENT, &current_},
        {IDC_MAXIMUM, IDS_BUTTON_MAXIMUM, Record(DisplayTarget::Maximum)},
        {IDC_MINIMUM, IDS_BUTTON_MINIMUM, Record(DisplayTarget::Minimum)},
        {IDC_XGA, static_cast<UINT>(third == DisplayTarget::Xga ? IDS_BUTTON_XGA : IDS_BUTTON_SXGA), Record(third)},
    };
    for (const auto& b : buttons) {
        HWND button = ::GetDlgItem(window, b.id);
        // A mode the scan did not find hides its button.
        if (!b.mode) {
            ::ShowWindow(button, SW_HIDE);
            continue;
        }
        ::SetWindowTextW(button, Format(b.text, Int(b.mode->dmPelsWidth), Int(b.mode->dmPelsHeight)).c_str());
        // A mode of the size in use is no change; the first button keeps it and stays.
        if (b.id != IDOK && SameSize(*b.mode, current_)) ::EnableWindow(button, FALSE);
    }
    // Shown only now, with its texts.
    CenterTopmost(window);
}

INT_PTR CALLBACK DisplayModeTool::DisplayModeDlgProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Zero until WM_INITDIALOG stores the pointer, so messages that come earlier see a null tool.
    auto* tool = reinterpret_cast<DisplayModeTool*>(::GetWindowLongPtrW(window, DWLP_USER));
    switch (message) {
    case WM_INITDIALOG:
        ::SetWindowLongPtrW(window, DWLP_USER, lParam);
        reinterpret_cast<DisplayModeTool*>(lParam)->InitWindow(window);
        // FALSE keeps the system from setting the default focus.
        return FALSE;
    case WM_PAINT:
        // Reasserts topmost on each paint once the window is shown.
        if (::IsWindowVisible(window))
            ::SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
        return FALSE;
    case WM_COMMAND: {
        // Only button clicks count, and only after the tool pointer is stored.
        if (HIWORD(wParam) != BN_CLICKED || !tool) return FALSE;
        const int id = LOWORD(wParam);
        DisplayTarget target = DisplayTarget::None;
        if (id == IDC_MINIMUM) target = DisplayTarget::Minimum;
        else if (id == IDC_MAXIMUM) target = DisplayTarget::Maximum;
        else if (id == IDC_XGA) target = tool->scan_.xga >= 0 ? DisplayTarget::Xga : DisplayTarget::Sxga;
        else if (id != IDOK && id != IDCANCEL) return FALSE;
        // IDOK and IDCANCEL close without a change; the other three hide the window before the
        // change and its question.
        if (target != DisplayTarget::None) {
            ::ShowWindow(window, SW_HIDE);
            if (const DEVMODEW* mode = tool->Record(target)) tool->ApplyDisplayMode(*mode);
        }
        ::PostMessageW(window, WM_CLOSE, 0, 0);
        return TRUE;
    }
    // EndDialog gives ShowModeWindow its result of 1.
    case WM_CLOSE:
        ::EndDialog(window, 1);
        return TRUE;
    }
    return FALSE;
}
