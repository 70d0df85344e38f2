// Reading the text files the component is given: lines without their line end, words, numbers.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tvx::sim::laserguide {

// The file's lines without CR LF or LF; nothing when it cannot be read.
std::optional<std::vector<std::string>> ReadTextLines(const std::string& localPath);
std::vector<std::string> SplitWords(std::string_view line);
// The first `count` words as finite numbers; false when one is not.
bool ReadNumbers(const std::vector<std::string>& words, double* out, std::size_t count);

} // namespace tvx::sim::laserguide
