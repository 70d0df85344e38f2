// The simplification of a newer-encoding copy exactly as its steps read: for each index, both
// searches walk the records one by one and a removal shifts the whole tail. Quadratic or worse; the
// tests' oracle and the benchmark's peer.
#pragma once

#include "platform/win32/WinTypes.h"

namespace Quorix::Device::Projector::Testing {

// Simplifies count records of 6 bytes in place; returns the new count.
WORD LiteralSimplify(BYTE* records, WORD count);

} // namespace Quorix::Device::Projector::Testing
