// kelvo-dump: restores a Kelvo record from an archive file (or generates a project), stores it into a
// new tree and prints that tree in the file form, or a summary line; with --compare, prints the
// comparison of two records. Bad input: exit 1; bad usage: exit 2.
#include "photogrammetry/GPhotogrammetryProject.h"
#include "platform/vurav/ArchiveLines.h"
#include "tools/kelvo-dump/Options.h"
#include "tools/kelvo-dump/RecordClasses.h"
#include "tools/kelvo-dump/TreeSummary.h"

#include <fstream>
#include <iostream>
#include <locale>

namespace {

using namespace KelvoDump;

class InputError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

std::unique_ptr<ZSerializable> Restore(const RecordClass& recordClass, const std::string& path) {
    std::ifstream file;
    if (path != "-") {
        file.open(path, std::ios::binary);
        if (!file) {
            throw InputError(path + ": cannot be opened");
        }
    }
    try {
        const std::unique_ptr<ZArchive> tree = ReadArchiveLines(path == "-" ? std::cin : file);
        std::unique_ptr<ZSerializable> record = recordClass.make();
        record->serializeRestore(*tree);
        return record;
    } catch (const ArchiveLinesError& error) {
        throw InputError(path + ": " + error.what());
    }
}

void Dump(const Options& options, const RecordClass& recordClass) {
    std::unique_ptr<ZSerializable> record;
    if (options.generate) {
        record = std::make_unique<GPhotogrammetryProject>(GenerateProject(*options.generate, options.seed));
    } else {
        record = Restore(recordClass, options.inputs[0]);
    }
    GStationParameters::serializeImageObs = options.imageObs;
    ZArchive tree;
    record->serializeStore(tree);
    if (!options.savePath.empty()) {
        std::ofstream save(options.savePath, std::ios::binary);
        WriteArchiveLines(save, tree);
        if (!save.flush()) {
            throw InputError(options.savePath + ": cannot be written");
        }
    }
    if (options.summary) {
        std::cout << TreeSummary(recordClass.name, tree) << '\n';
    } else {
        WriteArchiveLines(std::cout, tree);
    }
}

int Run(const std::vector<std::string>& args) {
    Options options;
    const RecordClass* recordClass = nullptr;
    try {
        options = ParseOptions(args);
        recordClass = FindRecordClass(options.recordClass);
        if (recordClass == nullptr) {
            throw UsageError("unknown record class " + options.recordClass);
        }
        if (options.compare && recordClass->compare == nullptr) {
            throw UsageError(options.recordClass + " has no comparison");
        }
        std::locale::global(options.locale.empty() ? std::locale::classic() : std::locale(options.locale));
    } catch (const std::runtime_error& error) { // a UsageError, or a locale that is not installed
        std::cerr << "kelvo-dump: " << error.what() << '\n' << kUsage;
        return 2;
    }
    try {
        if (options.compare) {
            const std::unique_ptr<ZSerializable> a = Restore(*recordClass, options.inputs[0]);
            const std::unique_ptr<ZSerializable> b = Restore(*recordClass, options.inputs[1]);
            recordClass->compare(*a, *b, std::cout);
        } else {
            Dump(options, *recordClass);
        }
    } catch (const InputError& error) {
        std::cerr << "kelvo-dump: " << error.what() << '\n';
        return 1;
    }
    return std::cout.flush() ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    return Run(std::vector<std::string>(argv + 1, argv + argc));
}
