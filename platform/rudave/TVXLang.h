// The translation object of user texts. The stand-in has one language: a text translates to itself.
#pragma once

#include "platform/mfc/CString.h"

class TVXLanguage {
public:
    CString Translate(const CString& text) const { return text; }
};

extern TVXLanguage TVXLang;
