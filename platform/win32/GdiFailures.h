// Makes font and pen creation fail on demand, so that tests reach the paths that handle it.
#pragma once

namespace tvx {

// After this call the given numbers of fonts and pens are created, then every further creation of
// that kind fails until the next call; -1 lets every creation of that kind succeed.
void FailGdiCreationAfter(int fonts, int pens);

} // namespace tvx
