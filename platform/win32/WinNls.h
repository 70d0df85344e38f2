// Code-page conversions through the platform's calls; the work is done by TextConversion.h. The ANSI
// code page (CP_ACP) is Windows-1252.
#pragma once

#include "platform/win32/WinTypes.h"

inline constexpr UINT CP_ACP = 0;
inline constexpr UINT CP_WINDOWS_1252 = 1252;
inline constexpr UINT CP_UTF8 = 65001;

// length -1: the text is zero-terminated and the terminator is converted too. With capacity 0 the
// size needed is returned; a buffer too small gives 0 and ERROR_INSUFFICIENT_BUFFER.
int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR text, int length, LPWSTR buffer, int capacity);
// A character Windows-1252 lacks becomes defaultChar (else '?'), and *usedDefault is set.
int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR text, int length, LPSTR buffer, int capacity,
                        LPCSTR defaultChar, BOOL* usedDefault);
