// Text helpers for report rows and file names.
#pragma once

#include "platform/mfc/CString.h"

class CStringArray;

class StringHelper {
public:
    // The items joined with ",".
    static CString SetCSVItemsIntoRow(const CStringArray& items);
    // The items of a row split at ",", each trimmed of blanks, tabs and CR; a blank row has none.
    static void GetCSVItems(const CString& row, CStringArray& items);
    // Item `index` (from 0) of a row split at ",", as it stands (nothing trimmed); empty when the row
    // has fewer items.
    static CString GetCSVItem(const CString& row, int index);
    // The text without any byte that is one of the characters.
    static CString RemoveCharacters(const CString& text, const CString& characters);
    // Equal but for ASCII case.
    static bool NameCompare(const CString& a, const CString& b);
    // Reads a number as "%lf" does: leading blanks, an optional sign, the longest decimal prefix.
    // False when there is none or it is infinite or not a number.
    static bool ReadDouble(const CString& text, double& value);
    // The file name without folders ('\\' or '/') and without its last extension.
    static CString ExtractBasenameFromPath(const CString& path);
    // The extension of the file name (after its last '.', without it); empty when it has none.
    static CString ExtractExtensionFromPathname(const CString& path);
    // The text without its blanks (' ').
    static CString StripSpaces(const CString& text);
    // Splits at the last '\\' or '/', which stays with the folder. False when there is none or the
    // name after it is empty; the outputs are then unchanged.
    static bool ExtractDirectoryAndFilenameFromPath(const CString& path, CString& directory,
                                                    CString& filename);
    // Every byte of the text that is one of the characters becomes the replacement.
    static CString ReplaceCharacters(const CString& text, const CString& characters, char replacement);
    // A file name from any text: \\ / : * ? " < > | and control characters become '_', blanks and
    // dots are trimmed at both ends, and the name is at most 200 bytes, cut at a character's start.
    static CString PurifyFilename(const CString& text);
    // The next name of a series: trailing digits counted up ("P1" to "P2", "P9" to "P10",
    // "P09" to "P10"), else "1" appended ("A" to "A1").
    static CString IncrementName(const CString& name);
    // The double that "%.10g" prints the value as.
    static double AdjustDoubleForRounding(double value);
    // The names, without folder, of the folder's files that match the pattern ('*' any run, '?' one
    // byte; case-blind), sorted case-blind and then by bytes. False when the folder cannot be read.
    static bool GetFilesInDirectory(const CString& directory, const CString& pattern, CStringArray& names);
};
