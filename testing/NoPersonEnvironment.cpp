// Linked into every test program: a test run by hand behaves as under CTest, whose cases get the same
// environment. Nobody at the terminal answers a message box or a dialog and no window is shown, unless
// the caller set these variables themselves.
#include <cstdlib>

namespace {

struct NoPersonEnvironment {
    NoPersonEnvironment() {
        setenv("TVX_INTERACTIVE", "0", 0);
        setenv("TVX_DISPLAY", "none", 0);
    }
};

const NoPersonEnvironment g_environment;

} // namespace
