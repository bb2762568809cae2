// The language of the user: the programs pick their Japanese or English keys and texts by it.
#pragma once

// True when the user's default locale is Japanese (LCID 1041).
bool IsJapaneseUser();
