/*
 * Joins with one backslash: "C:\a\" and "\b.txt" give "C:\a\b.txt"; an empty folder returns the
 * name unchanged.
 */
#include "testerkit/joinpath.h"

CString JoinPath(const CString& folder, const CString& name) {
    if (folder.IsEmpty()) return name;
    CString head = folder;
    CString tail = name;
    if (head[head.GetLength() - 1] == L'\\') head = head.Left(head.GetLength() - 1);
    if (!tail.IsEmpty() && tail[0] == L'\\') tail = tail.Mid(1);
    return head + L'\\' + tail;
}
