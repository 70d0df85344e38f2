// Any bytes as a parameter file loaded into a parameter set whose identifiers match the file's K,
// so that the loads get past the identifier check.
#include "projector/records/CParameter.h"
#include "projector/records/DspWord.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using Quorix::Device::Projector::CParameter;
    const std::span<const BYTE> file(data, size);
    CParameter parameter;
    parameter.SetDefaults(216);
    if (size >= 6) {
        const DWORD blockId = Quorix::Port::ReadDspWordPattern(&file[3]);
        Quorix::Port::WriteDspWordPattern(parameter.GetData() + 3 * CParameter::kBlockIdWord, blockId);
        Quorix::Port::WriteDspWordPattern(parameter.GetData() + 3 * CParameter::kRecordIdWord, blockId);
    }
    const CParameter before(parameter);
    if (!parameter.Load(file)) {
        if (parameter.Differs(&before)) {
            __builtin_trap(); // a refused file changes nothing
        }
        return 0;
    }
    // Words 0 to 8 stay whatever the file holds.
    if (!std::equal(parameter.GetData(), parameter.GetData() + 27, before.Bytes().begin())) {
        __builtin_trap();
    }
    (void)parameter.ToBlockFile();
    return 0;
}
