// tvxe57-dump [--points] FILE: shows what a conversion wrote.
#include "platform/mfc/CException.h"
#include "tools/common/CommandLine.h"
#include "tools/tvxe57-dump/ConvertedFileDump.h"

#include <iostream>
#include <stdexcept>
#include <string>

int main(int argc, char** argv) {
    CLI::App app{"", "tvxe57-dump"};
    tvx::cli::Describe(app, "Prints a converted point-cloud file: its schema, scan headers and block counts.",
                       "tvxe57-dump ~/.local/share/tvx/drives/C/QZTemp/CloudTest.tvxE57 (the file that "
                       "scripts/demo has brivo convert from samples/demo.e57)");
    bool withPoints = false;
    std::string path;
    app.add_flag("--points", withPoints, "print every point as x y z r g b too");
    app.add_option("file", path, "the converted point-cloud file")->required();
    // The lambda captures by reference, so it sees the values parsed into path and withPoints and
    // not the defaults they hold at this point.
    return tvx::cli::Run(app, argc, argv, [&] {
        CFile file;
        CFileException error(CFileException::none, 0, path.c_str());
        if (!file.Open(path.c_str(), CFile::modeRead, &error)) {
            throw std::runtime_error(error.what());
        }
        // Unsynchronised output lets std::cout buffer the many short point lines. It is set before
        // the dump writes its first line, since a change after output has begun has no guaranteed
        // effect.
        std::ios::sync_with_stdio(false);
        try {
            tvx::DumpConvertedFile(file, std::cout, withPoints);
        } catch (const CException& e) {
            // Pushes out the lines read before the fault, so they precede the error report.
            std::cout.flush();
            throw std::runtime_error(path + ": not a valid converted point-cloud file (" + e.what() + ")");
        }
        return tvx::cli::kDone;
    });
}
