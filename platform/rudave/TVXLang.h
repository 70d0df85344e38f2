// The translation object of user texts. The stand-in has one language: a text translates to itself.
// It also names the dialog font.
#pragma once

#include "platform/mfc/CString.h"
#include "platform/win32/WinTypes.h"

class TVXLanguage {
public:
    CString Translate(const CString& text) const { return text; }

    // The font of the dialogs the language object serves.
    WORD dialogFontSize = 8;
    CString dialogFontFace = "MS Shell Dlg";
};

extern TVXLanguage TVXLang;
