/*
 * Reads the DXF file into a dime model and returns dime's own record count, or 0 when opening or
 * parsing fails.
 */
#include "bench/cad/Peers.h"

#include <dime/Input.h>
#include <dime/Model.h>

namespace CadBench {

std::size_t ReadWithDime(const std::string& path) {
    dimeInput in;
    if (!in.setFile(path.c_str())) {
        return 0;
    }
    dimeModel model;
    if (!model.read(&in)) {
        return 0;
    }
    return static_cast<std::size_t>(model.countRecords());
}

} // namespace CadBench
