// Loads the object array of one received packet, refusing a declared object count above the
// limit before any object is created.
#pragma once

#include <cstddef>

class CArchive;
class CObArray;

namespace tvx {

// A malformed or too large packet raises CArchiveException (or the stream's CFileException) and
// leaves the array empty.
void LoadPacket(CArchive& ar, CObArray& packet, std::size_t maxObjects);

} // namespace tvx
