// Converts a PTX file into a converted point-cloud file for Mirra's dialog: opens the source,
// writes the schema, reads every scan through PtxReader and reports progress, the result and
// the answer to the host through the dialog.
#pragma once

#include "ConversionDisplay.h"
#include "PtxReadObserver.h"
#include "tvxE57FileNames.h"

#include <cstdint>

namespace tvx {

class PtxConversion : private PtxReadObserver {
public:
    PtxConversion(ConversionDisplay& display, const tvxE57FileNames& names);

    // The whole conversion of names' source to names' output; reports to the user itself.
    void ReadFile();
    // Progress bar (the percentage), elapsed time and counters.
    void UpdateProgress();

    const PtxCounters& Counters() const { return m_counters; }

private:
    void ScanStarting(std::int64_t scanNumber) override;
    bool Progress(double percentage, const PtxCounters& counters) override;
    bool cancelled() const;

    ConversionDisplay& m_display;
    const tvxE57FileNames& m_names;
    PtxCounters m_counters;
    double m_percentage = 0;
    std::uint32_t m_startTime = 0;
};

} // namespace tvx
