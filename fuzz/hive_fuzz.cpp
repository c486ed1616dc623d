// Any text as a settings hive: a refusal says why, and a text that parses
// serialises to a text that parses back to the same hive. Through the files
// as well: the text read from a file gives the same answer, and a parsed
// hive is saved (or refused when its file would be larger than loading
// accepts) and read back the same. The files live on a memory file system
// where there is one, so that the saves' fsync costs nothing.

#include <cstdint>
#include <cstdio>
#include <string>

#include "fuzzsupport.h"
#include "platform/hive.h"

namespace {

void WriteFile(const std::string& path, const std::string& text) {
    std::FILE* pFile = std::fopen(path.c_str(), "wb");
    FUZZ_CHECK(pFile != nullptr);
    FUZZ_CHECK(std::fwrite(text.data(), 1, text.size(), pFile) == text.size());
    FUZZ_CHECK(std::fclose(pFile) == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nBytes) {
    static CScratchFolder folder("stellaro-hive");
    const std::string text(reinterpret_cast<const char*>(pData), nBytes);
    CHive hive;
    std::string error;
    const bool bParsed = hive.Parse(text, &error);
    if (!bParsed) {
        FUZZ_CHECK(!error.empty());
        FUZZ_CHECK(hive.Keys().empty());
    }
    const std::string input = folder.Path() + "/input.reg";
    WriteFile(input, text);
    CHive fromFile;
    std::string fileError;
    bool bMissing = true;
    FUZZ_CHECK(LoadHiveFile(input, &fromFile, &fileError, &bMissing) == bParsed);
    FUZZ_CHECK(!bMissing);
    if (!bParsed) {
        return 0;
    }
    FUZZ_CHECK(fromFile == hive);
    const std::string written = hive.Serialize();
    CHive again;
    std::string againError;
    FUZZ_CHECK(again.Parse(written, &againError));
    FUZZ_CHECK(again == hive);
    FUZZ_CHECK(again.Serialize() == written);

    const std::string saved = folder.Path() + "/user.reg";
    std::string saveError;
    const bool bSaved = SaveHiveFile(saved, hive, &saveError);
    FUZZ_CHECK(bSaved == (written.size() <= HIVE_MAX_FILE_BYTES));
    if (bSaved) {
        CHive back;
        FUZZ_CHECK(LoadHiveFile(saved, &back, &saveError, &bMissing));
        FUZZ_CHECK(back == hive);
    }
    return 0;
}
