#pragma once
// The program's string resources, found by their numeric ids.

constexpr int IDS_REVISION = 32818;       // "Revision 1.0"
constexpr int IDS_REVISION_DATE = 32819;  // "2 August 2007"

// The text of a string resource; an empty text for an unknown id.
const wchar_t* LoadResourceString(int nId);
