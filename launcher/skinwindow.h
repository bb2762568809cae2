// The skin of the launcher's caption-less windows (the main window and the script window): a
// background picture that the window is sized to, a band along its top that drags it, and the
// picture painted over the client area.
#pragma once

#include "common/dpiscale.h"
#include "fw/afx.h"

// A skin file replaces the built-in picture only at exactly this size (the design size).
const int kSkinWidth = 1000;
const int kSkinHeight = 520;

// Loads the built-in bitmap resource into picture; a skin file (when a path is given) that loads
// as a picture of exactly kSkinWidth x kSkinHeight replaces it. True when the skin was taken; a
// skin that does not load or has another size changes nothing.
bool LoadWindowPicture(CBitmap& picture, UINT builtInId, const CString& skinPath);

// The colour of a pixel of a picture; CLR_INVALID outside it.
COLORREF PicturePixel(CBitmap& picture, int x, int y);

// Takes the caption off a window: no title bar, but the system menu and the task-bar entry stay.
void RemoveCaption(CWnd& window);

// Sizes the window to its picture at the display scale (plus any frame it has) and centres it on
// the desktop.
void FitWindowToPicture(CWnd& window, CBitmap& picture, const DpiScaled& scale);

// The band along the top of the picture (above 90 design units, right of 100) that drags the
// window: the hit-test answer for a point in client coordinates, given the default answer.
LRESULT CaptionBandHitTest(CPoint client, LRESULT hit, const DpiScaled& scale);

// Draws a window's background picture stretched over a rectangle: by GDI+ with smooth scaling
// when smooth is set, else by StretchBlt in the given stretch mode.
void DrawBackgroundPicture(CDC& dc, CBitmap& picture, const CRect& to, bool smooth, int stretchMode);
