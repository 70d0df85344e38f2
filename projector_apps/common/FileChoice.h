// The platform's file dialog as the projector programs open it: the name field starts with a pattern
// such as "*.txt", and the chosen path comes back as text.
#pragma once

#include "platform/mfc/CString.h"
#include "platform/win32/WinTypes.h"

#include <string_view>

struct FileChoice {
    std::string_view title; // UTF-8, already translated
    const char16_t* filter;
    const char16_t* initial; // the name field's first text
    const char16_t* defaultExtension;
    DWORD flags;
};

// The chosen path, or empty text when the person cancelled.
CString ChooseFileToOpen(HWND owner, const FileChoice& choice);
CString ChooseFileToSave(HWND owner, const FileChoice& choice);
