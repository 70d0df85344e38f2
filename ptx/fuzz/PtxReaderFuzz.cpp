// Reads arbitrary bytes as a PTX file (the converted file goes to /dev/null), once with the fast
// line scanner and once with sscanf: status, counters and error must agree.
#include "ptx/FastLineScanner.h"
#include "ptx/PtxReader.h"
#include "ptx/testing/SscanfLineScanner.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct Outcome {
    tvx::PtxStatus status;
    tvx::PtxCounters counters;
    std::int64_t scans;
    std::string error;
};

// Each call builds its own source, line reader, reader and writer, so nothing carries over from
// one scanner's run to the next. The bytes are copied into the memory file, which leaves the
// fuzzer's input untouched for the second run.
Outcome Read(const std::uint8_t* data, std::size_t size, const tvx::PtxLineScanner& scanner) {
    CMemFile source(std::vector<std::byte>(reinterpret_cast<const std::byte*>(data),
                                           reinterpret_cast<const std::byte*>(data) + size));
    tvx::PtxLineReader lines(source);
    tvx::PtxReader reader(lines, {}, nullptr, scanner);
    tvx::ConvertedFileWriter writer;
    // Giving up here with an Outcome would make both runs look equal and hide that nothing was
    // converted.
    if (!writer.Create("/dev/null")) {
        std::abort();
    }
    tvx::PtxReader::WriteSchema(writer);
    const tvx::PtxStatus status = reader.ReadScans(writer);
    writer.Close();
    return {status, reader.Counters(), reader.Scans(), reader.Error()};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const Outcome fast = Read(data, size, tvx::FastLineScanner::Instance());
    const Outcome reference = Read(data, size, tvx::SscanfLineScanner());
    // The error text is compared as well, so two runs that both fail, but for different reasons,
    // still abort; the abort is what makes the fuzzer keep the input.
    if (fast.status != reference.status || fast.counters.total != reference.counters.total ||
        fast.counters.valid != reference.counters.valid ||
        fast.counters.invalid != reference.counters.invalid ||
        fast.counters.read != reference.counters.read || fast.scans != reference.scans ||
        fast.error != reference.error) {
        std::abort();
    }
    return 0;
}
