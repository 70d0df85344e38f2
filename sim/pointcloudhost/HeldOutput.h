// A converted file the test holds back: its path is a FIFO, so a program converting into it can
// write only as far as the test reads. Once the test stops reading, the program blocks in the
// middle of its conversion as soon as the pipe (one page) is full; it goes on when the test
// releases the file. This arranges "the conversion is still running" without a large amount of
// work.
#pragma once

#include "sim/common/LoopbackSockets.h"

#include <cstddef>
#include <filesystem>

namespace tvx::sim {

class HeldOutput {
public:
    // Creates the FIFO at path (which must not exist) and opens its reading end.
    explicit HeldOutput(std::filesystem::path path);
    HeldOutput(const HeldOutput&) = delete;
    HeldOutput& operator=(const HeldOutput&) = delete;
    ~HeldOutput();

    // Reads what the program writes until at least `bytes` have come, then stops reading; false
    // when the program closed the file before or did not write them within the timeout.
    bool ReadAtLeast(std::size_t bytes, Millis timeout);
    // Reads on until the program closes the file and stores every byte it wrote in a regular
    // file at copyPath; false when it does not close the file within the timeout.
    bool Release(const std::filesystem::path& copyPath, Millis timeout);

private:
    // Appends what is there; false once the writer has closed the file.
    bool readAvailable();

    std::filesystem::path m_path;
    UniqueFd m_fd;
    Bytes m_bytes;
};

} // namespace tvx::sim
