// Fonts, pens and device contexts, as far as dialogs and widgets need them: a fixed virtual screen of
// 96 pixels per inch on which nothing is drawn (drawing is recorded by tvx::RecordingDc).
#pragma once

#include "platform/win32/WinTypes.h"

inline constexpr int LF_FACESIZE = 32;
inline constexpr int LOGPIXELSX = 88;
inline constexpr int LOGPIXELSY = 90;
inline constexpr int kScreenDpi = 96;
inline constexpr LONG FW_NORMAL = 400;
inline constexpr LONG FW_BOLD = 700;
inline constexpr int PS_SOLID = 0;
inline constexpr int PS_DOT = 2;
inline constexpr int TRANSPARENT = 1;
inline constexpr int OPAQUE = 2;

using COLORREF = DWORD;
struct HPEN__;
using HPEN = HPEN__*;

struct LOGFONTW {
    LONG lfHeight = 0;
    LONG lfWidth = 0;
    LONG lfEscapement = 0;
    LONG lfOrientation = 0;
    LONG lfWeight = 0;
    BYTE lfItalic = 0;
    BYTE lfUnderline = 0;
    BYTE lfStrikeOut = 0;
    BYTE lfCharSet = 0;
    BYTE lfOutPrecision = 0;
    BYTE lfClipPrecision = 0;
    BYTE lfQuality = 0;
    BYTE lfPitchAndFamily = 0;
    WCHAR lfFaceName[LF_FACESIZE] = {};
};

HFONT CreateFontIndirectW(const LOGFONTW* font);
HPEN CreatePen(int style, int width, COLORREF colour);
// For a font: copies its LOGFONTW (at most size bytes) and returns the bytes copied; with a null
// buffer returns sizeof(LOGFONTW). 0 for anything else.
int GetObjectW(HGDIOBJ object, int size, LPVOID buffer);
BOOL DeleteObject(HGDIOBJ object);
HDC GetDC(HWND hwnd);
int ReleaseDC(HWND hwnd, HDC dc);
int GetDeviceCaps(HDC dc, int index);
