// The files a run wrote: new or changed ones, with their SHA-256.
#include "tools/feskardemo/FileDigests.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

TEST(FileDigests, NewAndChangedFilesAreListedWithTheirDigest) {
    const fs::path folder = fs::temp_directory_path() / ("feskar-digests-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder / "db");
    std::ofstream(folder / "kept") << "same";
    std::ofstream(folder / "changed") << "before";
    const feskardemo::FileStates before = feskardemo::LookAtFiles(folder);
    // Both texts are six bytes long, so the size stays the same and the change has to show in the
    // time or the digest.
    std::ofstream(folder / "changed") << "after!";
    std::ofstream(folder / "db" / "abc") << "abc";
    const feskardemo::FileStates after = feskardemo::LookAtFiles(folder);
    // "kept" was not touched and must be absent. The order is that of the paths, "changed" before
    // "db/abc", not that of writing.
    EXPECT_EQ(feskardemo::WrittenFiles(before, after),
              (std::vector<fs::path>{folder / "changed", folder / "db" / "abc"}));
    // The digest of "abc" from FIPS 180-2.
    EXPECT_EQ(after.at(folder / "db" / "abc").sha256,
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ(after.at(folder / "db" / "abc").bytes, 3u);
    // A missing file gives an empty digest instead of an exception.
    EXPECT_EQ(feskardemo::Sha256OfFile(folder / "missing"), "");
    fs::remove_all(folder);
}

} // namespace
