/*
 * Sets or removes an environment variable and restores it through the same helper, an empty
 * optional meaning "not set" both times.
 */
#include "testing/ScopedVariable.h"

#include <cstdlib>
#include <utility>

namespace tvx::test {
namespace {

void Set(const std::string& name, const std::optional<std::string>& value) {
    if (value) {
        ::setenv(name.c_str(), value->c_str(), 1);
    } else {
        ::unsetenv(name.c_str());
    }
}

} // namespace

ScopedVariable::ScopedVariable(std::string name, const std::optional<std::string>& value)
    : m_name(std::move(name)) {
    // The value is copied before Set, which may invalidate the pointer that getenv returned.
    if (const char* before = std::getenv(m_name.c_str())) {
        m_before = before;
    }
    Set(m_name, value);
}

ScopedVariable::~ScopedVariable() {
    Set(m_name, m_before);
}

} // namespace tvx::test
