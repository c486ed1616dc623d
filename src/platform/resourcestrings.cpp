/*
 * Looks up a fixed text by scanning a small constant table for its id; the pointers returned refer
 * to string literals, so callers must not free them.
 */
#include "platform/resourcestrings.h"

namespace {

struct StringResource {
    int nId;
    const wchar_t* text;
};

constexpr StringResource STRINGS[] = {
    {IDS_REVISION, L"Revision 1.0"},
    {IDS_REVISION_DATE, L"2 August 2007"},
};

}  // namespace

const wchar_t* LoadResourceString(int nId) {
    for (const StringResource& entry : STRINGS) {
        if (entry.nId == nId) {
            return entry.text;
        }
    }
    return L"";
}
