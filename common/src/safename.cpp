/*
 * Adapts SafeFileName on std::wstring to CString, passing explicit lengths so embedded NULs
 * survive, and writes the result back into text.
 */
#include "common/safename.h"

#include <string>

#include "core/safename.h"

void MakeSafeFileName(CString& text, const CString& ext) {
    const std::wstring name = SafeFileName(std::wstring(text.GetString(), static_cast<size_t>(text.GetLength())),
                                           std::wstring(ext.GetString(), static_cast<size_t>(ext.GetLength())));
    text = CString(name.c_str(), static_cast<int>(name.size()));
}
