// The report template of the settings and its file.
#pragma once

#include <string>

#include "fw/strings.h"

// The template named in the settings: [log] template, for a user who is not Japanese [log_eng]
// template with the [log] value as its default; at most 259 characters. Empty: no template.
CString ReportTemplateName(const CString& configPath, bool japanese);

// The text of a template file as the profile functions read it (UTF-16 or UTF-8 after their
// byte-order marks, else the ANSI code page), at most its first megabyte. False when the file
// cannot be opened.
bool ReadTemplateText(const CString& path, std::wstring& text);
