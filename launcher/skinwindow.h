// The skin of the launcher's caption-less windows: a background picture that the window is sized
// to, a band along its top that drags it, and the picture painted over the client area.
#pragma once

#include "fw/afx.h"

// Draws a window's background picture stretched over a rectangle: by GDI+ with smooth scaling
// when smooth is set, else by StretchBlt in the given stretch mode.
void DrawBackgroundPicture(CDC& dc, CBitmap& picture, const CRect& to, bool smooth, int stretchMode);
