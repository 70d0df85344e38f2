/*
 * Defines the one translation object that users of the header share.
 */
#include "platform/rudave/TVXLang.h"

TVXLanguage TVXLang;
