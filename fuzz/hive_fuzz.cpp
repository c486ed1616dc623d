// Any text as a settings hive: a refusal says why, and a text that parses
// serialises to a text that parses back to the same hive.

#include <cstdint>
#include <string>

#include "fuzzsupport.h"
#include "platform/hive.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nBytes) {
    const std::string text(reinterpret_cast<const char*>(pData), nBytes);
    CHive hive;
    std::string error;
    if (!hive.Parse(text, &error)) {
        FUZZ_CHECK(!error.empty());
        FUZZ_CHECK(hive.Keys().empty());
        return 0;
    }
    const std::string written = hive.Serialize();
    CHive again;
    std::string againError;
    FUZZ_CHECK(again.Parse(written, &againError));
    FUZZ_CHECK(again == hive);
    FUZZ_CHECK(again.Serialize() == written);
    return 0;
}
