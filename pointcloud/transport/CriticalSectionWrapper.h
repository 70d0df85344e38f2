// One critical section, owned for the lifetime of the wrapper.
#pragma once

#include "platform/mfc/CCriticalSection.h"

namespace tvxE57 {

class CriticalSectionWrapper {
public:
    CriticalSectionWrapper() = default;
    CriticalSectionWrapper(const CriticalSectionWrapper&) = delete;
    CriticalSectionWrapper& operator=(const CriticalSectionWrapper&) = delete;
    virtual ~CriticalSectionWrapper() = default;

    void Enter() { m_section.Lock(); }
    void Leave() { m_section.Unlock(); }

private:
    CCriticalSection m_section;
};

} // namespace tvxE57
