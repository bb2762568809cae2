/*
 * Wraps GDI fonts, brushes, bitmaps and device contexts in small objects whose handles are either
 * owned or only borrowed. FromHandle calls hand out per-thread wrapper objects kept in maps keyed
 * by handle. Each wrapper is created on first request and reused after that. Prune drops entries
 * whose handle no longer names a live GDI object once a map grows past 256. CDC records in m_bOwn
 * whether it must delete its handle. The paint, client and window DC classes take a DC in their
 * constructor and give it back in their destructor.
 */
#include "fw/gdi.h"

#include <map>

#include "fw/wnd.h"

namespace {
// Wrappers of objects that no longer exist are of no use to anyone: dropped once there are many.
template <class Map>
void Prune(Map& wrappers) {
    // Up to 256 entries nothing is scanned, so a lookup stays cheap; past that, every entry whose
    // handle GetObjectType reports as 0 is erased.
    if (wrappers.size() <= 256) return;
    for (auto it = wrappers.begin(); it != wrappers.end();)
        it = ::GetObjectType(it->first) == 0 ? wrappers.erase(it) : std::next(it);
}

// Borrowed wrappers handed out by FromHandle; they never own their handles.
template <class T, class H>
T* BorrowedWrapper(H h) {
    if (!h) return nullptr;
    // One map per thread, so a wrapper is never handed to another thread; the map owns the wrapper
    // objects, which live until pruned or until the thread ends.
    thread_local std::map<HGDIOBJ, std::unique_ptr<T>> wrappers;
    Prune(wrappers);
    // operator[] inserts an empty slot the first time h is seen, so asking again for the same
    // handle returns the same wrapper.
    auto& slot = wrappers[h];
    if (!slot) {
        slot.reset(new T);
        slot->Borrow(h);
    }
    return slot.get();
}
}  // namespace

BOOL CFont::CreatePointFont(int pointSize, LPCWSTR face, CDC* dc) {
    LOGFONTW lf{};
    lf.lfCharSet = DEFAULT_CHARSET;
    // pointSize goes through unchanged, so it is in tenths of a point, as CreatePointFontIndirect
    // expects (90 for a 9-point font).
    lf.lfHeight = pointSize;
    // lstrcpynW truncates to LF_FACESIZE including the terminator; with no face the name stays
    // empty and the font mapper chooses.
    if (face) lstrcpynW(lf.lfFaceName, face, LF_FACESIZE);
    return CreatePointFontIndirect(&lf, dc);
}

BOOL CFont::CreatePointFontIndirect(const LOGFONTW* source, CDC* dc) {
    // lfHeight holds tenths of a point: turn it into logical units of the device.
    LOGFONTW lf = *source;
    // Without a DC the screen DC is borrowed and released before returning.
    HDC hdc = dc ? dc->m_hDC : ::GetDC(nullptr);
    // Device pixels = dpi × tenths / 720 (72 points per inch, ten tenths per point): at 96 dpi, 90
    // tenths give 96 × 90 / 720 = 12 pixels.
    POINT pt{0, ::MulDiv(::GetDeviceCaps(hdc, LOGPIXELSY), lf.lfHeight, 720)};
    ::DPtoLP(hdc, &pt, 1);
    // Converting the origin as well and subtracting cancels any window or viewport offset, leaving
    // only the scaled length.
    POINT origin{0, 0};
    ::DPtoLP(hdc, &origin, 1);
    // A negative height asks the font mapper to match the character height rather than the cell
    // height.
    lf.lfHeight = -std::abs(pt.y - origin.y);
    if (!dc) ::ReleaseDC(nullptr, hdc);
    return CreateFontIndirect(&lf);
}

// For the same handle on the same thread these return the same borrowed wrapper; a null handle
// gives null.
CFont* CFont::FromHandle(HFONT h) { return BorrowedWrapper<CFont>(h); }
CBrush* CBrush::FromHandle(HBRUSH h) { return BorrowedWrapper<CBrush>(h); }
CBitmap* CBitmap::FromHandle(HBITMAP h) { return BorrowedWrapper<CBitmap>(h); }

BOOL CBitmap::LoadBitmap(UINT id) { return LoadBitmap(MAKEINTRESOURCEW(id)); }

BOOL CBitmap::LoadBitmap(LPCWSTR name) {
    // LR_CREATEDIBSECTION yields a DIB section rather than a device-dependent bitmap; the result,
    // null on failure, is passed straight to Attach.
    return Attach(::LoadImageW(fw::ResourceHandle(), name, IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
}

BOOL CBitmap::CreateCompatibleBitmap(CDC* dc, int w, int h) {
    return Attach(::CreateCompatibleBitmap(dc ? dc->m_hDC : nullptr, w, h));
}

CSize CBitmap::GetBitmapDimension() const {
    BITMAP bm{};
    // If GetBitmap fails the size is 0 by 0.
    if (!GetBitmap(&bm)) return CSize();
    return CSize(bm.bmWidth, bm.bmHeight);
}

CDC::~CDC() {
    // Only a DC this object created is deleted; an attached one is left to whoever obtained it.
    if (m_bOwn && m_hDC) ::DeleteDC(m_hDC);
}

BOOL CDC::CreateCompatibleDC(CDC* dc) {
    // Any DC held before is dropped first, so calling this again does not leak the earlier one.
    DeleteDC();
    m_hDC = ::CreateCompatibleDC(dc ? dc->m_hDC : nullptr);
    m_bOwn = true;
    return m_hDC != nullptr;
}

BOOL CDC::DeleteDC() {
    if (!m_hDC) return FALSE;
    // A borrowed DC is just forgotten and counts as success.
    BOOL ok = m_bOwn ? ::DeleteDC(m_hDC) : TRUE;
    m_hDC = nullptr;
    m_bOwn = false;
    return ok;
}

CDC* CDC::FromHandle(HDC hdc) {
    if (!hdc) return nullptr;
    thread_local std::map<HDC, std::unique_ptr<CDC>> wrappers;
    Prune(wrappers);
    auto& slot = wrappers[hdc];
    if (!slot) {
        slot.reset(new CDC);
        slot->Attach(hdc);
    }
    return slot.get();
}

CSize CDC::GetTextExtent(const CString& text) const {
    SIZE s{};
    ::GetTextExtentPoint32W(m_hDC, text, text.GetLength(), &s);
    return CSize(s);
}

void CDC::FillSolidRect(LPCRECT rect, COLORREF colour) {
    // ExtTextOutW with ETO_OPAQUE and no text fills the rectangle with the background colour,
    // which is set only for this call and then restored.
    COLORREF old = ::SetBkColor(m_hDC, colour);
    ::ExtTextOutW(m_hDC, 0, 0, ETO_OPAQUE, rect, nullptr, 0, nullptr);
    ::SetBkColor(m_hDC, old);
}

void CDC::Draw3dRect(LPCRECT r, COLORREF topLeft, COLORREF bottomRight) {
    // The top and left edges stop one pixel short of the far corners; the right and bottom edges
    // are passed as negative extents measured back from r->right and r->bottom.
    int w = r->right - r->left, h = r->bottom - r->top;
    FillSolidRect(r->left, r->top, w - 1, 1, topLeft);
    FillSolidRect(r->left, r->top, 1, h - 1, topLeft);
    FillSolidRect(r->left + w, r->top, -1, h, bottomRight);
    FillSolidRect(r->left, r->top + h, w, -1, bottomRight);
}

// BeginPaint fills m_ps, and EndPaint in the destructor needs that same structure, so one object
// must cover a whole paint pass.
CPaintDC::CPaintDC(CWnd* wnd) : m_hWnd(wnd->m_hWnd) { Attach(::BeginPaint(m_hWnd, &m_ps)); }
CPaintDC::~CPaintDC() {
    ::EndPaint(m_hWnd, &m_ps);
    Detach();
}

// A null window gives the screen DC; the destructor releases the handle that Detach returns
// against the same window.
CClientDC::CClientDC(CWnd* wnd) : m_hWnd(wnd ? wnd->m_hWnd : nullptr) { Attach(::GetDC(m_hWnd)); }
CClientDC::~CClientDC() { ::ReleaseDC(m_hWnd, Detach()); }

// GetWindowDC covers the whole window, including the non-client area.
CWindowDC::CWindowDC(CWnd* wnd) : m_hWnd(wnd ? wnd->m_hWnd : nullptr) { Attach(::GetWindowDC(m_hWnd)); }
CWindowDC::~CWindowDC() { ::ReleaseDC(m_hWnd, Detach()); }
