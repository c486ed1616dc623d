// A named-object file of any bytes: the walk, the toggles and set-all.

#include <cstdint>
#include <cstring>

#include "catalogue/namedobjectfile.h"
#include "fuzzsupport.h"

// Opens the input as a table through an in-memory file and checks that its count and its walk
// agree, however broken the bytes are. The walk is repeated after each change of the shown flags,
// so a change may neither lose nor add objects.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nBytes) {
    static CSilentSink sink;
    CMemoryFile file(pData, nBytes);
    CNamedObjectFile table(file.Path());
    const int nCount = table.RecordCount();
    FUZZ_CHECK(nCount >= 0);

    auto walk = [&table](int* pnShown) {
        std::int32_t shown = 0;
        char name[NAMED_OBJECT_NAME_BYTES];
        double ra = 0;
        double dec = 0;
        int nWalked = 0;
        *pnShown = 0;
        for (bool bMore = table.GetFirstObject(&shown, name, &ra, &dec); bMore;
             bMore = table.GetNextObject(&shown, name, &ra, &dec)) {
            FUZZ_CHECK(std::memchr(name, '\0', sizeof(name)) != nullptr);
            *pnShown += shown != 0 ? 1 : 0;
            ++nWalked;
        }
        return nWalked;
    };
    int nShown = 0;
    FUZZ_CHECK(walk(&nShown) == nCount);

    table.SetAllObjects(1);
    FUZZ_CHECK(walk(&nShown) == nCount && nShown == nCount);
    // Every object is shown at this point, so a toggle within the table hides it and returns
    // false. The indices -1 and nCount lie outside and must also give false.
    for (int i = -1; i <= nCount; ++i) {
        const bool bShown = table.ToggleObject(i);
        FUZZ_CHECK(!bShown);
    }
    FUZZ_CHECK(walk(&nShown) == nCount && nShown == 0);
    return 0;
}
