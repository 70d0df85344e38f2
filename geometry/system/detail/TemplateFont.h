// Makes a dialog template's font size follow a parent window's font.
#pragma once

#include "platform/win32/WinTypes.h"

#include <cstddef>
#include <span>

namespace System::detail {

// The point size of the parent's font: its LOGFONTW height converted to points with the parent's
// device context (left as a height when no context is had), without sign; 0 without parent or font.
DWORD ParentFontPointSize(HWND parent);

// Writes the parent's font point size into a template (DLGTEMPLATE or DLGTEMPLATEEX) that has
// DS_SETFONT. Weight, italic flag, character set and typeface stay. FALSE, with nothing changed,
// when the template has no font, the parent gives no size or the template ends before its font.
BOOL PatchTemplateFont(std::span<std::byte> dialogTemplate, HWND parent);

} // namespace System::detail
