// Joins a folder and a name with exactly one backslash between them.
#pragma once

#include "fw/strings.h"

// An empty folder gives the name as it is; otherwise one trailing backslash of the folder and one
// leading backslash of the name are dropped and a single one put between them (so an empty name
// gives the folder with one backslash after it).
CString JoinPath(const CString& folder, const CString& name);
