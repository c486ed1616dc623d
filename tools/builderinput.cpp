/*
 * Reads the builder's text sources and ends the process at the first error, so callers get a
 * usable result or none.
 */
#include "builderinput.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>

void Fail(const std::string& text) {
    std::fprintf(stderr, "catalogue_builder: %s\n", text.c_str());
    std::exit(1);
}

std::vector<std::string> Lines(const std::string& path) {
    std::ifstream in(path);
    if (!in) {
        Fail("cannot read " + path);
    }
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(in, line)) {
        // A file with CRLF line ends can leave a '\r' that getline keeps.
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        lines.push_back(line);
    }
    return lines;
}

std::string Trim(const std::string& s) {
    const std::size_t a = s.find_first_not_of(" \t");
    if (a == std::string::npos) {
        return std::string();
    }
    // Some character is not blank here, so b is found.
    const std::size_t b = s.find_last_not_of(" \t");
    return s.substr(a, b - a + 1);
}
