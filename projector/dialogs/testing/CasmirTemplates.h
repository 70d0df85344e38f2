// Test helpers: Casmir's compiled dialog templates, read back as the platform reads them.
#pragma once

#include "platform/win32/DialogTemplate.h"
#include "platform/win32/WinRes.h"
#include "projector/casmir/Exports.h"

#include <cstddef>
#include <optional>
#include <span>

namespace Quorix::Device::Projector::Testing {

inline HMODULE CasmirModule() {
    return tvx::ModuleFromAddress(reinterpret_cast<const void*>(&OpenProjectorControl));
}

// The template of that id in that language, or nothing when Casmir has none.
inline std::optional<tvx::DialogTemplate> LoadCasmirTemplate(int id, LANGID language) {
    const HMODULE casmir = CasmirModule();
    const HRSRC found = FindResourceExW(casmir, RT_DIALOG, MAKEINTRESOURCEW(id), language);
    if (found == nullptr) {
        return std::nullopt;
    }
    const auto* bytes = static_cast<const std::byte*>(LockResource(LoadResource(casmir, found)));
    return tvx::ParseDialogTemplate(std::span(bytes, SizeofResource(casmir, found)));
}

// The template's control with that id (compared as the 16-bit id the template stores), or null.
inline const tvx::DialogItemTemplate* TemplateItem(const tvx::DialogTemplate& t, int id) {
    for (const tvx::DialogItemTemplate& item : t.items) {
        if (static_cast<WORD>(item.id) == static_cast<WORD>(id)) {
            return &item;
        }
    }
    return nullptr;
}

} // namespace Quorix::Device::Projector::Testing
