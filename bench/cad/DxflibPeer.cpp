/*
 * Lets dxflib parse the file into a collector and returns how many lines and arcs it stored, or 0
 * when dxflib reports failure.
 */
#include "bench/cad/Peers.h"

#include <dl_creationadapter.h>
#include <dl_dxf.h>

#include <vector>

namespace CadBench {

namespace {

// Entities of other kinds fall to the adapter's empty handlers and are not counted.
struct Collector : DL_CreationAdapter {
    std::vector<DL_LineData> lines;
    std::vector<DL_ArcData> arcs;
    void addLine(const DL_LineData& data) override { lines.push_back(data); }
    void addArc(const DL_ArcData& data) override { arcs.push_back(data); }
};

} // namespace

std::size_t ReadWithDxflib(const std::string& path) {
    Collector collector;
    DL_Dxf dxf;
    if (!dxf.in(path, &collector)) {
        return 0;
    }
    return collector.lines.size() + collector.arcs.size();
}

} // namespace CadBench
