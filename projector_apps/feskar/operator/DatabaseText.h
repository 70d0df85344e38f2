// The line edits of the Operator's database files, apart from the files themselves. Job file:
// line 2 holds the whole job element. Index file: line 1, the entries, and a line holding "</XML>"
// that ends it. Parameter file: the units in UOM="..." on one of its first 101 lines.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tvx::feskar {

inline constexpr std::size_t kParameterLinesSearched = 101;

// The text after the first PARAMETER=" of a job line up to the next double quote (to the end of
// the line when none follows); empty without the attribute.
std::string JobParameterName(std::string_view jobLine);

// The units of one parameter file line: the text after UOM=" (found after the line's first
// character) up to the next double quote. None when the line does not hold it.
std::optional<std::string> ParameterUnits(std::string_view line);

// The job line with the entry inserted directly after the first section tag ("<TOOLS>" or
// "<PARTS>"); none when the line has no such tag.
std::optional<std::string> InsertJobEntry(std::string_view jobLine, std::string_view sectionTag,
                                          std::string_view entry);

// An index file's new lines: line 1, the entries up to the closing "</XML>" line (a line holding
// `listedMark` marks the name as listed and stays), `newEntry` when the name was not listed, and
// the closing line; lines after it are dropped. None without a closing line.
std::optional<std::vector<std::string>> EditIndex(const std::vector<std::string>& lines,
                                                  std::string_view listedMark, std::string_view newEntry);

} // namespace tvx::feskar
