// An environment variable set (or removed) while the object lives; the value it had before comes
// back afterwards.
#pragma once

#include <optional>
#include <string>

namespace tvx::test {

class ScopedVariable {
public:
    // No value removes the variable.
    ScopedVariable(std::string name, const std::optional<std::string>& value);
    ~ScopedVariable();
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    std::string m_name;
    std::optional<std::string> m_before;
};

} // namespace tvx::test
