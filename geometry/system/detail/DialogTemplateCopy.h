// A private copy of a dialog template in one language, which the copy's owner may change.
#pragma once

#include "platform/win32/WinTypes.h"

#include <cstddef>
#include <memory>
#include <span>

namespace System::detail {

class DialogTemplateCopy {
public:
    // The RT_DIALOG resource of that id in exactly that language; empty when the module has none in
    // that language or no memory is left for the copy.
    DialogTemplateCopy(HINSTANCE instance, WORD templateId, LANGID language);

    explicit operator bool() const { return m_bytes != nullptr; }
    std::span<std::byte> bytes() { return {m_bytes.get(), m_size}; }
    const void* data() const { return m_bytes.get(); }

private:
    std::unique_ptr<std::byte[]> m_bytes;
    std::size_t m_size = 0;
};

} // namespace System::detail
