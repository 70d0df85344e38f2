// Converts a PTX file into a converted point-cloud file for Mirra's dialog: opens the source,
// writes the schema, reads every scan through PtxReader and reports progress, the result and
// the answer to the host through the dialog.
#pragma once

#include "pointcloud/conversion/ConversionRun.h"
#include "ptx/PtxReadObserver.h"

namespace tvx {

class PtxConversion : public ConversionRun, private PtxReadObserver {
public:
    PtxConversion(ConversionDisplay& display, const tvxE57FileNames& names);

    const PtxCounters& Counters() const { return m_counters; }

private:
    Outcome Convert(ConvertedFileWriter& output) override;
    ConversionProgress CurrentProgress() const override;
    void ScanStarting(std::int64_t scanNumber) override;
    bool Progress(double percentage, const PtxCounters& counters) override;

    PtxCounters m_counters;
    double m_percentage = 0;
};

} // namespace tvx
