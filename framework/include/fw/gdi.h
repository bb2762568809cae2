// Drawing: points, sizes, rectangles, GDI objects and device contexts.
#pragma once

#include <windows.h>

#include <memory>
#include <vector>

#include "fw/strings.h"

class CWnd;

// Derives from POINT with no added fields, so a CPoint passes wherever POINT or LPPOINT is
// expected.
class CPoint : public POINT {
public:
    CPoint() { x = 0; y = 0; }
    CPoint(int px, int py) { x = px; y = py; }
    CPoint(POINT p) { x = p.x; y = p.y; }
    // Mouse messages pack coordinates as two signed 16-bit values. Casting through short keeps the
    // sign, so a low word of 0xFFF6 gives x = -10 rather than 65526.
    explicit CPoint(LPARAM lp) { x = static_cast<short>(LOWORD(lp)); y = static_cast<short>(HIWORD(lp)); }
    void Offset(int dx, int dy) { x += dx; y += dy; }
    bool operator==(const POINT& p) const { return x == p.x && y == p.y; }
    bool operator!=(const POINT& p) const { return !(*this == p); }
    CPoint operator+(const POINT& p) const { return CPoint(x + p.x, y + p.y); }
    CPoint operator-(const POINT& p) const { return CPoint(x - p.x, y - p.y); }
};

class CSize : public SIZE {
public:
    CSize() { cx = 0; cy = 0; }
    CSize(int w, int h) { cx = w; cy = h; }
    CSize(SIZE s) { cx = s.cx; cy = s.cy; }
    bool operator==(const SIZE& s) const { return cx == s.cx && cy == s.cy; }
};

// Derives from RECT with no added fields. The right and bottom edges are exclusive, as PtInRect
// shows.
class CRect : public RECT {
public:
    CRect() { left = top = right = bottom = 0; }
    CRect(int l, int t, int r, int b) { left = l; top = t; right = r; bottom = b; }
    CRect(const RECT& r) { left = r.left; top = r.top; right = r.right; bottom = r.bottom; }
    // The size is added to the corner: topLeft (10,20) with size (30,40) gives right 40 and bottom
    // 60.
    CRect(POINT topLeft, SIZE size) { left = topLeft.x; top = topLeft.y; right = left + size.cx; bottom = top + size.cy; }
    CRect(POINT topLeft, POINT bottomRight) { left = topLeft.x; top = topLeft.y; right = bottomRight.x; bottom = bottomRight.y; }
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    CSize Size() const { return CSize(Width(), Height()); }
    CPoint TopLeft() const { return CPoint(left, top); }
    CPoint BottomRight() const { return CPoint(right, bottom); }
    // Integer division truncates toward zero: (0,0,5,5) gives (2,2), and (-5,-5,0,0) gives
    // (-2,-2).
    CPoint CenterPoint() const { return CPoint((left + right) / 2, (top + bottom) / 2); }
    // An inverted rect counts as empty. IsRectNull is stricter: (5,5,5,9) is empty but not null.
    bool IsRectEmpty() const { return Width() <= 0 || Height() <= 0; }
    bool IsRectNull() const { return left == 0 && top == 0 && right == 0 && bottom == 0; }
    // (0,0,10,10) contains (9,9) but not (10,10).
    bool PtInRect(POINT p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
    void SetRect(int l, int t, int r, int b) { left = l; top = t; right = r; bottom = b; }
    void SetRectEmpty() { left = top = right = bottom = 0; }
    void OffsetRect(int dx, int dy) { left += dx; right += dx; top += dy; bottom += dy; }
    void OffsetRect(POINT p) { OffsetRect(p.x, p.y); }
    // The MoveTo methods shift the rect with OffsetRect, so width and height are kept.
    void MoveToXY(int x, int y) { OffsetRect(x - left, y - top); }
    void MoveToX(int x) { OffsetRect(x - left, 0); }
    void MoveToY(int y) { OffsetRect(0, y - top); }
    // Each side moves outward: (10,10,20,20) inflated by (2,3) becomes (8,7,22,23), so the width
    // grows by 2*dx. Deflating past half the width inverts the rect, which IsRectEmpty reports as
    // empty.
    void InflateRect(int dx, int dy) { left -= dx; right += dx; top -= dy; bottom += dy; }
    void InflateRect(int l, int t, int r, int b) { left -= l; top -= t; right += r; bottom += b; }
    void DeflateRect(int dx, int dy) { InflateRect(-dx, -dy); }
    void DeflateRect(int l, int t, int r, int b) { InflateRect(-l, -t, -r, -b); }
    void NormalizeRect() {
        if (left > right) { LONG t = left; left = right; right = t; }
        if (top > bottom) { LONG t = top; top = bottom; bottom = t; }
    }
    bool operator==(const RECT& r) const { return left == r.left && top == r.top && right == r.right && bottom == r.bottom; }
    bool operator!=(const RECT& r) const { return !(*this == r); }
    // These conversions let a CRect or its address go straight to Win32 calls that take LPRECT or
    // LPCRECT.
    operator LPRECT() { return this; }
    operator LPCRECT() const { return this; }
};

// A GDI object handle; deleted by the destructor unless it was only borrowed.
class CGdiObject {
public:
    CGdiObject() = default;
    // Copying is deleted so that two wrappers never delete the same handle.
    CGdiObject(const CGdiObject&) = delete;
    CGdiObject& operator=(const CGdiObject&) = delete;
    virtual ~CGdiObject() { if (m_bOwn) DeleteObject(); }
    HGDIOBJ m_hObject = nullptr;
    HGDIOBJ GetSafeHandle() const { return m_hObject; }
    operator HGDIOBJ() const { return m_hObject; }
    // Frees the current handle if owned, then owns h. The Create wrappers evaluate their ::Create
    // call first, so the old object is released even when creation fails. A null result makes them
    // return FALSE.
    BOOL Attach(HGDIOBJ h) { DeleteObject(); m_hObject = h; m_bOwn = true; return h != nullptr; }
    // Hands the handle over without deleting it; m_bOwn is left as it was.
    HGDIOBJ Detach() { HGDIOBJ h = m_hObject; m_hObject = nullptr; return h; }
    // A null handle returns FALSE. A borrowed handle is only cleared, not deleted, and reports
    // TRUE.
    BOOL DeleteObject() {
        if (!m_hObject) return FALSE;
        BOOL ok = m_bOwn ? ::DeleteObject(m_hObject) : TRUE;
        m_hObject = nullptr;
        return ok;
    }
    // ::GetObjectW fills buffer and returns the bytes written, or 0 on failure.
    int GetObject(int size, void* buffer) const { return ::GetObjectW(m_hObject, size, buffer); }
    // Wraps a handle without taking it over (the result of SelectObject and the like).
    void Borrow(HGDIOBJ h) { m_hObject = h; m_bOwn = false; }

protected:
    // Starts true. Only Borrow and CreateStockObject clear it, and Attach sets it again.
    bool m_bOwn = true;
};

class CFont : public CGdiObject {
public:
    operator HFONT() const { return static_cast<HFONT>(m_hObject); }
    // Size in tenths of a point, for the screen (or the given device context).
    BOOL CreatePointFont(int pointSize, LPCWSTR face, class CDC* dc = nullptr);
    BOOL CreatePointFontIndirect(const LOGFONTW* lf, class CDC* dc = nullptr);
    // Attach drops any earlier font; the call returns FALSE when ::CreateFontIndirectW gives null.
    BOOL CreateFontIndirect(const LOGFONTW* lf) { return Attach(::CreateFontIndirectW(lf)); }
    BOOL CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic, BYTE underline,
                    BYTE strikeOut, BYTE charSet, BYTE outPrecision, BYTE clipPrecision, BYTE quality, BYTE pitchAndFamily,
                    LPCWSTR face) {
        return Attach(::CreateFontW(height, width, escapement, orientation, weight, italic, underline, strikeOut, charSet,
                                    outPrecision, clipPrecision, quality, pitchAndFamily, face));
    }
    int GetLogFont(LOGFONTW* lf) const { return GetObject(sizeof(LOGFONTW), lf); }
    static CFont* FromHandle(HFONT h);
};

class CBrush : public CGdiObject {
public:
    CBrush() = default;
    // Failure is not reported here; check GetSafeHandle() after construction.
    explicit CBrush(COLORREF colour) { CreateSolidBrush(colour); }
    operator HBRUSH() const { return static_cast<HBRUSH>(m_hObject); }
    BOOL CreateSolidBrush(COLORREF colour) { return Attach(::CreateSolidBrush(colour)); }
    BOOL CreateHatchBrush(int index, COLORREF colour) { return Attach(::CreateHatchBrush(index, colour)); }
    // Stock objects must not be deleted, so the handle is kept as borrowed. Nothing held before is
    // deleted first.
    BOOL CreateStockObject(int index) { m_hObject = ::GetStockObject(index); m_bOwn = false; return m_hObject != nullptr; }
    static CBrush* FromHandle(HBRUSH h);
};

class CPen : public CGdiObject {
public:
    CPen() = default;
    CPen(int style, int width, COLORREF colour) { CreatePen(style, width, colour); }
    operator HPEN() const { return static_cast<HPEN>(m_hObject); }
    BOOL CreatePen(int style, int width, COLORREF colour) { return Attach(::CreatePen(style, width, colour)); }
};

class CBitmap : public CGdiObject {
public:
    operator HBITMAP() const { return static_cast<HBITMAP>(m_hObject); }
    BOOL LoadBitmap(UINT id);
    BOOL LoadBitmap(LPCWSTR name);
    BOOL CreateCompatibleBitmap(class CDC* dc, int w, int h);
    // data may be null, which leaves the bitmap's pixels undefined; the result follows Attach.
    BOOL CreateBitmap(int w, int h, UINT planes, UINT bits, const void* data) { return Attach(::CreateBitmap(w, h, planes, bits, data)); }
    int GetBitmap(BITMAP* bm) const { return GetObject(sizeof(BITMAP), bm); }
    CSize GetBitmapDimension() const;
    static CBitmap* FromHandle(HBITMAP h);
};

class CRgn : public CGdiObject {
public:
    operator HRGN() const { return static_cast<HRGN>(m_hObject); }
    BOOL CreateRectRgn(int l, int t, int r, int b) { return Attach(::CreateRectRgn(l, t, r, b)); }
    BOOL CreateEllipticRgn(int l, int t, int r, int b) { return Attach(::CreateEllipticRgn(l, t, r, b)); }
    BOOL CreateRoundRectRgn(int l, int t, int r, int b, int w, int h) { return Attach(::CreateRoundRectRgn(l, t, r, b, w, h)); }
    BOOL CreatePolygonRgn(const POINT* pts, int count, int mode) { return Attach(::CreatePolygonRgn(pts, count, mode)); }
};

// A device context. SelectObject returns the object it replaced as a borrowed wrapper that lives
// as long as this CDC.
class CDC {
public:
    CDC() = default;
    // The borrowed wrappers in m_borrowed belong to one CDC, so it cannot be copied.
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;
    virtual ~CDC();
    HDC m_hDC = nullptr;
    HDC GetSafeHdc() const { return m_hDC; }
    operator HDC() const { return m_hDC; }
    // An attached DC is marked not owned; Detach gives the handle back and clears it.
    BOOL Attach(HDC hdc) { m_hDC = hdc; m_bOwn = false; return hdc != nullptr; }
    HDC Detach() { HDC h = m_hDC; m_hDC = nullptr; return h; }
    BOOL CreateCompatibleDC(CDC* dc);
    BOOL DeleteDC();
    static CDC* FromHandle(HDC hdc);

    // A null pointer selects a null handle. The returned wrapper is a new borrowed object, freed
    // with this CDC; pass it back to SelectObject to restore the old selection.
    CFont* SelectObject(CFont* font) { return Borrowed<CFont>(::SelectObject(m_hDC, font ? font->m_hObject : nullptr)); }
    CBrush* SelectObject(CBrush* brush) { return Borrowed<CBrush>(::SelectObject(m_hDC, brush ? brush->m_hObject : nullptr)); }
    CPen* SelectObject(CPen* pen) { return Borrowed<CPen>(::SelectObject(m_hDC, pen ? pen->m_hObject : nullptr)); }
    CBitmap* SelectObject(CBitmap* bmp) { return Borrowed<CBitmap>(::SelectObject(m_hDC, bmp ? bmp->m_hObject : nullptr)); }
    CGdiObject* SelectObject(CGdiObject* obj) { return Borrowed<CGdiObject>(::SelectObject(m_hDC, obj ? obj->m_hObject : nullptr)); }
    CGdiObject* SelectStockObject(int index) { return Borrowed<CGdiObject>(::SelectObject(m_hDC, ::GetStockObject(index))); }
    // The raw-handle overload allocates no wrapper and returns the previous handle as-is.
    HGDIOBJ SelectObject(HGDIOBJ h) { return ::SelectObject(m_hDC, h); }

    COLORREF SetTextColor(COLORREF c) { return ::SetTextColor(m_hDC, c); }
    COLORREF SetBkColor(COLORREF c) { return ::SetBkColor(m_hDC, c); }
    int SetBkMode(int mode) { return ::SetBkMode(m_hDC, mode); }
    int SetStretchBltMode(int mode) { return ::SetStretchBltMode(m_hDC, mode); }
    UINT SetTextAlign(UINT align) { return ::SetTextAlign(m_hDC, align); }
    int GetDeviceCaps(int index) const { return ::GetDeviceCaps(m_hDC, index); }
    // SaveDC returns a level to hand to RestoreDC; RestoreDC also accepts negative values counted
    // back from the latest save.
    int SaveDC() { return ::SaveDC(m_hDC); }
    BOOL RestoreDC(int saved) { return ::RestoreDC(m_hDC, saved); }

    // Exactly GetLength() characters are drawn, with no search for a terminator.
    BOOL TextOut(int x, int y, const CString& text) { return ::TextOutW(m_hDC, x, y, text, text.GetLength()); }
    int DrawText(const CString& text, LPRECT rect, UINT format) { return ::DrawTextW(m_hDC, text, text.GetLength(), rect, format); }
    // A count of -1 makes DrawTextW measure the text up to its terminating null.
    int DrawText(LPCWSTR text, int count, LPRECT rect, UINT format) { return ::DrawTextW(m_hDC, text, count, rect, format); }
    CSize GetTextExtent(const CString& text) const;
    BOOL GetTextMetrics(TEXTMETRICW* tm) const { return ::GetTextMetricsW(m_hDC, tm); }

    void FillSolidRect(LPCRECT rect, COLORREF colour);
    // Width and height become the exclusive edges: (5,5,10,4) fills (5,5,15,9).
    void FillSolidRect(int x, int y, int w, int h, COLORREF colour) { CRect r(x, y, x + w, y + h); FillSolidRect(&r, colour); }
    void FillRect(LPCRECT rect, CBrush* brush) { ::FillRect(m_hDC, rect, brush ? static_cast<HBRUSH>(brush->m_hObject) : nullptr); }
    void FrameRect(LPCRECT rect, CBrush* brush) { ::FrameRect(m_hDC, rect, brush ? static_cast<HBRUSH>(brush->m_hObject) : nullptr); }
    void Draw3dRect(LPCRECT rect, COLORREF topLeft, COLORREF bottomRight);
    BOOL Rectangle(int l, int t, int r, int b) { return ::Rectangle(m_hDC, l, t, r, b); }
    BOOL Rectangle(LPCRECT r) { return Rectangle(r->left, r->top, r->right, r->bottom); }
    BOOL RoundRect(int l, int t, int r, int b, int w, int h) { return ::RoundRect(m_hDC, l, t, r, b, w, h); }
    BOOL RoundRect(LPCRECT r, POINT p) { return RoundRect(r->left, r->top, r->right, r->bottom, p.x, p.y); }
    BOOL Ellipse(int l, int t, int r, int b) { return ::Ellipse(m_hDC, l, t, r, b); }
    BOOL Ellipse(LPCRECT r) { return Ellipse(r->left, r->top, r->right, r->bottom); }
    BOOL Polygon(const POINT* pts, int count) { return ::Polygon(m_hDC, pts, count); }
    // Returns the previous current position, which ::MoveToEx stores into p.
    CPoint MoveTo(int x, int y) { POINT p{}; ::MoveToEx(m_hDC, x, y, &p); return CPoint(p); }
    CPoint MoveTo(POINT p) { return MoveTo(p.x, p.y); }
    BOOL LineTo(int x, int y) { return ::LineTo(m_hDC, x, y); }
    BOOL LineTo(POINT p) { return LineTo(p.x, p.y); }
    COLORREF SetPixel(int x, int y, COLORREF c) { return ::SetPixel(m_hDC, x, y, c); }
    COLORREF GetPixel(int x, int y) const { return ::GetPixel(m_hDC, x, y); }
    // A null src passes a null source DC, for raster operations that use no source.
    BOOL BitBlt(int x, int y, int w, int h, CDC* src, int sx, int sy, DWORD rop) {
        return ::BitBlt(m_hDC, x, y, w, h, src ? src->m_hDC : nullptr, sx, sy, rop);
    }
    BOOL StretchBlt(int x, int y, int w, int h, CDC* src, int sx, int sy, int sw, int sh, DWORD rop) {
        return ::StretchBlt(m_hDC, x, y, w, h, src ? src->m_hDC : nullptr, sx, sy, sw, sh, rop);
    }
    BOOL DrawIcon(int x, int y, HICON icon) { return ::DrawIcon(m_hDC, x, y, icon); }
    int SelectClipRgn(CRgn* rgn) { return ::SelectClipRgn(m_hDC, rgn ? static_cast<HRGN>(rgn->m_hObject) : nullptr); }
    // Both rgn and brush must be non-null, because they are dereferenced for their handle
    // conversions.
    BOOL FillRgn(CRgn* rgn, CBrush* brush) { return ::FillRgn(m_hDC, *rgn, *brush); }

protected:
    // Failed selections, null or HGDI_ERROR, return nullptr. Every successful call allocates one
    // more wrapper, kept until the CDC dies, so m_borrowed grows with each selection on a
    // long-lived CDC.
    template <class T>
    T* Borrowed(HGDIOBJ h) {
        if (!h || h == HGDI_ERROR) return nullptr;
        auto* o = new T;
        o->Borrow(h);
        m_borrowed.emplace_back(o);
        return o;
    }
    // False for a DC taken in with Attach.
    bool m_bOwn = false;
    // Destroying these wrappers deletes nothing, since each holds a borrowed handle.
    std::vector<std::unique_ptr<CGdiObject>> m_borrowed;
};

class CPaintDC : public CDC {
public:
    explicit CPaintDC(CWnd* wnd);
    ~CPaintDC() override;
    // Zero-initialised, so rcPaint is an empty rect until filled.
    PAINTSTRUCT m_ps{};

private:
    HWND m_hWnd;
};

class CClientDC : public CDC {
public:
    explicit CClientDC(CWnd* wnd);
    ~CClientDC() override;

private:
    HWND m_hWnd;
};

class CWindowDC : public CDC {
public:
    explicit CWindowDC(CWnd* wnd);
    ~CWindowDC() override;

private:
    HWND m_hWnd;
};
