/*
 * Counts names up through the shared string helper and down by its own arithmetic on the trailing
 * digits.
 */
#include "scanner/instrument/NameStep.h"

#include "platform/rudave/StringHelper.h"

#include <string>

namespace tvx::lusko {

CString StepName(const CString& name, int step) {
    if (step >= 0) {
        CString stepped = name;
        for (int i = 0; i < step; ++i) {
            stepped = StringHelper::IncrementName(stepped);
        }
        return stepped;
    }
    const std::string& text = name.str();
    // For a name of digits only the search gives npos, and npos + 1 wraps to 0, so the number
    // starts at the front.
    const std::size_t digits = text.find_last_not_of("0123456789") + 1;
    if (digits == text.size()) {
        return name;
    }
    // Eighteen digits fit a long long.
    const long long number = std::stoll(text.substr(digits, 18));
    const long long stepped = number + step < 0 ? 0 : number + step;
    std::string out = text.substr(0, digits);
    out += std::to_string(stepped);
    return CString(out);
}

} // namespace tvx::lusko
