// The cloud packet's data as plain structures for cereal's binary archive: the peer the host-link
// benchmarks measure against.
#pragma once

#include <cereal/types/string.hpp>
#include <cereal/types/vector.hpp>

#include <string>
#include <vector>

namespace tvx::bench {

struct PlainPoint {
    double x = 0, y = 0, z = 0;
    unsigned char flag = 0;
    template <class Archive> void serialize(Archive& ar) { ar(x, y, z, flag); }
};

struct PlainCloud {
    std::string collection, name;
    std::vector<PlainPoint> points;
    template <class Archive> void serialize(Archive& ar) { ar(collection, name, points); }
};

} // namespace tvx::bench
