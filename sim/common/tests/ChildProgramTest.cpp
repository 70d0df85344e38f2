/*
 * Runs /usr/bin/env as a child with its output sent to a scratch file, and checks there which of
 * the caller's variables the child received and which were replaced.
 */
#include "sim/common/ChildProgram.h"

#include "testing/ScopedVariable.h"
#include "testing/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

// The entries of NAME in the environment the child printed, in order.
std::vector<std::string> entriesOf(const std::string& printed, const std::string& name) {
    std::ifstream in(printed);
    std::vector<std::string> entries;
    for (std::string line; std::getline(in, line);) {
        // The "=" belongs to the prefix, so that a longer name starting with the same letters is
        // not counted.
        if (line.rfind(name + "=", 0) == 0) {
            entries.push_back(line);
        }
    }
    return entries;
}

TEST(ChildProgram, GivenVariablesReplaceInheritedOnes) {
    const tvx::test::TempFolder scratch;
    const tvx::test::ScopedVariable inherited("TVX_CHILD_PROGRAM_TEST", std::string("caller's"));
    const tvx::test::ScopedVariable kept("TVX_CHILD_PROGRAM_KEPT", std::string("inherited"));
    const std::string printed = scratch.path("environment.txt");
    tvx::sim::ChildProgram child("/usr/bin/env", {}, {{"TVX_CHILD_PROGRAM_TEST", "given"}}, printed);
    // The file is read after the exit, when the child's output is complete.
    ASSERT_EQ(child.WaitExit(tvx::sim::Millis(30000)), 0);
    // Comparing the whole list also catches an inherited entry left beside the given one.
    EXPECT_EQ(entriesOf(printed, "TVX_CHILD_PROGRAM_TEST"),
              (std::vector<std::string>{"TVX_CHILD_PROGRAM_TEST=given"}));
    EXPECT_EQ(entriesOf(printed, "TVX_CHILD_PROGRAM_KEPT"),
              (std::vector<std::string>{"TVX_CHILD_PROGRAM_KEPT=inherited"}));
}

} // namespace
