/*
 * Pure text edits that find fixed marks in lines and return new strings, leaving the input
 * untouched. An empty optional means the expected mark was absent, so a caller can tell that from
 * a successful edit.
 */
#include "projector_apps/feskar/operator/DatabaseText.h"

namespace tvx::feskar {

std::string JobParameterName(std::string_view jobLine) {
    constexpr std::string_view kAttribute = "PARAMETER=\"";
    const std::size_t at = jobLine.find(kAttribute);
    if (at == std::string_view::npos) {
        return {};
    }
    const std::string_view rest = jobLine.substr(at + kAttribute.size());
    return std::string(rest.substr(0, rest.find('"')));
}

std::optional<std::string> ParameterUnits(std::string_view line) {
    constexpr std::string_view kAttribute = "UOM=\"";
    const std::size_t at = line.find(kAttribute);
    // A match at position 0 counts as absent; the attribute needs something before it.
    if (at == std::string_view::npos || at == 0) {
        return std::nullopt;
    }
    const std::string_view rest = line.substr(at + kAttribute.size());
    return std::string(rest.substr(0, rest.find('"')));
}

std::optional<std::string> InsertJobEntry(std::string_view jobLine, std::string_view sectionTag,
                                          std::string_view entry) {
    const std::size_t at = jobLine.find(sectionTag);
    if (at == std::string_view::npos) {
        return std::nullopt;
    }
    // With tag "<TOOLS>" and entry "E", "<TOOLS>F</TOOLS>" becomes "<TOOLS>EF</TOOLS>": the newest
    // entry comes first.
    const std::size_t split = at + sectionTag.size();
    std::string line(jobLine.substr(0, split));
    line += entry;
    line += jobLine.substr(split);
    return line;
}

std::optional<std::vector<std::string>> EditIndex(const std::vector<std::string>& lines,
                                                  std::string_view listedMark, std::string_view newEntry) {
    if (lines.empty()) {
        return std::nullopt;
    }
    std::vector<std::string> kept{lines.front()};
    bool listed = false;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        // Tested before the mark, so a mark on the closing line does not count as listed.
        if (line.find("</XML>") != std::string::npos) {
            if (!listed) {
                kept.emplace_back(newEntry);
            }
            kept.push_back(line);
            return kept;
        }
        listed = listed || line.find(listedMark) != std::string::npos;
        kept.push_back(line);
    }
    return std::nullopt;
}

} // namespace tvx::feskar
