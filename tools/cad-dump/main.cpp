// cad-dump FILE [--dxf OUT]: loads a DXF, QMT or IGES file as the projector library does and prints
// each entity as one JSON object per line; with --dxf it then writes the object back as DXF.
#include "geometry/cad/CadFormatSet.h"
#include "geometry/model/CObject3D.h"
#include "platform/win32/TextConversion.h"
#include "tools/cad-dump/EntityJson.h"
#include "tools/cad-dump/ReportingReader.h"
#include "tools/common/CommandLine.h"

#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace Geometry;

void dump(const std::string& path, const std::string& dxfOut) {
    // Filled completely before pointers to its elements are taken below, because emplace_back may
    // move the elements. Declared before the object, it also outlives it.
    std::vector<CadDump::ReportingReader> readers;
    for (const Cad::NamedReader& named : Cad::CadReaders()) {
        readers.emplace_back(named);
    }
    Model::CadFormats formats{{}, &Cad::CadDxfWriter()};
    for (const CadDump::ReportingReader& reader : readers) {
        formats.readers.push_back(&reader);
    }
    Model::CObject3D object(u"cad-dump", formats);
    // The result is not looked at here: the readers note for themselves whether one of them took
    // the file, and the flags are checked next.
    object.LoadFile(tvx::Utf8ToUtf16(path).c_str());

    bool accepted = false;
    for (const CadDump::ReportingReader& reader : readers) {
        accepted = accepted || reader.accepted();
    }
    if (!accepted) {
        // One indented line per reader with its name and reason, so a file that cannot be read
        // shows the same reason for each reader that was tried.
        std::string refusals;
        for (const CadDump::ReportingReader& reader : readers) {
            refusals += "\n  " + std::string(reader.name()) + ": " + reader.message();
        }
        throw std::runtime_error(path + ": no reader accepts the file" + refusals);
    }
    // An accepted file without entities prints nothing and is no error.
    for (unsigned i = 0; i < object.GetCount(); ++i) {
        tvx::cli::PrintLine(CadDump::EntityJson(*object.GetEntity(i)));
    }
    // Comes after the printing, so the JSON lines are already out when the DXF file cannot be
    // written.
    if (!dxfOut.empty() && !object.SaveDXF(tvx::Utf8ToUtf16(dxfOut).c_str(), false)) {
        throw std::runtime_error(dxfOut + ": the DXF file cannot be written");
    }
}

} // namespace

int main(int argc, char** argv) {
    CLI::App app{"", "cad-dump"};
    tvx::cli::Describe(app, "Prints each entity of a DXF, QMT or IGES file as one JSON line.",
                       "cad-dump samples/cad/drawing.dxf");
    std::string path;
    std::string dxfOut;
    app.add_option("file", path, "the CAD file (DXF, QMT or IGES)")->required()->type_name("FILE");
    app.add_option("--dxf", dxfOut, "then writes what was read as DXF to this file")->type_name("OUT");
    // The lambda runs after parsing, when path and dxfOut hold their values; they are captured by
    // reference for that reason.
    return tvx::cli::Run(app, argc, argv, [&] {
        dump(path, dxfOut);
        return tvx::cli::kDone;
    });
}
