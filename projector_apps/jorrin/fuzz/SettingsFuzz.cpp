// Any bytes as the settings file: a record that does not load leaves the defaults; whatever loaded
// is saved, and the saved record loads back to the same bytes.
#include "platform/mfc/CArchive.h"
#include "platform/mfc/CFile.h"
#include "projector_apps/jorrin/OVKSTProjector.h"
#include "projector_apps/jorrin/Projector.h"
#include "projector_apps/jorrin/tests/FakeCommandView.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

// An instrument wired to its device layer. The device is declared last because it takes references
// to the other two, and so it is also destroyed first.
struct Program {
    Program() : device(instrument, view) { instrument.m_device = &device; }
    ~Program() { instrument.m_device = nullptr; }
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;
    JorrinTest::FakeCommandView view;
    OVKSTProjector instrument;
    Jorrin::Projector device;
};

std::vector<std::byte> store(OVKSTProjector& instrument) {
    CMemFile file;
    CArchive ar(&file, CArchive::store);
    instrument.Serialize(ar);
    // Closing flushes what the archive still buffers; the bytes must be in the file before Detach
    // hands them over.
    ar.Close();
    return file.Detach();
}

bool load(OVKSTProjector& instrument, std::vector<std::byte> bytes) {
    CMemFile file(std::move(bytes));
    try {
        CArchive ar(&file, CArchive::load);
        instrument.Serialize(ar);
        return true;
    } catch (const CException&) {
        return false;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto* begin = reinterpret_cast<const std::byte*>(data);
    Program first;
    const std::vector<std::byte> defaults = store(first.instrument);
    if (!load(first.instrument, std::vector<std::byte>(begin, begin + size))) {
        // A load that throws midway can leave some fields already changed, so the defaults taken
        // before it are put back.
        load(first.instrument, defaults);
    }
    const std::vector<std::byte> saved = store(first.instrument);
    Program second;
    // A fresh instrument takes the saved bytes, so a field lost on the way is not hidden by the
    // value the first one still holds.
    if (!load(second.instrument, saved) || store(second.instrument) != saved) {
        __builtin_trap();
    }
    return 0;
}
