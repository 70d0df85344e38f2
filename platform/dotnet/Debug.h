// The debug output of managed code. Lines go to the listener a program or test installs (from any
// thread, one at a time); without one they are dropped, as without a debugger attached.
#pragma once

#include <functional>
#include <string>

namespace System::Diagnostics {

class Debug {
public:
    using Listener = std::function<void(const std::string& line)>;

    static void WriteLine(const std::string& line);
    // Replaces the listener; an empty one drops the lines.
    static void SetListener(Listener listener);
};

} // namespace System::Diagnostics
