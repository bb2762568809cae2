// The suite's fonts. Every window draws in one face; each size is made once and kept for the
// life of the process, so paint handlers never make fonts of their own.
//
// The face is Meiryo. Where it is missing (a WinPE or a plain Windows may lack it), Windows
// selects another face for it, often a wider one: a caption laid out for Meiryo may then not fit
// its control. The fitting fonts measure a caption with the face actually selected and take the
// largest size up to the one asked for at which it fits.
#pragma once

#include <initializer_list>

#include "fw/gdi.h"
#include "fw/wnd.h"

// The face the suite draws its texts in.
extern const wchar_t kSuiteFontFace[];

// The suite's font of the given size in tenths of a point (110: 11 pt). Only the thread that owns
// the windows asks for fonts.
CFont& SuiteFont(int pointTenths);

// The suite's font for text that has to fit box when drawn with DrawText's format (DT_SINGLELINE,
// DT_WORDBREAK...): the given size, or the largest smaller one (in half points) at which the text
// fits, never below half the size. The text does not fit at all only where even that is too large.
CFont& FittingSuiteFont(const wchar_t* text, const RECT& box, UINT format, int pointTenths);

// Draws text with DrawText's format into rect in the suite's font of the given size, or the largest
// smaller one at which it fits there (FittingSuiteFont); the device context keeps its font.
int DrawSuiteText(CDC& dc, const wchar_t* text, const RECT& rect, UINT format, int pointTenths);

// Gives a static control or a button the suite's font of the given size, or the largest smaller one
// at which its present text fits it as the control lays it out (FittingSuiteFont). A control whose
// text changes is fitted again after each change.
void FitSuiteFont(CWnd& control, int pointTenths, BOOL redraw = TRUE);
// The same for controls that look alike (a row of buttons): one size for all, the largest at
// which the text of each fits.
void FitSuiteFont(std::initializer_list<CWnd*> controls, int pointTenths, BOOL redraw = TRUE);
