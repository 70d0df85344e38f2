// A font description in the archive: the five LONGs (height, width, escapement, orientation,
// weight), the eight BYTEs (italic to pitch and family) and the face name as a string.
#pragma once

#include "platform/win32/WinGdi.h"

class CArchive;

// Stores or loads by the archive's direction. A loaded face longer than the field is cut so that
// the field stays terminated.
void SerializeLOGFONT(CArchive& ar, LOGFONTW& font);
