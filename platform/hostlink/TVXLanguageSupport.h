// The host-link library's text translation; it defers to the maker's language object.
#pragma once

#include "platform/mfc/CString.h"

class TVXLanguageSupport {
public:
    static CString Translate(const CString& text);
};
