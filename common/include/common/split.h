// Splitting of texts into tokens.
#pragma once

#include "fw/strings.h"

// Appends the trimmed tokens of text between delimiter characters to array; returns their count.
int SplitString(CStringArray& array, const CString& text, const CString& delimiters);
