// Text values of the user's registry (HKEY_CURRENT_USER), as the maker's library reads them.
#pragma once

#include "platform/mfc/CString.h"

// The REG_SZ value of the key under HKEY_CURRENT_USER; false (value unchanged) when the key or the
// value is missing or the value is no text.
bool GetRegistryString(const CString& key, const CString& valueName, CString& value);
