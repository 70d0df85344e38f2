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
    // Equal but for ASCII case.
    static bool NameCompare(const CString& a, const CString& b);
    // Reads a number as "%lf" does: leading blanks, an optional sign, the longest decimal prefix.
    // False when there is none or it is infinite or not a number.
    static bool ReadDouble(const CString& text, double& value);
    // The file name without folders ('\\' or '/') and without its last extension.
    static CString ExtractBasenameFromPath(const CString& path);
};
