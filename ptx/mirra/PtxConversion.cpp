#include "PtxConversion.h"

#include "CancelFlag.h"
#include "Clock.h"
#include "ConversionResources.h"
#include "ConversionText.h"
#include "ConvertedFileWriter.h"
#include "PtxReader.h"

#include <algorithm>
#include <iostream>

namespace tvx {
PtxConversion::PtxConversion(ConversionDisplay& display, const tvxE57FileNames& names)
    : m_display(display), m_names(names) {}

bool PtxConversion::cancelled() const {
    return g_cancelFlag != 0 || m_display.IsEnding();
}

void PtxConversion::ReadFile() {
    m_startTime = GetTickCount();
    m_counters = PtxCounters{};
    m_percentage = 0;
    g_cancelFlag = 0;

    ConvertedFileWriter output;
    if (!output.Create(m_names.m_outputPath)) {
        return;
    }
    m_display.ShowText(IDC_FILE_TEXT, Text("PTX file: %s", FileNameOf(m_names.m_sourcePath).GetString()));
    CFile source;
    if (!source.Open(m_names.m_sourcePath, CFile::modeRead | CFile::shareDenyWrite)) {
        output.Close();
        m_display.ShowMessage(Text("Unable to open PTX file: %s", m_names.m_sourcePath.GetString()));
        return;
    }
    PtxStatus status = PtxStatus::kFailed;
    try {
        PtxReader::WriteSchema(output);
        PtxLineReader lines(source);
        PtxReader reader(lines, PtxReadOptions::FromFileNames(m_names), this);
        status = reader.ReadScans(output);
        m_counters = reader.Counters();
        if (status == PtxStatus::kFailed) {
            std::cerr << "PTX file " << m_names.m_sourcePath.str() << ": " << reader.Error() << '\n';
        }
        output.Close();
    } catch (const std::exception& e) {
        // A write error: what was written stays; the user is told like for a read error.
        std::cerr << "converted file " << m_names.m_outputPath.str() << ": " << e.what() << '\n';
        status = PtxStatus::kFailed;
    }
    if (status == PtxStatus::kFailed) {
        m_display.ShowMessage("File read error");
        return;
    }
    if (status == PtxStatus::kCancelled || cancelled()) {
        return;
    }
    m_percentage = 100;
    UpdateProgress();
    m_display.ShowText(IDC_ELAPSED_TEXT,
                       Text("Elapsed Time: %10.3f seconds [DONE]", (GetTickCount() - m_startTime) * 0.001));
    if (!m_display.AnswerHost(m_names)) {
        return;
    }
    if (m_names.Option(tvxE57FileNames::kQuiet) == 0) {
        m_display.ShowMessage("File has been successfully read");
    }
}

void PtxConversion::ScanStarting(std::int64_t scanNumber) {
    m_display.ShowText(IDC_SCAN_TEXT, Text("Scan: %2I64d", scanNumber));
}

bool PtxConversion::Progress(double percentage, const PtxCounters& counters) {
    m_percentage = percentage;
    m_counters = counters;
    UpdateProgress();
    m_display.PumpMessages();
    return cancelled();
}

void PtxConversion::UpdateProgress() {
    m_display.SetProgress(static_cast<int>(std::clamp(m_percentage, 0.0, 100.0)));
    m_display.ShowText(IDC_ELAPSED_TEXT,
                       Text("Elapsed Time: %10.3lf seconds", (GetTickCount() - m_startTime) * 0.001));
    m_display.ShowText(IDC_VALID_TEXT, Text("%16I64d", m_counters.valid));
    m_display.ShowText(IDC_INVALID_TEXT, Text("%16I64d", m_counters.invalid));
    m_display.ShowText(IDC_TOTAL_TEXT, Text("%16I64d", m_counters.read));
}

} // namespace tvx
