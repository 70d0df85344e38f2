// Pictures of the windows of a program that this one starts and drives step by step: the program
// inherits one end of a socket pair (named in its environment with the pictures' folder), and when
// the driver asks after a step, writes a PNG of each of its shown windows as WriteWindowPictures does,
// drawn offscreen (StartPictures). StartDisplay serves the requests in such a program.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tvx {

// The driver's end.
class ProgramPictures {
public:
    using Environment = std::vector<std::pair<std::string, std::string>>;

    // Makes the channel and adds to `environment` the variables the program is started with;
    // nullptr with the reason in error when it cannot.
    static std::unique_ptr<ProgramPictures> Open(const std::string& folder, Environment& environment,
                                                 std::string& error);
    ProgramPictures(const ProgramPictures&) = delete;
    ProgramPictures& operator=(const ProgramPictures&) = delete;
    ~ProgramPictures();

    // Once the program has started: its end is then the program's alone, so that its exit is seen.
    void ProgramStarted();
    // Asks for FOLDER/STEM-N.png of the program's shown windows and waits up to timeoutMs real
    // milliseconds for the number it wrote. Nothing when the program has ended (error empty), did
    // not answer in time or answered otherwise (error says which).
    std::optional<int> Ask(const std::string& stem, int timeoutMs, std::string& error);

private:
    ProgramPictures(int own, int program) : m_own(own), m_program(program) {}
    void close();

    int m_own = -1;
    int m_program = -1;
};

} // namespace tvx
