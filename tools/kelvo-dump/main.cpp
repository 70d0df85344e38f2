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
#include <memory>
#include <stdexcept>
#include <string>

namespace {

using namespace KelvoDump;

// A path of "-" reads standard input, and file then stays unopened. The tree is freed on return;
// the caller gets the record alone.
std::unique_ptr<ZSerializable> Restore(const RecordClass& recordClass, const std::string& path) {
    std::ifstream file;
    if (path != "-") {
        file.open(path, std::ios::binary);
        if (!file) {
            throw std::runtime_error(path + ": cannot be opened");
        }
    }
    try {
        const std::unique_ptr<ZArchive> tree = ReadArchiveLines(path == "-" ? std::cin : file);
        std::unique_ptr<ZSerializable> record = recordClass.make();
        record->serializeRestore(*tree);
        return record;
    } catch (const ArchiveLinesError& error) {
        // Puts the path in front of the parse error, which tells the two inputs of --compare
        // apart.
        throw std::runtime_error(path + ": " + error.what());
    }
}

void Dump(const Options& options, const RecordClass& recordClass) {
    std::unique_ptr<ZSerializable> record;
    if (options.generate) {
        record = std::make_unique<GPhotogrammetryProject>(GenerateProject(*options.generate, options.seed));
    } else {
        record = Restore(recordClass, options.inputs[0]);
    }
    // A static switch of the class, so it is set before serializeStore runs; with --no-image-obs
    // the tree then has no GImagePoint nodes.
    GStationParameters::serializeImageObs = options.imageObs;
    ZArchive tree;
    record->serializeStore(tree);
    if (!options.savePath.empty()) {
        std::ofstream save(options.savePath, std::ios::binary);
        WriteArchiveLines(save, tree);
        // The flush brings buffered write errors out here, and a failed open also leaves the
        // stream in a failed state, so one check covers both.
        if (!save.flush()) {
            throw std::runtime_error(options.savePath + ": cannot be written");
        }
    }
    if (options.summary) {
        std::cout << TreeSummary(recordClass.name, tree) << '\n';
    } else {
        WriteArchiveLines(std::cout, tree);
    }
}

int Run(const Options& options) {
    CheckOptions(options);
    try {
        // Set before Restore and Dump, because the file streams they create take on the global
        // locale at construction. std::locale throws runtime_error for a name the system does not
        // have, which becomes wrong usage here.
        std::locale::global(options.locale.empty() ? std::locale::classic() : std::locale(options.locale));
    } catch (const std::runtime_error&) {
        throw tvx::cli::UsageError("--locale: " + options.locale + " is not installed");
    }
    // FindRecordClass gives null for an unknown name, so the options have to be checked before
    // this dereference.
    const RecordClass& recordClass = *FindRecordClass(options.recordClass);
    if (options.compare) {
        const std::unique_ptr<ZSerializable> a = Restore(recordClass, options.inputs[0]);
        const std::unique_ptr<ZSerializable> b = Restore(recordClass, options.inputs[1]);
        recordClass.compare(*a, *b, std::cout);
    } else {
        Dump(options, recordClass);
    }
    // Output may still sit in the buffer, so a write error has to be forced out before success is
    // returned.
    if (!std::cout.flush()) {
        throw std::runtime_error("standard output cannot be written");
    }
    return tvx::cli::kDone;
}

} // namespace

int main(int argc, char** argv) {
    CLI::App app{"", "kelvo-dump"};
    tvx::cli::Describe(
        app,
        "Restores a Kelvo record from archive lines (or generates a project), stores it again and "
        "prints the stored tree, a summary line, or the comparison of two records.",
        "kelvo-dump --generate 2,3,5,10 --summary");
    Options options;
    AddOptions(app, options);
    // The lambda captures options by reference because they still hold their defaults at this
    // point.
    return tvx::cli::Run(app, argc, argv, [&] { return Run(options); });
}
