// The person at the terminal, who answers the message boxes and dialogs that no script answers. A
// person is there when standard input is a terminal and TVX_INTERACTIVE is not "0" (asked anew each
// time, so that a test or a program may turn the terminal off). What they type is read from standard
// input through one buffer, so that message boxes and the dialog driver share the lines typed ahead.
#pragma once

#include <mutex>
#include <optional>
#include <string>

namespace tvx {

bool PersonAtTerminal();

class TerminalInput {
public:
    static TerminalInput& Instance();

    // The next line typed, without its line end, waiting for it; nothing once standard input has
    // ended (a last line without a line end still counts).
    std::optional<std::string> ReadLine();
    // A line typed already, without waiting: what standard input holds now is read first.
    std::optional<std::string> ReadyLine();
    // Whether standard input has ended (lines read before may still be waiting in the buffer).
    bool Ended();
    // Reads once what standard input holds (for a loop whose poll found it readable; never waits).
    void TakeAvailable();

private:
    TerminalInput() = default;
    // One read of standard input into the buffer; false once it has ended.
    bool readLocked();
    std::optional<std::string> lineLocked();
    bool readableLocked() const;

    std::mutex m_mutex;
    std::string m_buffer;
    bool m_ended = false;
};

} // namespace tvx
