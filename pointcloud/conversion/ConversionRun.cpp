/*
 * Drives one conversion from start to report, with the reading itself left to the derived class's
 * Convert. ReadFile turns the outcome, an exception or a late cancel into a message and a bool.
 * Progress goes through showProgress both during the run and at the end, and the host is answered
 * only after the output has been closed.
 */
#include "pointcloud/conversion/ConversionRun.h"

#include "platform/win32/Clock.h"
#include "pointcloud/conversion/CancelFlag.h"
#include "pointcloud/conversion/ConversionResources.h"
#include "pointcloud/conversion/ConversionText.h"

#include <iostream>

namespace tvx {

ConversionRun::ConversionRun(ConversionDisplay& display, const tvxE57FileNames& names,
                             const char* fileTextFormat)
    : m_display(display), m_names(names), m_fileTextFormat(fileTextFormat) {}

bool ConversionRun::Cancelled() const {
    // Two sources, because ReadFile clears the flag at its start: a dialog that was already ending
    // then still stops the conversion.
    return g_cancelFlag != 0 || m_display.IsEnding();
}

double ConversionRun::elapsedSeconds() const {
    // The unsigned difference stays right when the tick counter wraps: from 0xFFFFFF00 to
    // 0x00000100 is 0x200, or 0.512 seconds.
    return (GetTickCount() - m_startTime) * 0.001;
}

bool ConversionRun::ReadFile() {
    m_startTime = GetTickCount();
    g_cancelFlag = 0;
    ConvertedFileWriter output;
    if (!output.Create(m_names.m_outputPath)) {
        return false;
    }
    m_display.ShowText(IDC_FILE_TEXT, Text(m_fileTextFormat, FileNameOf(m_names.m_sourcePath).GetString()));
    Outcome outcome = Outcome::kFailed;
    try {
        outcome = Convert(output);
        // Closing inside the try makes an exception from Close a failure too, even when Convert
        // had returned kDone; the handler then overwrites the outcome.
        output.Close();
    } catch (const std::exception& e) {
        // A read or write error: the records completed so far stay in the file.
        std::cerr << "converting " << m_names.m_sourcePath.str() << " to " << m_names.m_outputPath.str()
                  << ": " << e.what() << '\n';
        outcome = Outcome::kFailed;
    }
    if (outcome == Outcome::kFailed) {
        m_display.ShowMessage("File read error");
        return false;
    }
    // kReported and kCancelled end here without a further message. Cancelled is asked again
    // because a cancel may arrive after Convert's last check.
    if (outcome != Outcome::kDone || Cancelled()) {
        return false;
    }
    ConversionProgress done = CurrentProgress();
    done.percent = 100;
    showProgress(done);
    // Must follow showProgress, which writes the same control without the "[DONE]" mark.
    m_display.ShowText(IDC_ELAPSED_TEXT, Text("Elapsed Time: %10.3f seconds [DONE]", elapsedSeconds()));
    // The answer goes out before the success message, so a host does not wait for the user to
    // close a box. If delivery fails, the result is false and no success is shown.
    if (!m_display.AnswerHost(m_names)) {
        return false;
    }
    if (m_names.Option(tvxE57FileNames::kQuiet) == 0) {
        m_display.ShowMessage("File has been successfully read");
    }
    return true;
}

void ConversionRun::UpdateProgress() {
    showProgress(CurrentProgress());
}

void ConversionRun::showProgress(const ConversionProgress& progress) {
    m_display.SetProgress(progress.percent);
    m_display.ShowText(IDC_ELAPSED_TEXT, Text("Elapsed Time: %10.3lf seconds", elapsedSeconds()));
    m_display.ShowText(IDC_VALID_TEXT, Text("%16I64d", progress.valid));
    m_display.ShowText(IDC_INVALID_TEXT, Text("%16I64d", progress.invalid));
    m_display.ShowText(IDC_TOTAL_TEXT, Text("%16I64d", progress.read));
}

} // namespace tvx
