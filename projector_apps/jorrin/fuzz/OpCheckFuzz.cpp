// Any text as a host command, on the instrument over a device layer with a recording projector and
// a recording main dialog: never a crash, every command answered.
#include "platform/win32/Clock.h"
#include "projector/testing/RecordingProjector.h"
#include "projector_apps/jorrin/OVKSTProjector.h"
#include "projector_apps/jorrin/Projector.h"
#include "projector_apps/jorrin/tests/FakeCommandView.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    tvx::ManualClock clock;
    tvx::ScopedClock scoped(clock);
    JorrinTest::FakeCommandView view;
    OVKSTProjector instrument;
    Quorix::Device::Testing::RecordingProjector recording;
    Jorrin::Projector device(instrument, view);
    device.Adopt(nullptr, &recording);
    instrument.m_device = &device;
    instrument.m_view = &view;
    CString command(std::string(reinterpret_cast<const char*>(data), size));
    const int answer = instrument.OpCheck(command);
    if (answer != 0 && answer != 1) {
        __builtin_trap();
    }
    instrument.m_device = nullptr;
    device.m_projector = nullptr; // the recording projector is not the device layer's to release
    return 0;
}
