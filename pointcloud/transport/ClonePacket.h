// Deep copy of packet objects through the archive: the target receives new objects with the same
// field values (and the same sharing) as the source's.
#pragma once

class CObArray;

// The source is not changed (storing an array leaves it as it is).
void ClonePacket(CObArray& source, CObArray& target);
