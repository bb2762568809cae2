/*
 * Connects windows to CWnd objects and routes their messages to handler tables. An object is bound
 * to its HWND through a window property. When subclassed, the object receives messages through
 * FwWndProc, which keeps the previous window procedure in m_pfnSuper for default handling.
 * CreateEx sets a per-thread CBT hook around CreateWindowExW so the object is subclassed as soon
 * as its window exists. Messages pass through WindowProc and OnWndMsg to Dispatch, which searches
 * the message map chain; command, notify, colour and owner-draw messages are first offered back to
 * the sending control.
 */
#include "fw/wnd.h"

#include <map>
#include <memory>
#include <vector>

#include "fw/app.h"
#include "fw/dialog.h"

namespace {

// Name of the property under which a window stores the pointer to its bound object.
const wchar_t kObjectProp[] = L"fw.CWnd";

// The message being handled on this thread, innermost last, for Default().
struct CurrentMsg {
    CWnd* wnd;
    UINT msg;
    WPARAM wp;
    LPARAM lp;
};
// A stack, because handling one message can send another, to the same or another window, before
// the first returns.
thread_local std::vector<CurrentMsg> t_current;

// Wrappers for windows and menus that have no bound object; the maps own them until DeleteTempMaps
// or, for windows, pruning.
thread_local std::map<HWND, std::unique_ptr<CWnd>> t_temps;
thread_local std::map<HMENU, std::unique_ptr<CMenu>> t_tempMenus;

thread_local HHOOK t_cbtHook = nullptr;
// The object waiting for its window: set by HookWindowCreate and cleared by the hook when it
// claims a window, so at most one creation is claimed per request.
thread_local CWnd* t_pendingCreate = nullptr;

// The seven WM_CTLCOLOR* messages, whose offset from WM_CTLCOLORMSGBOX (0 to 6) is passed along to
// their handlers.
bool IsCtlColor(UINT msg) { return msg >= WM_CTLCOLORMSGBOX && msg <= WM_CTLCOLORSTATIC; }

// The input method's own windows, which Windows may create for a thread before the window the
// thread asked for: they are not ours.
bool IsInputMethodWindow(HWND hwnd) {
    // GetClassNameW truncates longer class names to fit 32 characters.
    wchar_t name[32] = {};
    ::GetClassNameW(hwnd, name, 32);
    return _wcsicmp(name, L"IME") == 0 || _wcsicmp(name, L"MSCTFIME UI") == 0;
}

LRESULT CALLBACK CbtHook(int code, WPARAM wp, LPARAM lp) {
    // For HCBT_CREATEWND, wp is the new window's handle and the hook runs before the window gets
    // its creation messages, so subclassing here lets the object see them.
    if (code == HCBT_CREATEWND && t_pendingCreate && !IsInputMethodWindow(reinterpret_cast<HWND>(wp))) {
        CWnd* wnd = t_pendingCreate;
        t_pendingCreate = nullptr;
        // An exception must not unwind through the system's hook call, so it ends the program
        // instead.
        try {
            wnd->SubclassWindow(reinterpret_cast<HWND>(wp));
        } catch (...) {
            fw::EndOnException(L"the window creation hook");
        }
    }
    // Every hook call is passed on to the next hook, whether or not a window was claimed.
    return CallNextHookEx(t_cbtHook, code, wp, lp);
}

// Ends the program on an exception that a handler let out (see fw::EndOnException); the line names
// the message and the window's class.
[[noreturn]] void EndInWindowProcedure(HWND hWnd, UINT msg) noexcept {
    wchar_t name[64] = {};
    ::GetClassNameW(hWnd, name, 64);
    wchar_t where[160] = {};
    // swprintf truncates at 160 characters, so a long class name cannot overrun the buffer.
    swprintf(where, 160, L"message 0x%04X to a window of class %ls", msg, name);
    fw::EndOnException(where);
}

}  // namespace

// Clears an object's binding: removing the property stops FromHandlePermanent from finding it, and
// the handle and old procedure are forgotten.
struct WndAccess {
    static void Detach(CWnd* w) {
        ::RemovePropW(w->m_hWnd, kObjectProp);
        w->m_hWnd = nullptr;
        w->m_pfnSuper = nullptr;
    }
};

LRESULT CALLBACK FwWndProc(HWND hWnd, UINT msg, WPARAM wp, LPARAM lp) {
    CWnd* wnd = CWnd::FromHandlePermanent(hWnd);
    // A window with no bound object gets DefWindowProcW.
    if (!wnd) return ::DefWindowProcW(hWnd, msg, wp, lp);
    try {
        // Pushed so that Default can replay this message, and popped as soon as the handler
        // returns.
        t_current.push_back({wnd, msg, wp, lp});
        LRESULT result = wnd->WindowProc(msg, wp, lp);
        t_current.pop_back();
        // The handler runs first so it still sees a bound object during WM_NCDESTROY;
        // PostNcDestroy is the last use of wnd here.
        if (msg == WM_NCDESTROY) {
            // The window is gone: put its own procedure back and let the object know.
            if (wnd->m_pfnSuper) ::SetWindowLongPtrW(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(wnd->m_pfnSuper));
            WndAccess::Detach(wnd);
            wnd->PostNcDestroy();
        }
        return result;
    } catch (...) {
        EndInWindowProcedure(hWnd, msg);
    }
}

namespace fw {

// Searches the given map and then each base map, returning the first match, so a derived class's
// entry hides a base entry for the same message; each entries array ends at an entry with a null
// handler.
const MsgEntry* FindEntry(const MessageMap* map, UINT message, UINT code, UINT id) {
    for (; map; map = map->base ? map->base() : nullptr) {
        for (const MsgEntry* e = map->entries; e && e->handler; ++e) {
            // messageVar lets an entry match a message number known only at run time; while that
            // variable reads 0, the entry matches nothing.
            UINT m = e->messageVar ? *e->messageVar : e->message;
            if (m != message || (e->messageVar && m == 0)) continue;
            // For WM_COMMAND and WM_NOTIFY the code must match, and a nonzero id range must
            // contain id; a range of 0 to 0 accepts any id.
            bool idMatters = message == WM_COMMAND || message == WM_NOTIFY;
            if (idMatters) {
                if (e->code != code) continue;
                if (e->idFirst || e->idLast) {
                    if (id < e->idFirst || id > e->idLast) continue;
                }
            } else if (message == WM_REFLECT_BASE + WM_COMMAND || message == WM_REFLECT_BASE + WM_NOTIFY) {
                if (e->code != code) continue;
            }
            return e;
        }
        if (map->base == nullptr) break;
    }
    return nullptr;
}

// Offers the message to the target window's object and then to each ancestor up to the top-level
// window, stopping at the first that claims it; windows without an object are passed over.
bool PreTranslate(MSG* msg) {
    if (!msg->hwnd) return false;
    HWND root = ::GetAncestor(msg->hwnd, GA_ROOT);
    for (HWND h = msg->hwnd; h; h = (h == root) ? nullptr : ::GetParent(h)) {
        CWnd* w = CWnd::FromHandlePermanent(h);
        if (w && w->PreTranslateMessage(msg)) return true;
        if (h == root) break;
    }
    return false;
}

// Pointers returned by CWnd::FromHandle and CMenu::FromHandle on this thread are invalid after
// this.
void DeleteTempMaps() {
    t_temps.clear();
    t_tempMenus.clear();
}

void HookWindowCreate(CWnd* wnd) {
    // The hook is installed at most once per thread and stays until UnhookWindowCreate.
    if (!t_cbtHook) t_cbtHook = ::SetWindowsHookExW(WH_CBT, CbtHook, nullptr, ::GetCurrentThreadId());
    t_pendingCreate = wnd;
}

bool UnhookWindowCreate() {
    // The hook clears t_pendingCreate when it subclasses a window, so a null pointer here means
    // the object was attached.
    bool attached = t_pendingCreate == nullptr;
    t_pendingCreate = nullptr;
    if (t_cbtHook) {
        ::UnhookWindowsHookEx(t_cbtHook);
        t_cbtHook = nullptr;
    }
    return attached;
}

const wchar_t* DefaultWindowClass() {
    // Registered once per process; windows of this class start on DefWindowProcW, and their
    // handling comes from the subclassing that CreateEx sets up.
    static ATOM atom = [] {
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof(wc);
        wc.style = CS_DBLCLKS;
        wc.lpfnWndProc = ::DefWindowProcW;
        wc.hInstance = ::GetModuleHandleW(nullptr);
        wc.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
        wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        wc.lpszClassName = L"FwWnd";
        return ::RegisterClassExW(&wc);
    }();
    (void)atom;
    return L"FwWnd";
}

}  // namespace fw

const fw::MessageMap* CCmdTarget::GetThisMessageMap() {
    // The root of CWnd's map chain: no base, and an entries array holding only the terminator.
    static const fw::MsgEntry entries[] = {{0, 0, 0, 0, nullptr, nullptr}};
    static const fw::MessageMap map = {nullptr, entries};
    return &map;
}

const fw::MessageMap* CWnd::GetThisMessageMap() {
    static const fw::MsgEntry entries[] = {{0, 0, 0, 0, nullptr, nullptr}};
    // CWnd adds no entries of its own; lookups fall through to CCmdTarget's map.
    static const fw::MessageMap map = {&CCmdTarget::GetThisMessageMap, entries};
    return &map;
}

CWnd::~CWnd() {
    if (m_hWnd && ::IsWindow(m_hWnd)) {
        // The object dies before its window: the window goes too, without reaching this object.
        HWND h = m_hWnd;
        if (m_pfnSuper) ::SetWindowLongPtrW(h, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuper));
        WndAccess::Detach(this);
        ::DestroyWindow(h);
    }
}

CWnd* CWnd::FromHandlePermanent(HWND hWnd) {
    if (!hWnd) return nullptr;
    // Only windows bound through Attach or SubclassWindow carry the property; any other window
    // gives null.
    return static_cast<CWnd*>(::GetPropW(hWnd, kObjectProp));
}

CWnd* CWnd::FromHandle(HWND hWnd) {
    if (!hWnd) return nullptr;
    if (CWnd* w = FromHandlePermanent(hWnd)) return w;
    // The map is pruned only past 256 entries, and then only wrappers of windows that no longer
    // exist are dropped.
    if (t_temps.size() > 256) {
        // Wrappers of windows that no longer exist are of no use to anyone.
        for (auto it = t_temps.begin(); it != t_temps.end();)
            it = ::IsWindow(it->first) ? std::next(it) : t_temps.erase(it);
    }
    // A temporary wrapper gets m_hWnd directly, without the property or subclassing, so
    // FromHandlePermanent still returns null for its window.
    auto& slot = t_temps[hWnd];
    if (!slot) {
        slot.reset(new CWnd);
        slot->m_hWnd = hWnd;
    }
    return slot.get();
}

BOOL CWnd::Attach(HWND hWnd) {
    // A null handle or an object already bound is refused; SubclassWindow checks for another owner
    // before calling this.
    if (!hWnd || m_hWnd) return FALSE;
    m_hWnd = hWnd;
    ::SetPropW(hWnd, kObjectProp, this);
    return TRUE;
}

HWND CWnd::Detach() {
    HWND h = m_hWnd;
    if (h) ::RemovePropW(h, kObjectProp);
    m_hWnd = nullptr;
    return h;
}

BOOL CWnd::SubclassWindow(HWND hWnd) {
    if (!hWnd || FromHandlePermanent(hWnd)) return FALSE;
    if (!Attach(hWnd)) return FALSE;
    // A temporary wrapper for the same window stays in the map but is unbound, so older pointers
    // from FromHandle no longer reach the window.
    auto temp = t_temps.find(hWnd);
    if (temp != t_temps.end()) temp->second->m_hWnd = nullptr;
    // The previous procedure is kept for DefWindowProc and for restoring on WM_NCDESTROY or
    // UnsubclassWindow.
    m_pfnSuper = reinterpret_cast<WNDPROC>(::SetWindowLongPtrW(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&FwWndProc)));
    return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT id, CWnd* parent) {
    HWND h = ::GetDlgItem(parent ? parent->m_hWnd : nullptr, static_cast<int>(id));
    return h ? SubclassWindow(h) : FALSE;
}

HWND CWnd::UnsubclassWindow() {
    if (m_pfnSuper) ::SetWindowLongPtrW(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuper));
    m_pfnSuper = nullptr;
    return Detach();
}

BOOL CWnd::Create(LPCWSTR className, LPCWSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    // WS_CHILD is always added, so this is only for child windows.
    return CreateEx(0, className, windowName, style | WS_CHILD, rect, parent, id);
}

BOOL CWnd::CreateEx(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, const RECT& rect, CWnd* parent,
                    UINT id, LPVOID param) {
    if (!className) className = fw::DefaultWindowClass();
    fw::HookWindowCreate(this);
    HWND h = ::CreateWindowExW(exStyle, className, windowName, style, rect.left, rect.top, rect.right - rect.left,
                               rect.bottom - rect.top, parent ? parent->m_hWnd : nullptr,
                               (style & WS_CHILD) ? reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)) : nullptr,
                               ::GetModuleHandleW(nullptr), param);
    // attached is true when the hook claimed a window during this call.
    bool attached = fw::UnhookWindowCreate();
    if (!h) {
        // If creation failed after the hook had claimed a window, that binding is dropped.
        if (attached && m_hWnd) Detach();
        return FALSE;
    }
    // If the hook never fired, the window is subclassed after the fact and its creation messages
    // have already gone by.
    if (!attached) SubclassWindow(h);
    return TRUE;
}

BOOL CWnd::DestroyWindow() {
    if (!m_hWnd) return FALSE;
    HWND h = m_hWnd;
    BOOL ok = ::DestroyWindow(h);
    // A window that was not subclassed never sees WM_NCDESTROY through us.
    if (m_hWnd == h && !::IsWindow(h)) Detach();
    return ok;
}

BOOL CWnd::SetWindowPos(const CWnd* insertAfter, int x, int y, int cx, int cy, UINT flags) {
    // Callers may pass the HWND_* values cast to a CWnd pointer (0, 1, -1, -2) as well as a
    // window object (such as wndTop or a sibling).
    UINT_PTR v = reinterpret_cast<UINT_PTR>(insertAfter);
    // 0, 1 and the two highest pointer values are the HWND_* constants and pass through unchanged;
    // any other value is read as a window object.
    HWND after = (v <= 1 || v >= static_cast<UINT_PTR>(-2)) ? reinterpret_cast<HWND>(v) : insertAfter->m_hWnd;
    return ::SetWindowPos(m_hWnd, after, x, y, cx, cy, flags);
}

void CWnd::ScreenToClient(LPRECT rect) const {
    ::ScreenToClient(m_hWnd, reinterpret_cast<LPPOINT>(rect));
    ::ScreenToClient(m_hWnd, reinterpret_cast<LPPOINT>(rect) + 1);
}

void CWnd::ClientToScreen(LPRECT rect) const {
    ::ClientToScreen(m_hWnd, reinterpret_cast<LPPOINT>(rect));
    ::ClientToScreen(m_hWnd, reinterpret_cast<LPPOINT>(rect) + 1);
}

void CWnd::GetWindowText(CString& text) const {
    int n = ::GetWindowTextLengthW(m_hWnd);
    // The buffer has room for the terminator; ReleaseBuffer then cuts to what GetWindowTextW
    // actually copied, which can be less than the estimated length.
    wchar_t* buf = text.GetBufferSetLength(n + 1);
    int got = ::GetWindowTextW(m_hWnd, buf, n + 1);
    text.ReleaseBuffer(got < 0 ? 0 : got);
}

int CWnd::GetDlgItemText(int id, CString& text) const {
    HWND h = ::GetDlgItem(m_hWnd, id);
    if (!h) {
        text.Empty();
        return 0;
    }
    // A control without a bound object is read through a temporary wrapper.
    FromHandle(h)->GetWindowText(text);
    return text.GetLength();
}

void CWnd::SetFont(CFont* font, BOOL redraw) {
    SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font ? font->m_hObject : nullptr), redraw);
}

// The returned font wrapper is a borrowed, per-thread temporary.
CFont* CWnd::GetFont() const { return CFont::FromHandle(reinterpret_cast<HFONT>(SendMessage(WM_GETFONT))); }

CDC* CWnd::GetDC() {
    // The caller must give the DC back through ReleaseDC, which releases the handle and deletes
    // this wrapper.
    CDC* dc = new CDC;
    dc->Attach(::GetDC(m_hWnd));
    return dc;
}

int CWnd::ReleaseDC(CDC* dc) {
    if (!dc) return 0;
    int r = ::ReleaseDC(m_hWnd, dc->Detach());
    delete dc;
    return r;
}

BOOL CWnd::ModifyStyle(DWORD remove, DWORD add, UINT flags) {
    DWORD style = GetStyle();
    DWORD next = (style & ~remove) | add;
    // Nothing is written when the style would not change, such as removing a bit that is already
    // clear, and FALSE is returned.
    if (style == next) return FALSE;
    ::SetWindowLongPtrW(m_hWnd, GWL_STYLE, static_cast<LONG_PTR>(next));
    // SetWindowPos runs only if flags are given; some style changes show only after a call with
    // SWP_FRAMECHANGED.
    if (flags) ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | flags);
    return TRUE;
}

BOOL CWnd::ModifyStyleEx(DWORD remove, DWORD add, UINT flags) {
    DWORD style = GetExStyle();
    DWORD next = (style & ~remove) | add;
    if (style == next) return FALSE;
    ::SetWindowLongPtrW(m_hWnd, GWL_EXSTYLE, static_cast<LONG_PTR>(next));
    if (flags) ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | flags);
    return TRUE;
}

void CWnd::CenterWindow(CWnd* alternateOwner) {
    CRect area;
    HWND owner = alternateOwner ? alternateOwner->m_hWnd : ::GetWindow(m_hWnd, GW_OWNER);
    // A hidden or missing owner falls back to the work area of the primary monitor.
    if (owner && ::IsWindowVisible(owner)) ::GetWindowRect(owner, &area);
    else ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
    CRect me;
    GetWindowRect(&me);
    // A 400-wide window in a 1920-wide area at 0 gets x = (1920 − 400) / 2 = 760.
    int x = area.left + (area.Width() - me.Width()) / 2;
    int y = area.top + (area.Height() - me.Height()) / 2;
    ::SetWindowPos(m_hWnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

CMenu* CWnd::GetSystemMenu(BOOL revert) const { return CMenu::FromHandle(::GetSystemMenu(m_hWnd, revert)); }

CMenu* CMenu::FromHandle(HMENU menu) {
    if (!menu) return nullptr;
    // This map has no pruning; only DeleteTempMaps empties it.
    auto& slot = t_tempMenus[menu];
    if (!slot) {
        slot.reset(new CMenu);
        slot->m_hMenu = menu;
    }
    return slot.get();
}

LRESULT CWnd::WindowProc(UINT msg, WPARAM wp, LPARAM lp) {
    LRESULT result = 0;
    // A message no map entry handles goes to the default procedure.
    if (!OnWndMsg(msg, wp, lp, &result)) result = DefWindowProc(msg, wp, lp);
    return result;
}

LRESULT CWnd::DefWindowProc(UINT msg, WPARAM wp, LPARAM lp) {
    // A subclassed window falls back to its previous procedure, any other to DefWindowProcW.
    if (m_pfnSuper) return ::CallWindowProcW(m_pfnSuper, m_hWnd, msg, wp, lp);
    return ::DefWindowProcW(m_hWnd, msg, wp, lp);
}

LRESULT CWnd::Default() {
    // Searches innermost-first for this object's current message, so with nested messages the
    // right one is replayed; outside any message it returns 0.
    for (auto it = t_current.rbegin(); it != t_current.rend(); ++it)
        if (it->wnd == this) return DefWindowProc(it->msg, it->wp, it->lp);
    return 0;
}

bool CWnd::Dispatch(UINT message, UINT code, UINT id, const fw::MsgArgs& args, LRESULT* result) {
    const fw::MsgEntry* e = fw::FindEntry(GetMessageMap(), message, code, id);
    if (!e) return false;
    // The handler's return decides whether the message counts as handled; false lets default
    // processing run.
    return e->handler(this, args, result);
}

bool CWnd::ReflectTo(HWND child, UINT msg, WPARAM wp, LPARAM lp, LRESULT* result) {
    // Only a child with a bound object can take a reflected message, and a window's own messages
    // are not reflected back to it.
    if (!child || child == m_hWnd) return false;
    CWnd* w = FromHandlePermanent(child);
    if (!w) return false;
    return w->OnChildNotify(msg, wp, lp, result) != FALSE;
}

BOOL CWnd::OnChildNotify(UINT msg, WPARAM wp, LPARAM lp, LRESULT* result) {
    LRESULT r = 0;
    bool handled = false;
    if (msg == WM_COMMAND) {
        handled = Dispatch(WM_REFLECT_BASE + WM_COMMAND, HIWORD(wp), 0, {msg, wp, lp, 0}, &r);
    } else if (msg == WM_NOTIFY) {
        const NMHDR* nm = reinterpret_cast<const NMHDR*>(lp);
        handled = Dispatch(WM_REFLECT_BASE + WM_NOTIFY, nm->code, 0, {msg, wp, lp, 0}, &r);
    } else if (IsCtlColor(msg)) {
        // The seven colour messages share one reflected entry; the extra argument tells them
        // apart, so WM_CTLCOLORSTATIC gives 6.
        handled = Dispatch(WM_REFLECT_BASE + WM_CTLCOLOR, 0, 0, {msg, wp, lp, msg - WM_CTLCOLORMSGBOX}, &r);
    } else {
        handled = Dispatch(WM_REFLECT_BASE + msg, 0, 0, {msg, wp, lp, 0}, &r);
    }
    // result is written only when a handler took the message.
    if (handled && result) *result = r;
    return handled ? TRUE : FALSE;
}

BOOL CWnd::OnCommand(WPARAM wp, LPARAM lp) {
    HWND control = reinterpret_cast<HWND>(lp);
    LRESULT r = 0;
    // The control gets first chance at its own notification; only if it declines does this
    // window's map see it.
    if (control && ReflectTo(control, WM_COMMAND, wp, lp, &r)) return TRUE;
    UINT code = HIWORD(wp);
    UINT id = LOWORD(wp);
    // Menu and accelerator commands (no control) carry codes 0 and 1: both reach ON_COMMAND.
    if (!control && code == 1) code = 0;
    return Dispatch(WM_COMMAND, code, id, {WM_COMMAND, wp, lp, 0}, &r) ? TRUE : FALSE;
}

BOOL CWnd::OnNotify(WPARAM wp, LPARAM lp, LRESULT* result) {
    const NMHDR* nm = reinterpret_cast<const NMHDR*>(lp);
    if (!nm) return FALSE;
    // The sending control can claim the notification first, writing straight into the caller's
    // result.
    if (ReflectTo(nm->hwndFrom, WM_NOTIFY, wp, lp, result)) return TRUE;
    return Dispatch(WM_NOTIFY, nm->code, static_cast<UINT>(nm->idFrom), {WM_NOTIFY, wp, lp, 0}, result) ? TRUE : FALSE;
}

BOOL CWnd::OnWndMsg(UINT msg, WPARAM wp, LPARAM lp, LRESULT* result) {
    LRESULT r = 0;
    bool handled = false;
    if (msg == WM_COMMAND) {
        handled = OnCommand(wp, lp) != FALSE;
    } else if (msg == WM_NOTIFY) {
        handled = OnNotify(wp, lp, &r) != FALSE;
    } else if (IsCtlColor(msg)) {
        // For WM_CTLCOLOR* messages lp is the control's handle, so the control can choose its own
        // colours first.
        handled = ReflectTo(reinterpret_cast<HWND>(lp), msg, wp, lp, &r);
        if (!handled) handled = Dispatch(WM_CTLCOLOR, 0, 0, {msg, wp, lp, msg - WM_CTLCOLORMSGBOX}, &r);
    } else if (msg == WM_DRAWITEM) {
        const DRAWITEMSTRUCT* dis = reinterpret_cast<const DRAWITEMSTRUCT*>(lp);
        // Menu items have no window, so only controls' owner-draw requests are reflected; a null
        // structure skips reflection.
        handled = dis && dis->CtlType != ODT_MENU && ReflectTo(dis->hwndItem, msg, wp, lp, &r);
        if (!handled) handled = Dispatch(msg, 0, 0, {msg, wp, lp, 0}, &r);
    } else {
        handled = Dispatch(msg, 0, 0, {msg, wp, lp, 0}, &r);
    }
    // Handled results go to the caller; otherwise WindowProc falls back to DefWindowProc.
    if (handled && result) *result = r;
    return handled ? TRUE : FALSE;
}
