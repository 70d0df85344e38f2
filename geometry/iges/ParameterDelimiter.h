// The IGES parameter delimiter, one character shared by every IGES read of the library: "," at
// start; each global section sets it back to "," and then to the delimiter it declares, and it
// stays in force for later files until the next global section. IGES reads must therefore not run
// on two threads at once.
#pragma once

namespace Geometry::IGS {

char parameterDelimiter();
void setParameterDelimiter(char delimiter);

} // namespace Geometry::IGS
