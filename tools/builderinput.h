#pragma once
// The catalogue builder's reading of its text sources.

#include <string>
#include <vector>

// Prints "catalogue_builder: <text>" and ends the builder with 1.
[[noreturn]] void Fail(const std::string& text);

// The lines of a text file without their line ends; fails when unreadable.
std::vector<std::string> Lines(const std::string& path);

// The text without its leading and trailing spaces and tabs.
std::string Trim(const std::string& s);
