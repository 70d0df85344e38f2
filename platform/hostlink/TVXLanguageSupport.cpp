/*
 * Hands text translation to the shared TVXLang object; the dialog overload changes nothing.
 */
#include "platform/hostlink/TVXLanguageSupport.h"

#include "platform/rudave/TVXLang.h"

CString TVXLanguageSupport::Translate(const CString& text) {
    return TVXLang.Translate(text);
}

void TVXLanguageSupport::Translate(CWnd*, int) {}
