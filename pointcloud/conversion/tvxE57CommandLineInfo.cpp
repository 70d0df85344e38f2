#include "pointcloud/conversion/tvxE57CommandLineInfo.h"

#include <cerrno>
#include <cstdlib>

void tvxE57CommandLineInfo::ParseParam(const TCHAR* param, BOOL isSwitch, BOOL) {
    if (!isSwitch) {
        return;
    }
    switch (++m_switchCount) {
    case 1:
        m_sourceFile = param;
        break;
    case 2:
        m_host = param;
        break;
    case 3: {
        // Read as "%d" reads it: leading white space, a sign and leading digits suffice.
        char* end = nullptr;
        errno = 0;
        const long port = std::strtol(param, &end, 10);
        m_portValid = end != param && errno == 0 && port >= 0 && port <= 65535;
        m_port = m_portValid ? static_cast<LONG>(port) : 0;
        break;
    }
    default:
        break;
    }
}
