// A projector on a port whose every reply and memory read comes from the input: it opens, runs
// every getter, writes a changed parameter set and dumps the three memory areas into a scratch
// folder. Each port call first takes one byte (odd: the call succeeds), then its reply bytes.
#include "platform/win32/Clock.h"
#include "platform/win32/TextConversion.h"
#include "platform/win32/WinBase.h"
#include "projector/device/CProjector.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <span>
#include <string>

namespace {

class InputPort final : public Quorix::Port::IPort {
public:
    // The span is a view of the input and copies nothing, so the bytes must outlive the port.
    explicit InputPort(std::span<const std::uint8_t> input)
        : m_input(input), m_mutex(CreateMutexW(nullptr, FALSE, nullptr)) {}
    // Closes the handle made in the constructor; the deleted copy operations keep a second port
    // from closing it again.
    ~InputPort() { CloseHandle(m_mutex.GetHandle()); }
    InputPort(const InputPort&) = delete;
    InputPort& operator=(const InputPort&) = delete;

    Quorix::Port::CMutex* GetMutex() override { return &m_mutex; }
    BOOL Transact(BYTE, const BYTE*, DWORD, BYTE* reply, DWORD replyLength, DWORD, DWORD, DWORD) override {
        return Answer(reply, replyLength);
    }
    BOOL ReadMemory(BYTE, DWORD, BYTE* buffer, DWORD words, DWORD, DWORD, DWORD* done) override {
        *done = words + 2;
        return Answer(buffer, 3 * (words + 2));
    }
    // Takes nothing from the input and cannot fail, so the success byte of a transaction covers
    // its decoding as well.
    BOOL DecodeReply(const BYTE* reply, DWORD length, BYTE* destination) override {
        std::memcpy(destination, reply, length);
        return TRUE;
    }
    BOOL WriteMemory(BYTE, DWORD, const BYTE*, DWORD words, DWORD, DWORD, DWORD* done) override {
        *done = words;
        return Answer(nullptr, 0);
    }
    BOOL DownloadFirmware(BYTE, DWORD, DWORD, DWORD, const WCHAR*) override { return FALSE; }

private:
    // An even first byte is used up and fails the call; an empty input fails it too, so a run ends
    // in failing calls once the bytes are gone.
    BOOL Answer(BYTE* out, DWORD length) {
        if (m_input.empty() || (m_input[0] & 1) == 0) {
            m_input = m_input.empty() ? m_input : m_input.subspan(1);
            return FALSE;
        }
        m_input = m_input.subspan(1);
        const std::size_t taken = std::min<std::size_t>(length, m_input.size());
        // The zeros go in first so that a short input still fills the whole reply: with AA BB left
        // and four bytes wanted, the caller gets AA BB 00 00.
        std::fill_n(out, length, BYTE{0});
        std::copy_n(m_input.begin(), taken, out);
        m_input = m_input.subspan(taken);
        return TRUE;
    }

    std::span<const std::uint8_t> m_input;
    Quorix::Port::CMutex m_mutex;
};

template <class Record> void Drop(Record* record) {
    if (record != nullptr) {
        record->Release();
    }
}

std::u16string Scratch(const std::string& name) {
    // The static folder is made on the first call, so later inputs in the same process overwrite
    // the same three files. If mkdtemp fails, the current folder is used.
    static const std::string folder = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "tvx-device-fuzz-XXXXXX").string();
        return ::mkdtemp(pattern.data()) != nullptr ? pattern : std::string(".");
    }();
    return tvx::Utf8ToUtf16(folder + "/" + name);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Installed before the projector exists, so that its waits, such as the one after a parameter
    // write, go by the manual clock.
    tvx::ManualClock clock;
    const tvx::ScopedClock scopedClock(clock);
    InputPort port(std::span(data, size));
    auto* projector = new Quorix::Device::CProjector(port, 3);
    // The result is ignored on purpose: the getters below also have to cope with a projector whose
    // identification failed.
    projector->Identify();
    Drop(projector->GetInfo(TRUE));
    Drop(projector->GetStatus());
    Drop(projector->GetRemoteStatus());
    Drop(projector->GetStatusEx());
    Drop(projector->GetTrackingPoint());
    Drop(projector->GetChecksumInfo());
    Drop(projector->GetMainboardInfo());
    Drop(projector->GetLinearizationTable(0));
    Drop(projector->GetLinearizationTable(1));
    Drop(projector->GetStateSpaceControl(0));
    Drop(projector->GetStateSpaceControl(1));
    Drop(projector->GetGeoCorrection());
    if (Quorix::Device::Projector::IParameter* parameter = projector->GetParameter()) {
        // Flipping the lowest bit asks for a value other than the cached one, because SetParameter
        // turns away an unchanged set before it reaches the port.
        parameter->SetIntensity(static_cast<DWORD>(parameter->GetIntensity()) ^ 1u);
        projector->SetParameter(parameter);
        // SetParameter does not take the record over, so it is released here whatever the write
        // returned.
        parameter->Release();
    }
    projector->SaveMemoryBlockA(Scratch("a.bin").c_str());
    projector->SaveMemoryBlockB(Scratch("b.bin").c_str());
    projector->SaveParameterMemory(Scratch("p.bin").c_str());
    // Comes before the port leaves scope, since the projector holds on to it.
    projector->Release();
    return 0;
}
