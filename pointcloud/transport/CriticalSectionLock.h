// Holds a CriticalSectionWrapper's section from construction to destruction.
#pragma once

#include "pointcloud/transport/CriticalSectionWrapper.h"

namespace tvxE57 {

// Scope guard: a return or an exception inside the scope also leaves the section. It keeps only a
// reference, so the wrapper must outlive the lock.
class CriticalSectionLock {
public:
    explicit CriticalSectionLock(CriticalSectionWrapper& section) : m_section(section) { m_section.Enter(); }
    CriticalSectionLock(const CriticalSectionLock&) = delete;
    CriticalSectionLock& operator=(const CriticalSectionLock&) = delete;
    virtual ~CriticalSectionLock() { m_section.Leave(); }

private:
    CriticalSectionWrapper& m_section;
};

} // namespace tvxE57
