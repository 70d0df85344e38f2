/*
 * Keeps one constant object per CAD format for the life of the program and hands out pointers and
 * references to them, so callers own nothing and the DXF object serves as both reader and writer.
 */
#include "geometry/cad/CadFormatSet.h"

#include "geometry/dxf/CFormat.h"
#include "geometry/iges/CFormat.h"
#include "geometry/qmt/CFormat.h"

namespace Geometry::Cad {

namespace {

const DXF::CFormat kDxf;
const QMT::CFormat kQmt;
const IGS::CFormat kIges;
const NamedReader kReaders[] = {{"DXF", &kDxf}, {"QMT", &kQmt}, {"IGES", &kIges}};

} // namespace

std::span<const NamedReader> CadReaders() {
    return kReaders;
}

const Model::IModelWriter& CadDxfWriter() {
    return kDxf;
}

Model::CadFormats DefaultCadFormats() {
    Model::CadFormats formats;
    for (const NamedReader& named : kReaders) {
        formats.readers.push_back(named.reader);
    }
    formats.dxfWriter = &kDxf;
    return formats;
}

} // namespace Geometry::Cad
