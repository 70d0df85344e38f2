// The outline both conversion programs share: start the clock, create the converted file, show the
// source's name, let the program convert, then report the end: "File read error" after a failure,
// nothing after a cancel, otherwise the full progress bar, the "[DONE]" elapsed time, the answer to
// the host and, unless the host asked for quiet, the success message.
#pragma once

#include "pointcloud/conversion/ConversionDisplay.h"
#include "pointcloud/convertedfile/ConvertedFileWriter.h"
#include "pointcloud/records/tvxE57FileNames.h"

#include <cstdint>

namespace tvx {

// What the progress texts show.
struct ConversionProgress {
    int percent = 0;
    std::int64_t valid = 0;
    std::int64_t invalid = 0;
    std::int64_t read = 0;
};

class ConversionRun {
public:
    virtual ~ConversionRun() = default;

    // The whole conversion of names' source to names' output; reports to the user itself. True when
    // it was done (and the host, if any, took the answer); false after a failure or a cancel.
    bool ReadFile();
    // Progress bar, elapsed time and counters.
    void UpdateProgress();

protected:
    enum class Outcome {
        kDone,
        kReported,  // ended early with a message of its own
        kFailed,    // a read error: "File read error"
        kCancelled, // by the user or the host
    };

    // fileTextFormat shows the source's file name, e.g. "E57 file: %s".
    ConversionRun(ConversionDisplay& display, const tvxE57FileNames& names, const char* fileTextFormat);

    // Everything between creating the output and closing it. An exception counts as a failure;
    // an unfinished record never stays in the file.
    virtual Outcome Convert(ConvertedFileWriter& output) = 0;
    virtual ConversionProgress CurrentProgress() const = 0;

    bool Cancelled() const;

    ConversionDisplay& m_display;
    const tvxE57FileNames& m_names;

private:
    void showProgress(const ConversionProgress& progress);
    double elapsedSeconds() const;

    const char* m_fileTextFormat;
    std::uint32_t m_startTime = 0;
};

} // namespace tvx
