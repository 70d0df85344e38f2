// Prints a converted point-cloud file as `key: value` lines: the schema, then per record its data
// headers and its block and point counts, and optionally every point as `x y z r g b`.
#pragma once

#include "platform/mfc/CFile.h"

#include <ostream>

namespace tvx {

// Raises CArchiveException or CFileException on a malformed or unreadable file, after printing
// what was read before the fault.
void DumpConvertedFile(CFile& file, std::ostream& out, bool withPoints);

} // namespace tvx
