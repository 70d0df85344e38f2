// The host-link library's text translation; it defers to the maker's language object.
#pragma once

#include "platform/mfc/CString.h"

class CWnd;

class TVXLanguageSupport {
public:
    static CString Translate(const CString& text);
    // Translates a dialog's texts (mode 1: the dialog and its controls). The stand-in has one
    // language, so the texts stay as they stand.
    static void Translate(CWnd* dialog, int mode);
};
