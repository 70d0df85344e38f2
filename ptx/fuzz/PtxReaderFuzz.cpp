// Reads arbitrary bytes as a PTX file twice: with the fast line scanner on worker threads taking
// batches of two lines (so that batch boundaries, failures and the end of a scan meet the workers
// at every place), and with sscanf on the reading thread alone. Status, counters, error and the
// converted file must agree byte for byte.
#include "ptx/FastLineScanner.h"
#include "ptx/PtxReader.h"
#include "ptx/testing/SscanfLineScanner.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

struct Outcome {
    tvx::PtxStatus status;
    tvx::PtxCounters counters;
    std::int64_t scans;
    std::string error;
    std::string converted;
};

// The converted file goes to memory-backed storage where there is one: the writer's flushes cost
// nothing there. It is removed once read back.
const std::string& OutputPath() {
    namespace fs = std::filesystem;
    static const std::string path =
        ((fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path()) /
         ("tvx-ptx-reader-fuzz-" + std::to_string(::getpid())))
            .string();
    return path;
}

Outcome Read(const std::uint8_t* data, std::size_t size, const tvx::PtxLineScanner& scanner,
             const tvx::PtxParallelism& parallelism) {
    CMemFile source(std::vector<std::byte>(reinterpret_cast<const std::byte*>(data),
                                           reinterpret_cast<const std::byte*>(data) + size));
    tvx::PtxLineReader lines(source);
    tvx::PtxReader reader(lines, {}, nullptr, scanner, parallelism);
    tvx::ConvertedFileWriter writer;
    if (!writer.Create(OutputPath().c_str())) {
        std::abort();
    }
    tvx::PtxReader::WriteSchema(writer);
    const tvx::PtxStatus status = reader.ReadScans(writer);
    writer.Close();
    std::ifstream file(OutputPath(), std::ios::binary);
    std::string converted((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::filesystem::remove(OutputPath());
    return {status, reader.Counters(), reader.Scans(), reader.Error(), std::move(converted)};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const Outcome fast = Read(data, size, tvx::FastLineScanner::Instance(), {3, 2});
    const Outcome reference = Read(data, size, tvx::SscanfLineScanner(), {0, 2048});
    if (fast.status != reference.status || fast.counters.total != reference.counters.total ||
        fast.counters.valid != reference.counters.valid ||
        fast.counters.invalid != reference.counters.invalid ||
        fast.counters.read != reference.counters.read || fast.scans != reference.scans ||
        fast.error != reference.error || fast.converted != reference.converted) {
        std::abort();
    }
    return 0;
}
