/*
 * Finds a dialog resource and copies its bytes to the heap, leaving the object empty if a step
 * fails.
 */
#include "geometry/system/detail/DialogTemplateCopy.h"

#include "platform/win32/WinRes.h"

#include <cstring>
#include <new>

namespace System::detail {

DialogTemplateCopy::DialogTemplateCopy(HINSTANCE instance, WORD templateId, LANGID language) {
    const HRSRC resource = FindResourceExW(instance, RT_DIALOG, MAKEINTRESOURCEW(templateId), language);
    if (resource == nullptr) {
        return;
    }
    const void* source = LockResource(LoadResource(instance, resource));
    const DWORD size = SizeofResource(instance, resource);
    if (source == nullptr || size == 0) {
        return;
    }
    m_bytes.reset(new (std::nothrow) std::byte[size]);
    // The size is set only once the bytes exist, so bytes() gives an empty span after a failed
    // allocation.
    if (m_bytes != nullptr) {
        std::memcpy(m_bytes.get(), source, size);
        m_size = size;
    }
}

} // namespace System::detail
