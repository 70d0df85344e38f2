// cad-dump FILE [--dxf OUT]: loads a DXF, QMT or IGES file as the projector library does and prints
// each entity as one JSON object per line; with --dxf it then writes the object back as DXF.
#include "geometry/cad/CadFormatSet.h"
#include "geometry/model/CObject3D.h"
#include "platform/win32/TextConversion.h"
#include "tools/cad-dump/EntityJson.h"
#include "tools/cad-dump/ReportingReader.h"

#include <cstring>
#include <iostream>
#include <string>
#include <vector>

namespace {

using namespace Geometry;

int usage() {
    std::cerr << "usage: cad-dump FILE [--dxf OUT]\n";
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    const char* path = nullptr;
    const char* dxfOut = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--dxf") == 0 && i + 1 < argc) {
            dxfOut = argv[++i];
        } else if (path == nullptr && argv[i][0] != '-') {
            path = argv[i];
        } else {
            return usage();
        }
    }
    if (path == nullptr) {
        return usage();
    }

    std::vector<CadDump::ReportingReader> readers;
    for (const Cad::NamedReader& named : Cad::CadReaders()) {
        readers.emplace_back(named);
    }
    Model::CadFormats formats{{}, &Cad::CadDxfWriter()};
    for (const CadDump::ReportingReader& reader : readers) {
        formats.readers.push_back(&reader);
    }
    Model::CObject3D object(u"cad-dump", formats);
    object.LoadFile(tvx::Utf8ToUtf16(path).c_str());

    bool accepted = false;
    for (const CadDump::ReportingReader& reader : readers) {
        accepted = accepted || reader.accepted();
    }
    if (!accepted) {
        std::cerr << "cad-dump: " << path << ": no reader accepts the file\n";
        for (const CadDump::ReportingReader& reader : readers) {
            std::cerr << "  " << reader.name() << ": " << reader.message() << '\n';
        }
        return 1;
    }
    for (unsigned i = 0; i < object.GetCount(); ++i) {
        std::cout << CadDump::EntityJson(*object.GetEntity(i)) << '\n';
    }
    if (dxfOut != nullptr && !object.SaveDXF(tvx::Utf8ToUtf16(dxfOut).c_str(), false)) {
        std::cerr << "cad-dump: " << dxfOut << ": the DXF file cannot be written\n";
        return 3;
    }
    return std::cout.good() ? 0 : 1;
}
