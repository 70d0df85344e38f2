// Feskar's standard output and error read through a named pipe as it writes them, each line into
// the transcript as {"t","source":"feskar","stderr"}.
#pragma once

#include "sim/common/UniqueFd.h"
#include "tools/feskardemo/Transcript.h"

#include <filesystem>
#include <string>
#include <thread>

namespace feskardemo {

class StderrCapture {
public:
    // Makes the pipe at `path` (removed again by the destructor) and starts reading it.
    StderrCapture(std::filesystem::path path, Transcript& transcript);
    ~StderrCapture();
    StderrCapture(const StderrCapture&) = delete;
    StderrCapture& operator=(const StderrCapture&) = delete;

    // What the program opens as its standard output and error.
    const std::filesystem::path& Path() const { return m_path; }
    // Once the program has ended: reads what is left and stops.
    void Finish();

private:
    void read();
    void addLine(const std::string& line);

    std::filesystem::path m_path;
    Transcript& m_transcript;
    tvx::sim::UniqueFd m_read;
    tvx::sim::UniqueFd m_hold; // a writer of our own, so that the pipe ends only when we let it
    std::thread m_thread;
};

} // namespace feskardemo
