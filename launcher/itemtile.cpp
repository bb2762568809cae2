/*
 * Draws and drives one test item tile: its colours by state, its place in the grid, selection by
 * click and its column of up to eight sub-lights. Paint picks the colours from the state each
 * time, and CtlColor hands the last picked ones back, so the background follows the most recent
 * paint. The running state blinks because the timer raises the tick count each second and Paint
 * alternates between two colour rows. SplitOption cuts options into blank-separated tokens for the
 * item runners.
 */
#include "itemtile.h"

#include "common/fonts.h"

namespace {
// Rows 0 to 9 of the colour table; 8 is never a state and 9 (no battery information) has its own.
const ItemColours kStateColours[10] = {
    {0x00DE9B21, 0x00000000},  // 0 selected
    {0x00C8C8C8, 0x00646464},  // 1 not selected
    {0x00FF0064, 0x00000000},  // 2 running
    {0x00DEE121, 0x00000000},  // 3 blink phase of 2
    {0x0000C8FF, 0x00000000},  // 4 Break
    {0x0000C800, 0x00000000},  // 5 Pass
    {0x000000C8, 0x00000000},  // 6 Fail
    {0x00D2D2D2, 0x00969696},  // 7 unavailable
    {0x00B4A0C8, 0x00000000},  // 8 (unused)
    {0x00B4A0C8, 0x00000000},  // 9 no information
};
}  // namespace

ItemColours ItemStateColours(int state) {
    // Any state outside 0 to 9 draws in the colours of row 9.
    if (state < 0 || state > 9) state = 9;
    return kStateColours[state];
}

// Any other value draws in the given background, so only the light's outline shows.
COLORREF LightColour(int value, COLORREF back) {
    switch (value) {
        case LIGHT_PASS: return 0x0000FF00;
        case LIGHT_FAIL: return 0x000000FF;
        case LIGHT_CAUTION: return 0x0000FFFF;
        case LIGHT_NOT_TESTED: return 0x0000C8FF;
        default: return back;
    }
}

// Tiles fill columns of five from the top: index 7 at scale 1 is column 1, row 2, left 45 + 175 =
// 220, top 180 + 120 = 300, size 173 by 58, leaving 2 pixels between tiles.
CRect ItemTileRect(int index, double sx, double sy) {
    int column = index / 5;
    int row = index % 5;
    int left = static_cast<int>(45 * sx) + static_cast<int>(column * 175 * sx);
    int top = static_cast<int>(180 * sy) + static_cast<int>(row * 60 * sy);
    return CRect(left, top, left + static_cast<int>(173 * sx), top + static_cast<int>(58 * sy));
}

BEGIN_MESSAGE_MAP(CStaticBtn, CPaintedStatic)
    ON_WM_CTLCOLOR_REFLECT()
    ON_CONTROL_REFLECT(STN_CLICKED, OnClicked)
    ON_CONTROL_REFLECT(STN_DBLCLK, OnClicked)
    ON_WM_TIMER()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CStaticBtn::~CStaticBtn() { StopWatching(); }

BOOL CStaticBtn::CreateItem(const CString& caption, const CString& module, DWORD style, int index, CWnd* parent, UINT id,
                            int* runState) {
    CalcDpiScale(m_scalingMode);
    m_caption = caption;
    m_module = module;
    m_pRunState = runState;
    m_index = index;
    // Eight boxes stacked 6 units apart, each 15 by 5 units before scaling; all start hidden.
    for (int k = 0; k < 8; ++k) {
        m_lightRects[k] = CRect(static_cast<int>(150 * m_scaleX), static_cast<int>((5 + 6 * k) * m_scaleY),
                                static_cast<int>(165 * m_scaleX), static_cast<int>((10 + 6 * k) * m_scaleY));
        m_lights[k] = LIGHT_HIDDEN;
    }
    // Deleting first lets a second CreateItem make the pens again on the same objects.
    m_framePen.DeleteObject();
    m_framePen.CreatePen(PS_SOLID, 2, 0x00FFFFFF);
    m_focusPen.DeleteObject();
    m_focusPen.CreatePen(PS_SOLID, 2, 0x00FF6464);
    return CStatic::Create(caption, style, ItemTileRect(index, m_scaleX, m_scaleY), parent, id);
}

void CStaticBtn::OnClicked() {
    // Selection cannot change during a run; a click on any state but Selected or Unavailable, such
    // as Pass or Fail, selects the item again.
    if (m_pRunState && *m_pRunState == RUN_RUNNING) return;
    if (m_state == ITEM_SELECTED) m_state = ITEM_NOT_SELECTED;
    else if (m_state != ITEM_UNAVAILABLE) m_state = ITEM_SELECTED;
    if (m_hWnd) Invalidate(FALSE);
}

void CStaticBtn::ShowFocus() {
    m_focused = 1;
    if (m_hWnd) Invalidate(FALSE);
}

void CStaticBtn::HideFocus() {
    m_focused = 0;
    if (m_hWnd) Invalidate(FALSE);
}

void CStaticBtn::Log(const CString& line) {
    if (m_pRunLog) m_pRunLog->Add(line);
}

void CStaticBtn::PostFinished() {
    CWnd* parent = GetParent();
    // Posted, not sent: the parent handles the end after this call returns, with the index and the
    // state at posting time.
    if (parent) parent->PostMessage(WM_ITEM_FINISHED, static_cast<WPARAM>(m_index), m_state);
}

HBRUSH CStaticBtn::CtlColor(CDC* dc, UINT ctlColor) {
    (void)ctlColor;
    return SolidCtlColor(dc, m_textColour, m_backColour);
}

void CStaticBtn::Paint(CDC& dc) {
    // While running, odd ticks use the next colour row, so the tile blinks once a second.
    int index = m_state == ITEM_RUNNING ? ITEM_RUNNING + (m_ticks & 1) : m_state;
    ItemColours colours = ItemStateColours(index);
    m_backColour = colours.back;
    m_textColour = colours.text;

    CRect r;
    GetClientRect(&r);
    dc.FillSolidRect(&r, m_backColour);
    CPen* oldPen = dc.SelectObject(m_focused ? &m_focusPen : &m_framePen);
    CBrush fill(m_backColour);
    CBrush* oldBrush = dc.SelectObject(&fill);
    // The hollow rectangle below draws the frame again so that no text covers it.
    dc.Rectangle(&r);

    dc.SetTextColor(m_textColour);
    dc.SetBkColor(m_backColour);
    // The caption (the script's) and the detail fit within the frame in the face actually selected.
    CRect text = r;
    text.DeflateRect(2, 2);
    DrawSuiteText(dc, m_caption, text, DT_CENTER | DT_VCENTER | DT_SINGLELINE, 110);

    CRect detail = r;
    detail.left += static_cast<int>(10 * m_scaleX);
    detail.right -= 2;
    detail.bottom -= static_cast<int>(3 * m_scaleY);
    DrawSuiteText(dc, m_detail, detail, DT_LEFT | DT_BOTTOM | DT_SINGLELINE, 70);

    dc.SelectStockObject(HOLLOW_BRUSH);
    dc.Rectangle(&r);

    if (m_lightsOn) {
        CPen outline(PS_SOLID, 1, 0x00969696);
        dc.SelectObject(&outline);
        int count = m_lightCount < 8 ? m_lightCount : 8;
        for (int k = 0; k < count; ++k) {
            if (m_lights[k] == LIGHT_HIDDEN) continue;
            // While running, the lights take the blinking background, so only their grey outlines
            // show.
            COLORREF c = (m_state == ITEM_RUNNING) ? m_backColour : LightColour(m_lights[k], m_backColour);
            CBrush light(c);
            dc.SelectObject(&light);
            dc.Rectangle(&m_lightRects[k]);
            dc.SelectStockObject(HOLLOW_BRUSH);
        }
        dc.SelectObject(oldPen);
    }
    dc.SelectObject(oldBrush);
    dc.SelectObject(oldPen);
}

void CStaticBtn::OnDestroy() {
    // A tile destroyed while its program still runs stops watching it.
    StopWatching();
    CStatic::OnDestroy();
}

// The added blank closes the last token; every blank splits, so "a  b" gives "a", "" and "b", an
// empty option one empty token, and tokens are appended to what the array already holds.
void SplitOption(const CString& option, CStringArray& tokens) {
    CString text = option + L" ";
    int from = 0;
    for (;;) {
        int blank = text.Find(L' ', from);
        if (blank < 0) break;
        tokens.Add(text.Mid(from, blank - from));
        from = blank + 1;
    }
}
