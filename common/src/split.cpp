/*
 * Splits text with CString::Tokenize, which skips runs of delimiters: "a,,b" with "," adds "a" and
 * "b" and returns 2.
 */
#include "common/split.h"

int SplitString(CStringArray& array, const CString& text, const CString& delimiters) {
    int start = 0;
    CString token = text.Tokenize(delimiters, start);
    int count = 0;
    while (!token.IsEmpty()) {
        // A token of blanks only passes the empty check before trimming, so it is added as an
        // empty string.
        token.Trim();
        array.Add(token);
        ++count;
        token = text.Tokenize(delimiters, start);
    }
    return count;
}
