// The simplification of a newer-encoding copy (doubled lit points on straight runs collapse to one)
// in one compaction pass: the records before the one examined are those kept so far and those
// after it are still untouched, so each search is answered from the bounds of the runs of equal
// records at the ends of both parts. The result equals the removals done one at a time.
#pragma once

#include "platform/win32/WinTypes.h"

namespace Quorix::Device::Projector {

// Simplifies count records of 6 bytes in place; returns the new count. Allocates nothing.
WORD SimplifyRecords(BYTE* records, WORD count);

} // namespace Quorix::Device::Projector
