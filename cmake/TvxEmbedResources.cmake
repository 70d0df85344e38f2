# cmake -DINPUT=file.res -DOUTPUT=file.cpp -P TvxEmbedResources.cmake
# Writes a source file that holds the .res bytes and registers them for the module it is linked into.
file(READ ${INPUT} hex HEX)
string(LENGTH "${hex}" hex_length)
math(EXPR size "${hex_length} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "((0x[0-9a-f][0-9a-f],){16})" "\\1\n    " bytes "${bytes}")
file(WRITE ${OUTPUT} "// Generated from ${INPUT}; do not edit.
#include \"platform/win32/WinRes.h\"

namespace {
// Aligned as the platform aligns resource data, so that UTF-16 text in it can be read in place.
alignas(8) const unsigned char kResources[${size}] = {
    ${bytes}
};
// Registered before the module's other static objects, whatever the order the linker gave the
// object files: their initialisers may read the resources (a module's attach reads its version).
__attribute__((init_priority(200))) const tvx::ResourceRegistration kRegistration(kResources, sizeof kResources);
} // namespace
")
