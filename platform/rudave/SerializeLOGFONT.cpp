/*
 * Two pointer tables fix the order of the numeric fields once for both directions, so storing and
 * loading cannot drift apart. The face name follows, UTF-8 in the archive and UTF-16 in the
 * structure.
 */
#include "platform/rudave/SerializeLOGFONT.h"

#include "platform/mfc/CArchive.h"
#include "platform/win32/TextConversion.h"

#include <algorithm>
#include <string>

void SerializeLOGFONT(CArchive& ar, LOGFONTW& font) {
    // The order of the entries is the archive format; moving one would misread records already
    // stored.
    LONG* const longs[] = {&font.lfHeight, &font.lfWidth, &font.lfEscapement, &font.lfOrientation,
                           &font.lfWeight};
    BYTE* const bytes[] = {&font.lfItalic,  &font.lfUnderline,     &font.lfStrikeOut,
                           &font.lfCharSet, &font.lfOutPrecision,  &font.lfClipPrecision,
                           &font.lfQuality, &font.lfPitchAndFamily};
    if (ar.IsStoring()) {
        for (const LONG* value : longs) {
            ar << *value;
        }
        for (const BYTE* value : bytes) {
            ar << *value;
        }
        // With no terminator in the field, find stops at its end and the view covers all
        // LF_FACESIZE units.
        const std::u16string_view face(font.lfFaceName,
                                       std::find(font.lfFaceName, font.lfFaceName + LF_FACESIZE, u'\0') -
                                           font.lfFaceName);
        ar << CString(tvx::Utf16ToUtf8(face));
        return;
    }
    for (LONG* value : longs) {
        ar >> *value;
    }
    for (BYTE* value : bytes) {
        ar >> *value;
    }
    CString face;
    ar >> face;
    const std::u16string wide = tvx::Utf8ToUtf16(face.str());
    const std::size_t kept = std::min<std::size_t>(wide.size(), LF_FACESIZE - 1);
    // Clearing the whole field removes the old name and supplies the terminator after the copied
    // units.
    std::fill(std::begin(font.lfFaceName), std::end(font.lfFaceName), u'\0');
    std::copy_n(wide.begin(), kept, font.lfFaceName);
}
