// An SVG picture of a ply filter: one labelled panel per ply, its XY polyline before the filter in
// grey and after it in black, with the kept points as dots.
#pragma once

#include "platform/rudave/Vector.h"

#include <string>
#include <vector>

namespace LptFilesTool {

class FilterPicture {
public:
    void Add(const std::string& label, std::vector<Vector> before, std::vector<Vector> after);
    // False when the file cannot be written.
    bool Write(const std::string& path) const;

private:
    struct Panel {
        std::string label;
        std::vector<Vector> before;
        std::vector<Vector> after;
    };
    std::vector<Panel> m_panels;
};

} // namespace LptFilesTool
