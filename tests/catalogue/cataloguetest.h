#pragma once
// Shared by the catalogue tests: fixture files written to a temporary folder.

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "platform/widetext.h"
#include "support/testsupport.h"

inline std::wstring WriteFixture(const CTempFolder& folder, const std::string& name,
                                 const std::vector<std::uint8_t>& bytes) {
    const std::string path = folder.File(name);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    return Utf8ToWide(path);
}

// The message texts shown so far.
inline std::vector<std::wstring> Messages(const CRecordingSink& sink) {
    std::vector<std::wstring> texts;
    for (const MessageBoxRequest& request : sink.requests) {
        texts.push_back(request.text);
    }
    return texts;
}
