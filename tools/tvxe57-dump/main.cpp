// tvxe57-dump [--points] FILE: shows what a conversion wrote.
#include "platform/mfc/CException.h"
#include "tools/tvxe57-dump/ConvertedFileDump.h"

#include <cstring>
#include <iostream>

int main(int argc, char** argv) {
    bool withPoints = false;
    const char* path = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--points") == 0) {
            withPoints = true;
        } else if (path == nullptr && argv[i][0] != '-') {
            path = argv[i];
        } else {
            path = nullptr;
            break;
        }
    }
    if (path == nullptr) {
        std::cerr << "usage: tvxe57-dump [--points] FILE\n";
        return 2;
    }
    CFile file;
    CFileException error(CFileException::none, 0, path);
    if (!file.Open(path, CFile::modeRead, &error)) {
        std::cerr << "tvxe57-dump: " << error.what() << '\n';
        return 1;
    }
    std::ios::sync_with_stdio(false);
    try {
        tvx::DumpConvertedFile(file, std::cout, withPoints);
    } catch (const CException& e) {
        std::cout.flush();
        std::cerr << "tvxe57-dump: " << path << ": not a valid converted point-cloud file (" << e.what()
                  << ")\n";
        return 1;
    }
    return 0;
}
