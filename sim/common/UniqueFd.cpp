/*
 * Closes the held descriptor on reset or replacement and leaves -1 behind, so that nothing closes
 * it twice.
 */
#include "sim/common/UniqueFd.h"

#include <unistd.h>

namespace tvx::sim {

UniqueFd& UniqueFd::operator=(UniqueFd&& other) noexcept {
    if (this != &other) {
        Reset();
        m_fd = std::exchange(other.m_fd, -1);
    }
    return *this;
}

void UniqueFd::Reset() {
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
}

} // namespace tvx::sim
