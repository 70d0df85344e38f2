// The Kelvo records as cereal serializes them: every member by name, vectors as a size and the elements,
// matrices as rows, cols and the entries row by row.
#pragma once

#include "photogrammetry/GPhotogrammetryProject.h"

#include <cereal/cereal.hpp>
#include <cereal/types/string.hpp>

// The dimensions go first because load needs them before it can place an entry. A matrix of 2 rows
// and 3 columns gives 2, 3 and then six unnamed entries, the first row's three before the
// second's.
template <class Archive> void save(Archive& ar, const ZMatrix& m) {
    ar(cereal::make_nvp("rows", m.rows()), cereal::make_nvp("cols", m.cols()));
    for (int r = 0; r < m.rows(); ++r) {
        for (int c = 0; c < m.cols(); ++c) {
            ar(m.at(r, c));
        }
    }
}

template <class Archive> void load(Archive& ar, ZMatrix& m) {
    int rows = 0, cols = 0;
    ar(cereal::make_nvp("rows", rows), cereal::make_nvp("cols", cols));
    // Has to come before the loops, which take their bounds from m itself and write into its
    // entries.
    m.resize(rows, cols);
    for (int r = 0; r < m.rows(); ++r) {
        for (int c = 0; c < m.cols(); ++c) {
            ar(m.at(r, c));
        }
    }
}

// The cast selects the ZMatrix overload; without it the call would pick this same function again
// and never end.
template <class Archive> void save(Archive& ar, const ZTransformationMatrix& m) {
    save(ar, static_cast<const ZMatrix&>(m));
}
template <class Archive> void load(Archive& ar, ZTransformationMatrix& m) {
    load(ar, static_cast<ZMatrix&>(m));
}

// The size tag lets cereal write the length in the way the archive needs, and load has to read it
// back before the first element.
template <class Archive, class T> void save(Archive& ar, const ZSerializableVectorT<T>& v) {
    ar(cereal::make_size_tag(static_cast<cereal::size_type>(v.size())));
    for (const T& element : v) {
        ar(element);
    }
}

template <class Archive, class T> void load(Archive& ar, ZSerializableVectorT<T>& v) {
    cereal::size_type size = 0;
    ar(cereal::make_size_tag(size));
    // Loading replaces what the vector held; without this the elements read would be added behind
    // the old ones.
    v.clear();
    for (cereal::size_type n = 0; n < size; ++n) {
        // Needs a T that can be default-constructed, since the archive fills an existing object.
        T element;
        ar(element);
        v.push_back(std::move(element));
    }
}

// One function serves both directions, as ar writes or reads depending on the archive. Binary
// archives drop the names, so there the order of members is the format: moving, adding or removing
// one makes older data unreadable. The same holds for the records below.
template <class Archive> void serialize(Archive& ar, GImagePoint& p) {
    ar(cereal::make_nvp("label", p.label), cereal::make_nvp("x", p.x), cereal::make_nvp("y", p.y),
       cereal::make_nvp("vx", p.vx), cereal::make_nvp("vy", p.vy));
}

template <class Archive> void serialize(Archive& ar, GObjectPoint& p) {
    ar(cereal::make_nvp("matrix", p.matrix), cereal::make_nvp("label", p.label), cereal::make_nvp("X", p.X),
       cereal::make_nvp("Y", p.Y), cereal::make_nvp("Z", p.Z), cereal::make_nvp("i", p.i),
       cereal::make_nvp("j", p.j), cereal::make_nvp("k", p.k), cereal::make_nvp("nRays", p.nRays),
       cereal::make_nvp("offset", p.offset));
}

template <class Archive> void serialize(Archive& ar, GStationParameters& s) {
    ar(cereal::make_nvp("imageFile", s.imageFile), cereal::make_nvp("matrix", s.matrix),
       cereal::make_nvp("imagePoints", s.imagePoints));
}

template <class Archive> void serialize(Archive& ar, GCameraParameters& c) {
    ar(cereal::make_nvp("stations", c.stations), cereal::make_nvp("c", c.c), cereal::make_nvp("xp", c.xp),
       cereal::make_nvp("yp", c.yp), cereal::make_nvp("K1", c.K1), cereal::make_nvp("K2", c.K2),
       cereal::make_nvp("K3", c.K3), cereal::make_nvp("P1", c.P1), cereal::make_nvp("P2", c.P2),
       cereal::make_nvp("B1", c.B1), cereal::make_nvp("B2", c.B2), cereal::make_nvp("label", c.label),
       cereal::make_nvp("imageWidth", c.imageWidth), cereal::make_nvp("imageHeight", c.imageHeight),
       cereal::make_nvp("pixelSize", c.pixelSize));
}

// The root of the data: cereal picks the function for each member by its type, so one call on a
// project walks down through everything it holds.
template <class Archive> void serialize(Archive& ar, GPhotogrammetryProject& p) {
    ar(cereal::make_nvp("cameras", p.cameras), cereal::make_nvp("objectPoints", p.objectPoints),
       cereal::make_nvp("pointClouds", p.pointClouds), cereal::make_nvp("transformation", p.transformation));
}
