#include "platform/rudave/StringHelper.h"

#include "platform/mfc/CStringArray.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <string>

CString StringHelper::SetCSVItemsIntoRow(const CStringArray& items) {
    std::string row;
    for (std::size_t i = 0; i < items.GetSize(); ++i) {
        if (i > 0) {
            row += ',';
        }
        row += items.GetAt(i).str();
    }
    return CString(std::move(row));
}

void StringHelper::GetCSVItems(const CString& row, CStringArray& items) {
    const std::string& text = row.str();
    if (text.find_first_not_of(" \t\r") == std::string::npos) {
        return;
    }
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = text.find(',', start);
        std::string item = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        const std::size_t first = item.find_first_not_of(" \t\r");
        const std::size_t last = item.find_last_not_of(" \t\r");
        items.Add(first == std::string::npos ? CString() : CString(item.substr(first, last - first + 1)));
        if (comma == std::string::npos) {
            return;
        }
        start = comma + 1;
    }
}

bool StringHelper::ReadDouble(const CString& text, double& value) {
    const std::string& s = text.str();
    std::size_t at = s.find_first_not_of(" \t\r\n\v\f");
    if (at == std::string::npos) {
        return false;
    }
    const bool negative = s[at] == '-';
    if (s[at] == '+' || negative) {
        ++at;
    }
    if (at >= s.size() || s[at] == '+' || s[at] == '-') {
        return false;
    }
    double read = 0.0;
    const auto result = std::from_chars(s.data() + at, s.data() + s.size(), read);
    if (result.ec != std::errc() || !std::isfinite(read)) {
        return false;
    }
    value = negative ? -read : read;
    return true;
}

bool StringHelper::NameCompare(const CString& a, const CString& b) {
    const auto lower = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; };
    return std::equal(a.str().begin(), a.str().end(), b.str().begin(), b.str().end(), [&](char x, char y) {
        return lower(static_cast<unsigned char>(x)) == lower(static_cast<unsigned char>(y));
    });
}

CString StringHelper::ExtractBasenameFromPath(const CString& path) {
    std::string name = path.str();
    const std::size_t slash = name.find_last_of("\\/");
    if (slash != std::string::npos) {
        name.erase(0, slash + 1);
    }
    const std::size_t dot = name.rfind('.');
    if (dot != std::string::npos) {
        name.erase(dot);
    }
    return CString(std::move(name));
}
