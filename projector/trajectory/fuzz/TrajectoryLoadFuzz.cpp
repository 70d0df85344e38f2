// The input as a trajectory text file, loaded into a trajectory of each encoding, then cloned and
// encoded.
#include "platform/win32/TextConversion.h"
#include "projector/trajectory/fuzz/FrameCheck.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

using Quorix::Device::Projector::CTrajectory;

// One scratch file for the process, rewritten for each input.
const std::string& ScratchFile() {
    static const std::string path = [] {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "tvx-trajectory-fuzz-XXXXXX").string();
        const int descriptor = ::mkstemp(pattern.data());
        if (descriptor >= 0) {
            ::close(descriptor);
        }
        return pattern;
    }();
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string& path = ScratchFile();
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        return 0;
    }
    std::fwrite(data, 1, size, file);
    std::fclose(file);
    const std::u16string widePath = tvx::Utf8ToUtf16(path);
    for (const bool older : {false, true}) {
        CTrajectory* trajectory = CTrajectory::Create(older, older ? 0 : 1);
        Quorix::Device::Projector::Fuzz::CheckResult(trajectory->Load(widePath.c_str()));
        Quorix::Device::Projector::Fuzz::CheckFrame(*trajectory, 50);
        trajectory->Release();
    }
    return 0;
}
