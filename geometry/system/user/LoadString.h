// One string of the library's own string table in a given language.
#pragma once

#include "platform/win32/WinTypes.h"

namespace System::User {

// Capacity of the buffers LoadString fills, terminator included.
inline constexpr int kStringCapacity = 128;

// Reads string id of the string table in exactly that language from the module of the library's
// executable object (CExecutable) into a buffer of kStringCapacity characters. FALSE, with the buffer
// unchanged, when the module has no such string block in that language or the string has 128 or more
// characters; callers fill the buffer with a built-in English text first. An empty entry of a block
// that exists gives an empty string.
BOOL LoadString(UINT id, LPWSTR buffer, LANGID language);

} // namespace System::User
