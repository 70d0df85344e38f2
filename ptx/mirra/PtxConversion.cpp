/*
 * Joins the PTX reader to the dialog: Convert opens the source, writes the schema and lets the
 * reader fill the output, while the reader calls back through ScanStarting and Progress.
 * CurrentProgress is built from the stored percentage and counters, so Progress must store both
 * before it calls UpdateProgress.
 */
#include "ptx/mirra/PtxConversion.h"

#include "pointcloud/conversion/ConversionResources.h"
#include "pointcloud/conversion/ConversionText.h"
#include "ptx/PtxReader.h"

#include <algorithm>
#include <iostream>

namespace tvx {

PtxConversion::PtxConversion(ConversionDisplay& display, const tvxE57FileNames& names)
    : ConversionRun(display, names, "PTX file: %s") {}

ConversionRun::Outcome PtxConversion::Convert(ConvertedFileWriter& output) {
    m_counters = PtxCounters{};
    m_percentage = 0;
    CFile source;
    if (!source.Open(m_names.m_sourcePath, CFile::modeRead | CFile::shareDenyWrite)) {
        m_display.ShowMessage(Text("Unable to open PTX file: %s", m_names.m_sourcePath.GetString()));
        return Outcome::kReported;
    }
    PtxReader::WriteSchema(output);
    PtxLineReader lines(source);
    PtxReader reader(lines, PtxReadOptions::FromFileNames(m_names), this);
    const PtxStatus status = reader.ReadScans(output);
    // Taken before the status is looked at, so a failed or cancelled run also leaves the reader's
    // final counters and not those of the last progress call.
    m_counters = reader.Counters();
    switch (status) {
    case PtxStatus::kFailed:
        std::cerr << "PTX file " << m_names.m_sourcePath.str() << ": " << reader.Error() << '\n';
        return Outcome::kFailed;
    case PtxStatus::kCancelled:
        return Outcome::kCancelled;
    default:
        return Outcome::kDone;
    }
}

void PtxConversion::ScanStarting(std::int64_t scanNumber) {
    m_display.ShowText(IDC_SCAN_TEXT, Text("Scan: %2I64d", scanNumber));
}

bool PtxConversion::Progress(double percentage, const PtxCounters& counters) {
    m_percentage = percentage;
    m_counters = counters;
    UpdateProgress();
    // Waiting messages are handled before Cancelled is asked, so a cancel among them counts in
    // this very call.
    m_display.PumpMessages();
    return Cancelled();
}

ConversionProgress PtxConversion::CurrentProgress() const {
    // The cast drops the fraction: 99.9 gives 99, and only a full 100 gives 100.
    return {static_cast<int>(std::clamp(m_percentage, 0.0, 100.0)), m_counters.valid, m_counters.invalid,
            m_counters.read};
}

} // namespace tvx
