/*
 * Checks that the three variables and the scratch folder follow the life of the object. Known
 * values are set first, then compared inside the block and again after it. A shell command started
 * meanwhile shows that child programs inherit the variables.
 */
#include "testing/ScratchEnvironment.h"
#include "testing/RunCommand.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace tvx::test {
namespace {

// A text of its own for a missing variable, so that it differs from one set to an empty value.
std::string Variable(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "<unset>";
}

TEST(ScratchEnvironment, NamesItsFoldersWhileItLivesAndRemovesThemAfterwards) {
    // One variable starts with a value and the other without, so both kinds of restoring are
    // tested.
    const ScopedVariable drives("TVX_DRIVE_ROOT", "/earlier/drives");
    const ScopedVariable registry("TVX_REGISTRY_FILE", std::nullopt);
    std::string folder;
    {
        const ScratchEnvironment environment;
        // Kept outside the block, since the path is needed once the object is gone; it ends in
        // '/', so names can be appended directly.
        folder = environment.path("");
        EXPECT_TRUE(std::filesystem::is_directory(folder));
        EXPECT_TRUE(std::filesystem::is_empty(folder));
        EXPECT_EQ(Variable("TVX_DRIVE_ROOT"), folder + "drives");
        EXPECT_EQ(Variable("TVX_REGISTRY_FILE"), folder + "registry.ini");
        EXPECT_EQ(Variable("TVX_SETTINGS_DIR"), folder + "settings");
        EXPECT_EQ(environment.driveRoot(), folder + "drives");
        EXPECT_EQ(environment.registryFile(), folder + "registry.ini");
        EXPECT_EQ(environment.settingsFolder(), folder + "settings");
        // The programs a test starts see them too.
        EXPECT_EQ(RunCommand("printf %s \"$TVX_SETTINGS_DIR\"").text, folder + "settings");
        // Nested content makes sure that the removal covers more than an empty folder.
        std::filesystem::create_directories(environment.path("drives/C"));
        std::ofstream(environment.registryFile()) << "[HKEY_CURRENT_USER]\n";
    }
    EXPECT_FALSE(std::filesystem::exists(folder));
    EXPECT_EQ(Variable("TVX_DRIVE_ROOT"), "/earlier/drives");
    EXPECT_EQ(Variable("TVX_REGISTRY_FILE"), "<unset>");
}

TEST(ScratchEnvironment, EachHasAFolderOfItsOwn) {
    const ScratchEnvironment first;
    const ScratchEnvironment second;
    EXPECT_NE(first.path(""), second.path(""));
    // The environment belongs to the whole process, so the later object's values hold; destruction
    // in reverse order brings back the first one's, then the earlier ones.
    EXPECT_EQ(Variable("TVX_DRIVE_ROOT"), second.driveRoot());
}

} // namespace
} // namespace tvx::test
