/*
 * Tells Japanese users apart by the locale ID 1041.
 */
#include "common/language.h"

#include <windows.h>

bool IsJapaneseUser() { return ::GetUserDefaultLCID() == 1041; }
