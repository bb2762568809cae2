// Windows: CCmdTarget, CWnd, message maps, data exchange.
//
// Every window of ours is subclassed to one window procedure that stores the object on the
// window and forwards to the virtual WindowProc. A message map is a static table of
// (message, notification code, control ids, handler); the handlers are small functions made by
// the ON_... macros, so each entry calls the member with its own argument types. Control
// notifications (WM_COMMAND, WM_NOTIFY, WM_CTLCOLOR*, WM_DRAWITEM) are offered to the control
// that sent them first ("reflection"); only when it does not handle them does the parent see them.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include "fw/gdi.h"
#include "fw/strings.h"

// Forward declarations so that the map types and handler macros can name these classes before they
// are defined.
class CCmdTarget;
class CWnd;
class CDataExchange;
class CScrollBar;
class CMenu;

namespace fw {
// The raw message values, bundled so that every map handler has the same signature.
struct MsgArgs {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    UINT extra;  // nCtlColor for WM_CTLCOLOR*
};
using MsgHandler = bool (*)(CCmdTarget* self, const MsgArgs& args, LRESULT* result);
// One message-map row. The handler unpacks MsgArgs into the member's own parameter types.
struct MsgEntry {
    UINT message;           // window message, WM_COMMAND/WM_NOTIFY, or WM_REFLECT_BASE + message
    UINT code;              // notification code for WM_COMMAND/WM_NOTIFY
    UINT idFirst, idLast;   // control id range (0, 0: any)
    // ON_REGISTERED_MESSAGE leaves message as 0 and stores the variable's address here, because a
    // registered message id exists only at run time.
    const UINT* messageVar; // registered message: its id is read at dispatch time
    // Returns true when it handled the message. The FW_ENTRY bodies return true unless they exit
    // early, as the reflected WM_CTLCOLOR entry does when it gets no brush.
    MsgHandler handler;
};
// base is a function rather than a pointer, so each base map, a function-local static, is built on
// first use whatever the initialization order.
struct MessageMap {
    const MessageMap* (*base)();
    // The array ends with the all-zero row from END_MESSAGE_MAP, whose null handler marks the end.
    const MsgEntry* entries;
};
// Looks a message up along a class's chain of maps.
const MsgEntry* FindEntry(const MessageMap* map, UINT message, UINT code, UINT id);
}  // namespace fw

// A reflected message is looked up under WM_REFLECT_BASE plus its own id. For example, WM_COMMAND
// (0x0111) is looked up as 0xBD11.
#define WM_REFLECT_BASE 0xBC00
#ifndef WM_CTLCOLOR
// Map entries use this single id for all the WM_CTLCOLOR* messages, with the kind of control
// carried in MsgArgs::extra.
#define WM_CTLCOLOR 0x0019
#endif
// nCtlColor values of OnCtlColor.
#ifndef CTLCOLOR_MSGBOX
#define CTLCOLOR_MSGBOX 0
#define CTLCOLOR_EDIT 1
#define CTLCOLOR_LISTBOX 2
#define CTLCOLOR_BTN 3
#define CTLCOLOR_DLG 4
#define CTLCOLOR_SCROLLBAR 5
#define CTLCOLOR_STATIC 6
#endif

// The root of the message-map chain: a static function returns each class's own map, and the
// virtual one returns the most derived object's map, where dispatch starts.
class CCmdTarget {
public:
    virtual ~CCmdTarget() = default;
    virtual const fw::MessageMap* GetMessageMap() const { return GetThisMessageMap(); }
    static const fw::MessageMap* GetThisMessageMap();
};

// Goes inside the class body and leaves the access level at protected, so any members declared
// after it need their own access specifier.
#define DECLARE_MESSAGE_MAP()                            \
protected:                                               \
    static const fw::MessageMap* GetThisMessageMap();    \
    const fw::MessageMap* GetMessageMap() const override;

// Defines both functions declared by DECLARE_MESSAGE_MAP. ThisClass is what the handlers cast to,
// and TheBaseClass links this map to the base class's map. The entries follow, closed by
// END_MESSAGE_MAP.
#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                                 \
    const fw::MessageMap* theClass::GetMessageMap() const { return GetThisMessageMap(); }      \
    const fw::MessageMap* theClass::GetThisMessageMap() {                                       \
        typedef theClass ThisClass;                                                             \
        typedef baseClass TheBaseClass;                                                         \
        static const fw::MsgEntry entries[] = {
// Adds the all-zero terminating row and the static map that chains to the base class.
#define END_MESSAGE_MAP()                                                                       \
            {0, 0, 0, 0, nullptr, nullptr}};                                                    \
        static const fw::MessageMap map = {&TheBaseClass::GetThisMessageMap, entries};          \
        return &map;                                                                            \
    }

// The handler receives a CCmdTarget*, which is cast back to the class whose map holds the entry.
#define FW_SELF static_cast<ThisClass*>(self_)
// Each handler is a captureless lambda, which converts to the plain MsgHandler function pointer.
// The body runs and then true is returned; the void casts silence warnings in bodies that do not
// use a_ or r_.
#define FW_ENTRY(msg, code, id1, id2, var, body)                                                 \
    {(msg), (code), (id1), (id2), (var),                                                        \
     [](CCmdTarget* self_, const fw::MsgArgs& a_, LRESULT* r_) -> bool { (void)a_; (void)r_; body; return true; }},

// Each half is cast through short so that coordinates left of or above the origin stay negative.
// For example, a LOWORD of 0xFFFB gives x = -5.
#define FW_POINT_ARG CPoint(static_cast<short>(LOWORD(a_.lParam)), static_cast<short>(HIWORD(a_.lParam)))

#define ON_WM_PAINT() FW_ENTRY(WM_PAINT, 0, 0, 0, nullptr, FW_SELF->OnPaint())
#define ON_WM_TIMER() FW_ENTRY(WM_TIMER, 0, 0, 0, nullptr, FW_SELF->OnTimer(static_cast<UINT_PTR>(a_.wParam)))
#define ON_WM_DESTROY() FW_ENTRY(WM_DESTROY, 0, 0, 0, nullptr, FW_SELF->OnDestroy())
#define ON_WM_CLOSE() FW_ENTRY(WM_CLOSE, 0, 0, 0, nullptr, FW_SELF->OnClose())
// OnCreate's int result becomes the message result, so returning -1 makes window creation fail, as
// in Win32.
#define ON_WM_CREATE() FW_ENTRY(WM_CREATE, 0, 0, 0, nullptr, *r_ = FW_SELF->OnCreate(reinterpret_cast<LPCREATESTRUCT>(a_.lParam)))
// The HDC is wrapped in a temporary CDC for the call and detached before the wrapper leaves scope,
// so the wrapper gives up the handle.
#define ON_WM_ERASEBKGND() \
    FW_ENTRY(WM_ERASEBKGND, 0, 0, 0, nullptr, CDC dc_; dc_.Attach(reinterpret_cast<HDC>(a_.wParam)); *r_ = FW_SELF->OnEraseBkgnd(&dc_); dc_.Detach())
// The control's HWND from lParam is wrapped by FromHandle, which may be a temporary wrapper. The
// returned brush is the message result.
#define ON_WM_CTLCOLOR()                                                                         \
    FW_ENTRY(WM_CTLCOLOR, 0, 0, 0, nullptr, CDC dc_; dc_.Attach(reinterpret_cast<HDC>(a_.wParam)); \
             *r_ = reinterpret_cast<LRESULT>(FW_SELF->OnCtlColor(&dc_, CWnd::FromHandle(reinterpret_cast<HWND>(a_.lParam)), a_.extra)); dc_.Detach())
// Runs in the control's own map. A null brush returns false, so the message is not treated as
// handled and goes on to the parent's OnCtlColor.
#define ON_WM_CTLCOLOR_REFLECT()                                                                 \
    FW_ENTRY(WM_REFLECT_BASE + WM_CTLCOLOR, 0, 0, 0, nullptr, CDC dc_; dc_.Attach(reinterpret_cast<HDC>(a_.wParam)); \
             *r_ = reinterpret_cast<LRESULT>(FW_SELF->CtlColor(&dc_, a_.extra)); dc_.Detach(); if (!*r_) return false)
// The result is always TRUE, telling the system the item was drawn.
#define ON_WM_DRAWITEM() \
    FW_ENTRY(WM_DRAWITEM, 0, 0, 0, nullptr, FW_SELF->OnDrawItem(static_cast<int>(a_.wParam), reinterpret_cast<LPDRAWITEMSTRUCT>(a_.lParam)); *r_ = TRUE)
#define ON_WM_SYSCOMMAND() FW_ENTRY(WM_SYSCOMMAND, 0, 0, 0, nullptr, FW_SELF->OnSysCommand(static_cast<UINT>(a_.wParam), a_.lParam))
#define ON_WM_QUERYDRAGICON() FW_ENTRY(WM_QUERYDRAGICON, 0, 0, 0, nullptr, *r_ = reinterpret_cast<LRESULT>(FW_SELF->OnQueryDragIcon()))
#define ON_WM_LBUTTONDOWN() FW_ENTRY(WM_LBUTTONDOWN, 0, 0, 0, nullptr, FW_SELF->OnLButtonDown(static_cast<UINT>(a_.wParam), FW_POINT_ARG))
#define ON_WM_LBUTTONUP() FW_ENTRY(WM_LBUTTONUP, 0, 0, 0, nullptr, FW_SELF->OnLButtonUp(static_cast<UINT>(a_.wParam), FW_POINT_ARG))
#define ON_WM_LBUTTONDBLCLK() FW_ENTRY(WM_LBUTTONDBLCLK, 0, 0, 0, nullptr, FW_SELF->OnLButtonDblClk(static_cast<UINT>(a_.wParam), FW_POINT_ARG))
#define ON_WM_RBUTTONDOWN() FW_ENTRY(WM_RBUTTONDOWN, 0, 0, 0, nullptr, FW_SELF->OnRButtonDown(static_cast<UINT>(a_.wParam), FW_POINT_ARG))
#define ON_WM_RBUTTONUP() FW_ENTRY(WM_RBUTTONUP, 0, 0, 0, nullptr, FW_SELF->OnRButtonUp(static_cast<UINT>(a_.wParam), FW_POINT_ARG))
#define ON_WM_MOUSEMOVE() FW_ENTRY(WM_MOUSEMOVE, 0, 0, 0, nullptr, FW_SELF->OnMouseMove(static_cast<UINT>(a_.wParam), FW_POINT_ARG))
#define ON_WM_MOUSEHOVER() FW_ENTRY(WM_MOUSEHOVER, 0, 0, 0, nullptr, FW_SELF->OnMouseHover(static_cast<UINT>(a_.wParam), FW_POINT_ARG))
#define ON_WM_MOUSELEAVE() FW_ENTRY(WM_MOUSELEAVE, 0, 0, 0, nullptr, FW_SELF->OnMouseLeave())
#define ON_WM_SETCURSOR()                                                                        \
    FW_ENTRY(WM_SETCURSOR, 0, 0, 0, nullptr,                                                    \
             *r_ = FW_SELF->OnSetCursor(CWnd::FromHandle(reinterpret_cast<HWND>(a_.wParam)), LOWORD(a_.lParam), HIWORD(a_.lParam)))
// The point in lParam is in screen coordinates for this message.
#define ON_WM_NCHITTEST() FW_ENTRY(WM_NCHITTEST, 0, 0, 0, nullptr, *r_ = FW_SELF->OnNcHitTest(FW_POINT_ARG))
#define ON_WM_SIZE() FW_ENTRY(WM_SIZE, 0, 0, 0, nullptr, FW_SELF->OnSize(static_cast<UINT>(a_.wParam), LOWORD(a_.lParam), HIWORD(a_.lParam)))
// Signed, unlike OnSize's cx and cy, because a window can sit at negative coordinates.
#define ON_WM_MOVE() FW_ENTRY(WM_MOVE, 0, 0, 0, nullptr, FW_SELF->OnMove(static_cast<short>(LOWORD(a_.lParam)), static_cast<short>(HIWORD(a_.lParam))))
#define ON_WM_SHOWWINDOW() FW_ENTRY(WM_SHOWWINDOW, 0, 0, 0, nullptr, FW_SELF->OnShowWindow(static_cast<BOOL>(a_.wParam), static_cast<UINT>(a_.lParam)))
#define ON_WM_KEYDOWN() \
    FW_ENTRY(WM_KEYDOWN, 0, 0, 0, nullptr, FW_SELF->OnKeyDown(static_cast<UINT>(a_.wParam), LOWORD(a_.lParam), HIWORD(a_.lParam)))
#define ON_WM_KEYUP() FW_ENTRY(WM_KEYUP, 0, 0, 0, nullptr, FW_SELF->OnKeyUp(static_cast<UINT>(a_.wParam), LOWORD(a_.lParam), HIWORD(a_.lParam)))
#define ON_WM_CHAR() FW_ENTRY(WM_CHAR, 0, 0, 0, nullptr, FW_SELF->OnChar(static_cast<UINT>(a_.wParam), LOWORD(a_.lParam), HIWORD(a_.lParam)))
// lParam is the scroll bar control, or null for a window's standard scroll bar; FromHandle then
// gives null.
#define ON_WM_HSCROLL()                                                                          \
    FW_ENTRY(WM_HSCROLL, 0, 0, 0, nullptr,                                                      \
             FW_SELF->OnHScroll(LOWORD(a_.wParam), HIWORD(a_.wParam), reinterpret_cast<CScrollBar*>(CWnd::FromHandle(reinterpret_cast<HWND>(a_.lParam)))))
#define ON_WM_DEVICECHANGE() \
    FW_ENTRY(WM_DEVICECHANGE, 0, 0, 0, nullptr, *r_ = FW_SELF->OnDeviceChange(static_cast<UINT>(a_.wParam), static_cast<DWORD_PTR>(a_.lParam)))
// LOWORD of wParam is the activation state and HIWORD the minimized flag; lParam is the other
// window, which may be null.
#define ON_WM_ACTIVATE()                                                                         \
    FW_ENTRY(WM_ACTIVATE, 0, 0, 0, nullptr,                                                     \
             FW_SELF->OnActivate(LOWORD(a_.wParam), CWnd::FromHandle(reinterpret_cast<HWND>(a_.lParam)), HIWORD(a_.wParam)))
#define ON_WM_GETMINMAXINFO() FW_ENTRY(WM_GETMINMAXINFO, 0, 0, 0, nullptr, FW_SELF->OnGetMinMaxInfo(reinterpret_cast<MINMAXINFO*>(a_.lParam)))
#define ON_WM_POWERBROADCAST() FW_ENTRY(WM_POWERBROADCAST, 0, 0, 0, nullptr, *r_ = FW_SELF->OnPowerBroadcast(static_cast<UINT>(a_.wParam), a_.lParam))

// The member takes (WPARAM, LPARAM) and returns an LRESULT, which becomes the message result.
#define ON_MESSAGE(msg, fn) FW_ENTRY((msg), 0, 0, 0, nullptr, *r_ = FW_SELF->fn(a_.wParam, a_.lParam))
// The id is read through &var at dispatch time, so var may be set by RegisterWindowMessage after
// the map is built.
#define ON_REGISTERED_MESSAGE(var, fn) FW_ENTRY(0, 0, 0, 0, &(var), *r_ = FW_SELF->fn(a_.wParam, a_.lParam))
#define ON_COMMAND(id, fn) FW_ENTRY(WM_COMMAND, 0, (id), (id), nullptr, FW_SELF->fn())
// The handler receives the id of the control that sent the command, from LOWORD(wParam), so one
// member can serve a whole range such as 1001 to 1005.
#define ON_COMMAND_RANGE(id1, id2, fn) FW_ENTRY(WM_COMMAND, 0, (id1), (id2), nullptr, FW_SELF->fn(LOWORD(a_.wParam)))
#define ON_CONTROL(code, id, fn) FW_ENTRY(WM_COMMAND, (code), (id), (id), nullptr, FW_SELF->fn())
#define ON_CONTROL_RANGE(code, id1, id2, fn) FW_ENTRY(WM_COMMAND, (code), (id1), (id2), nullptr, FW_SELF->fn(LOWORD(a_.wParam)))
// Shorthands for ON_CONTROL with the standard button, static and edit notification codes.
#define ON_BN_CLICKED(id, fn) ON_CONTROL(BN_CLICKED, id, fn)
#define ON_BN_DOUBLECLICKED(id, fn) ON_CONTROL(BN_DOUBLECLICKED, id, fn)
#define ON_STN_CLICKED(id, fn) ON_CONTROL(STN_CLICKED, id, fn)
#define ON_STN_DBLCLK(id, fn) ON_CONTROL(STN_DBLCLK, id, fn)
#define ON_EN_CHANGE(id, fn) ON_CONTROL(EN_CHANGE, id, fn)
// Both ids are 0, which matches any id; the entry belongs in the control's own map and handles
// notifications that the control itself sent.
#define ON_CONTROL_REFLECT(code, fn) FW_ENTRY(WM_REFLECT_BASE + WM_COMMAND, (code), 0, 0, nullptr, FW_SELF->fn())
// The member receives the NMHDR and the pointer to the message result, and sets the result itself.
#define ON_NOTIFY(code, id, fn) \
    FW_ENTRY(WM_NOTIFY, static_cast<UINT>(code), (id), (id), nullptr, FW_SELF->fn(reinterpret_cast<NMHDR*>(a_.lParam), r_))
#define ON_NOTIFY_REFLECT(code, fn) \
    FW_ENTRY(WM_REFLECT_BASE + WM_NOTIFY, static_cast<UINT>(code), 0, 0, nullptr, FW_SELF->fn(reinterpret_cast<NMHDR*>(a_.lParam), r_))

// Wraps a window handle and routes that window's messages through WindowProc and the class's
// message map.
class CWnd : public CCmdTarget {
public:
    CWnd() = default;
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;
    ~CWnd() override;

    // Public so that Win32 calls can use it directly; null while no window is attached.
    HWND m_hWnd = nullptr;

    HWND GetSafeHwnd() const { return m_hWnd; }
    operator HWND() const { return m_hWnd; }

    // The object of ours attached to a window, else a temporary wrapper (valid until the
    // message loop next goes idle), or null for a null handle.
    static CWnd* FromHandle(HWND hWnd);
    static CWnd* FromHandlePermanent(HWND hWnd);

    BOOL Attach(HWND hWnd);
    HWND Detach();
    // Routes the window's messages through this object.
    BOOL SubclassWindow(HWND hWnd);
    BOOL SubclassDlgItem(UINT id, CWnd* parent);
    HWND UnsubclassWindow();

    virtual BOOL Create(LPCWSTR className, LPCWSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id);
    virtual BOOL CreateEx(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, const RECT& rect, CWnd* parent,
                          UINT id, LPVOID param = nullptr);
    virtual BOOL DestroyWindow();

    // Window operations, thin over Win32.
    LRESULT SendMessage(UINT msg, WPARAM wp = 0, LPARAM lp = 0) const { return ::SendMessageW(m_hWnd, msg, wp, lp); }
    BOOL PostMessage(UINT msg, WPARAM wp = 0, LPARAM lp = 0) const { return ::PostMessageW(m_hWnd, msg, wp, lp); }
    BOOL ShowWindow(int cmd) { return ::ShowWindow(m_hWnd, cmd); }
    BOOL IsWindowVisible() const { return ::IsWindowVisible(m_hWnd); }
    BOOL EnableWindow(BOOL enable = TRUE) { return ::EnableWindow(m_hWnd, enable); }
    BOOL IsWindowEnabled() const { return ::IsWindowEnabled(m_hWnd); }
    void MoveWindow(int x, int y, int w, int h, BOOL repaint = TRUE) { ::MoveWindow(m_hWnd, x, y, w, h, repaint); }
    // Converts the rectangle to the origin, width and height that ::MoveWindow expects.
    void MoveWindow(LPCRECT rect, BOOL repaint = TRUE) { MoveWindow(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, repaint); }
    BOOL SetWindowPos(const CWnd* insertAfter, int x, int y, int cx, int cy, UINT flags);
    void GetWindowRect(LPRECT rect) const { ::GetWindowRect(m_hWnd, rect); }
    void GetClientRect(LPRECT rect) const { ::GetClientRect(m_hWnd, rect); }
    void ScreenToClient(LPRECT rect) const;
    void ScreenToClient(LPPOINT pt) const { ::ScreenToClient(m_hWnd, pt); }
    void ClientToScreen(LPRECT rect) const;
    void ClientToScreen(LPPOINT pt) const { ::ClientToScreen(m_hWnd, pt); }
    void SetWindowText(LPCWSTR text) { ::SetWindowTextW(m_hWnd, text); }
    void GetWindowText(CString& text) const;
    int GetWindowTextLength() const { return ::GetWindowTextLengthW(m_hWnd); }
    void SetFont(CFont* font, BOOL redraw = TRUE);
    CFont* GetFont() const;
    // A null rectangle invalidates the whole client area.
    void Invalidate(BOOL erase = TRUE) { ::InvalidateRect(m_hWnd, nullptr, erase); }
    void InvalidateRect(LPCRECT rect, BOOL erase = TRUE) { ::InvalidateRect(m_hWnd, rect, erase); }
    void UpdateWindow() { ::UpdateWindow(m_hWnd); }
    // The default flags invalidate and repaint at once, erasing the background.
    BOOL RedrawWindow(LPCRECT rect = nullptr, HRGN rgn = nullptr, UINT flags = RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE) {
        return ::RedrawWindow(m_hWnd, rect, rgn, flags);
    }
    // With no callback, the timer posts WM_TIMER to this window, which reaches OnTimer through
    // ON_WM_TIMER.
    UINT_PTR SetTimer(UINT_PTR id, UINT elapse, TIMERPROC proc = nullptr) { return ::SetTimer(m_hWnd, id, elapse, proc); }
    BOOL KillTimer(UINT_PTR id) { return ::KillTimer(m_hWnd, id); }
    // The result may be a temporary wrapper from FromHandle, so it should not be kept.
    CWnd* GetParent() const { return FromHandle(::GetParent(m_hWnd)); }
    CWnd* GetDlgItem(int id) const { return FromHandle(::GetDlgItem(m_hWnd, id)); }
    int GetDlgCtrlID() const { return ::GetDlgCtrlID(m_hWnd); }
    void SetDlgItemText(int id, LPCWSTR text) { ::SetDlgItemTextW(m_hWnd, id, text); }
    int GetDlgItemText(int id, CString& text) const;
    // Returns the window that had the focus before, wrapped by FromHandle, or null.
    CWnd* SetFocus() { return FromHandle(::SetFocus(m_hWnd)); }
    CDC* GetDC();
    int ReleaseDC(CDC* dc);
    DWORD GetStyle() const { return static_cast<DWORD>(::GetWindowLongPtrW(m_hWnd, GWL_STYLE)); }
    DWORD GetExStyle() const { return static_cast<DWORD>(::GetWindowLongPtrW(m_hWnd, GWL_EXSTYLE)); }
    BOOL ModifyStyle(DWORD remove, DWORD add, UINT flags = 0);
    BOOL ModifyStyleEx(DWORD remove, DWORD add, UINT flags = 0);
    // Sends WM_SETICON and returns the icon previously set for that size.
    HICON SetIcon(HICON icon, BOOL big) { return reinterpret_cast<HICON>(SendMessage(WM_SETICON, big, reinterpret_cast<LPARAM>(icon))); }
    BOOL SetForegroundWindow() { return ::SetForegroundWindow(m_hWnd); }
    void BringWindowToTop() { ::BringWindowToTop(m_hWnd); }
    void CenterWindow(CWnd* alternateOwner = nullptr);
    CMenu* GetSystemMenu(BOOL revert) const;
    // Checks the null handle before asking the system.
    BOOL IsWindow() const { return m_hWnd && ::IsWindow(m_hWnd); }
    BOOL IsIconic() const { return ::IsIconic(m_hWnd); }

    // Data exchange between the members and the controls (DoDataExchange).
    BOOL UpdateData(BOOL saveAndValidate = TRUE);
    // Does nothing by default; a class overrides it with DDX_ and DDV_ calls, which UpdateData
    // runs in the direction it is given.
    virtual void DoDataExchange(CDataExchange* dx) { (void)dx; }

    virtual BOOL PreTranslateMessage(MSG* msg) { (void)msg; return FALSE; }
    virtual LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp);
    virtual LRESULT DefWindowProc(UINT msg, WPARAM wp, LPARAM lp);
    virtual BOOL OnWndMsg(UINT msg, WPARAM wp, LPARAM lp, LRESULT* result);
    virtual BOOL OnCommand(WPARAM wp, LPARAM lp);
    virtual BOOL OnNotify(WPARAM wp, LPARAM lp, LRESULT* result);
    // A notification sent by this control to its parent: true when this control handled it.
    virtual BOOL OnChildNotify(UINT msg, WPARAM wp, LPARAM lp, LRESULT* result);
    virtual void PostNcDestroy() {}
    // Overridden by dialog classes.
    virtual bool IsDialogWindow() const { return false; }

    // Passes the message being handled to the default procedure.
    LRESULT Default();

    // CWnd's map is the end of every chain a class builds on it.
    const fw::MessageMap* GetMessageMap() const override { return GetThisMessageMap(); }
    static const fw::MessageMap* GetThisMessageMap();

    // Default handlers; a class's own handler may call these to get the default behaviour.
    void OnPaint() { Default(); }
    void OnTimer(UINT_PTR id) { (void)id; Default(); }
    void OnDestroy() { Default(); }
    void OnClose() { Default(); }
    // Passes the default procedure's result through as an int; -1 fails creation.
    int OnCreate(LPCREATESTRUCT cs) { (void)cs; return static_cast<int>(Default()); }
    BOOL OnEraseBkgnd(CDC* dc) { (void)dc; return static_cast<BOOL>(Default()); }
    HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) { (void)dc; (void)wnd; (void)ctlColor; return reinterpret_cast<HBRUSH>(Default()); }
    void OnDrawItem(int id, LPDRAWITEMSTRUCT dis) { (void)id; (void)dis; Default(); }
    void OnSysCommand(UINT id, LPARAM lp) { (void)id; (void)lp; Default(); }
    void OnLButtonDown(UINT flags, CPoint pt) { (void)flags; (void)pt; Default(); }
    void OnLButtonUp(UINT flags, CPoint pt) { (void)flags; (void)pt; Default(); }
    void OnLButtonDblClk(UINT flags, CPoint pt) { (void)flags; (void)pt; Default(); }
    void OnRButtonDown(UINT flags, CPoint pt) { (void)flags; (void)pt; Default(); }
    void OnRButtonUp(UINT flags, CPoint pt) { (void)flags; (void)pt; Default(); }
    void OnMouseMove(UINT flags, CPoint pt) { (void)flags; (void)pt; Default(); }
    void OnMouseHover(UINT flags, CPoint pt) { (void)flags; (void)pt; Default(); }
    void OnMouseLeave() { Default(); }
    BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message) { (void)wnd; (void)hitTest; (void)message; return static_cast<BOOL>(Default()); }
    LRESULT OnNcHitTest(CPoint pt) { (void)pt; return Default(); }
    void OnSize(UINT type, int cx, int cy) { (void)type; (void)cx; (void)cy; Default(); }
    void OnMove(int x, int y) { (void)x; (void)y; Default(); }
    void OnShowWindow(BOOL show, UINT status) { (void)show; (void)status; Default(); }
    void OnKeyDown(UINT ch, UINT rep, UINT flags) { (void)ch; (void)rep; (void)flags; Default(); }
    void OnKeyUp(UINT ch, UINT rep, UINT flags) { (void)ch; (void)rep; (void)flags; Default(); }
    void OnChar(UINT ch, UINT rep, UINT flags) { (void)ch; (void)rep; (void)flags; Default(); }
    void OnHScroll(UINT code, UINT pos, CScrollBar* bar) { (void)code; (void)pos; (void)bar; Default(); }
    BOOL OnDeviceChange(UINT event, DWORD_PTR data) { (void)event; (void)data; return static_cast<BOOL>(Default()); }
    void OnActivate(UINT state, CWnd* other, BOOL minimized) { (void)state; (void)other; (void)minimized; Default(); }
    void OnGetMinMaxInfo(MINMAXINFO* info) { (void)info; Default(); }
    // The default procedure's result is passed back as the answer to the broadcast.
    UINT OnPowerBroadcast(UINT event, LPARAM data) { (void)event; (void)data; return static_cast<UINT>(Default()); }
    HCURSOR OnQueryDragIcon() { return reinterpret_cast<HCURSOR>(Default()); }

protected:
    // Looks this window's map up and runs the handler; true when one ran.
    bool Dispatch(UINT message, UINT code, UINT id, const fw::MsgArgs& args, LRESULT* result);
    // Offers a notification to the child control that sent it; true when the child handled it, and
    // otherwise the parent goes on to its own map.
    bool ReflectTo(HWND child, UINT msg, WPARAM wp, LPARAM lp, LRESULT* result);

    WNDPROC m_pfnSuper = nullptr;

    // The single window procedure that every subclassed window uses; it needs the protected
    // members for dispatch.
    friend LRESULT CALLBACK FwWndProc(HWND, UINT, WPARAM, LPARAM);
    friend struct WndAccess;
};

// A thin wrapper around a menu handle.
class CMenu {
public:
    HMENU m_hMenu = nullptr;
    static CMenu* FromHandle(HMENU menu);
    // With only the flags given, id 0 and a null text are passed, as used for a separator.
    BOOL AppendMenu(UINT flags, UINT_PTR id = 0, LPCWSTR text = nullptr) { return ::AppendMenuW(m_hMenu, flags, id, text); }
    BOOL DeleteMenu(UINT pos, UINT flags) { return ::DeleteMenu(m_hMenu, pos, flags); }
    BOOL RemoveMenu(UINT pos, UINT flags) { return ::RemoveMenu(m_hMenu, pos, flags); }
    UINT EnableMenuItem(UINT id, UINT enable) { return ::EnableMenuItem(m_hMenu, id, enable); }
    int GetMenuItemCount() const { return ::GetMenuItemCount(m_hMenu); }
    operator HMENU() const { return m_hMenu; }
};

// Data exchange: one pass of DoDataExchange in one direction.
class CDataExchange {
public:
    // Built for one UpdateData pass in one direction.
    CDataExchange(CWnd* dlg, BOOL saveAndValidate) : m_pDlgWnd(dlg), m_bSaveAndValidate(saveAndValidate) {}
    CWnd* m_pDlgWnd;
    // TRUE copies and validates control values into members; FALSE copies members into the
    // controls.
    BOOL m_bSaveAndValidate;
    bool m_bFailed = false;
    // The control most recently prepared by a DDX call; DDV_MaxChars acts on it, so each DDV call
    // must follow the DDX call for the same control.
    HWND m_hLastControl = nullptr;
    HWND PrepareCtrl(int id);
    // Validation failed: focus goes back to the last control and the rest of the pass is skipped.
    void Fail();
};

// Each overload writes to or reads from the control according to dx->m_bSaveAndValidate.
void DDX_Text(CDataExchange* dx, int id, CString& value);
void DDX_Text(CDataExchange* dx, int id, int& value);
void DDX_Text(CDataExchange* dx, int id, UINT& value);
// Attaches the dialog control to a CWnd member so that it can be used as an object.
void DDX_Control(CDataExchange* dx, int id, CWnd& control);
// Reads or sets the check state of the control as an integer.
void DDX_Check(CDataExchange* dx, int id, int& value);
// Limits the last control to maxChars characters; on saving, a longer value fails validation.
void DDV_MaxChars(CDataExchange* dx, const CString& value, int maxChars);

namespace fw {
// The message loop's filter: PreTranslateMessage of the message's window and its parents up to
// the top-level window. A dialog's own PreTranslateMessage (CDialog's) hands the message to the
// dialog manager, so a dialog that answers FALSE without its base class keeps the message from it.
bool PreTranslate(MSG* msg);
// Deletes the temporary wrappers of FromHandle (tests; the programs never need to).
void DeleteTempMaps();
// Makes the next window that this thread creates belong to wnd from its first message on.
void HookWindowCreate(CWnd* wnd);
// The counterpart of HookWindowCreate; it clears a hook that no window creation used.
bool UnhookWindowCreate();
const wchar_t* DefaultWindowClass();
}  // namespace fw
