// How many bitmaps are alive, so that tests see that whoever made one freed it.
#pragma once

#include <cstddef>

namespace tvx {

// Bitmaps made by CreateDIBSection and not yet deleted, in this process.
std::size_t LiveBitmapCount();

} // namespace tvx
