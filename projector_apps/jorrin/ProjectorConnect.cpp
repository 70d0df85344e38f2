// The connect sequence: framework (adapter, gateway, port), then the projector library (detect,
// choose, open), the device label, the restored pose and the alignment frame.
#include "platform/quorix/QuorixControl.h"
#include "platform/rudave/TVXLang.h"
#include "platform/rudave/TVXProgress.h"
#include "platform/win32/TextConversion.h"
#include "projector/casmir/Exports.h"
#include "projector_apps/jorrin/Projector.h"
#include "projector_apps/jorrin/Released.h"
#include "projector_apps/jorrin/SelectRowDialog.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>

namespace Jorrin {
namespace {

// Size of every record array here; the counts that serve as loop limits are held to it, so that no
// loop runs past its array.
constexpr DWORD kMaxRecords = 10;
constexpr DWORD kBaudRate = 115200;
constexpr const char* kCloseText =
    "Is a projector on and connected to the pc or pc's network?\n\nInterface will close.";

// The gateways of the first adapter that opens, or none.
struct Gateways {
    // Travels with the records because Connect opens the chosen gateway through this same adapter.
    Released<Quorix::IAdapterOperations> adapter;
    std::array<Quorix::Record, kMaxRecords> records{};
    DWORD count = 0;
};

// A missing framework, no adapter that opens and an adapter without gateways all come back as
// count 0, which Connect reports with one message.
Gateways findGateways() {
    Gateways found;
    Quorix::IControl* framework = Quorix::OpenControl();
    if (framework == nullptr) {
        return found;
    }
    std::array<Quorix::Record, kMaxRecords> adapters{};
    const DWORD adapterCount = std::min(
        framework->EnumerateAdapters(Quorix::kEthernetAdapter, adapters.data(), kMaxRecords), kMaxRecords);
    // Ends at the first adapter that opens, even if it turns out to have no gateways; the later
    // ones are not tried.
    for (DWORD i = 0; i < adapterCount && !found.adapter; ++i) {
        found.adapter.reset(
            framework->OpenAdapter(Quorix::kEthernetAdapter, adapters[i].low, adapters[i].high));
    }
    if (found.adapter) {
        found.count =
            std::min(found.adapter->EnumerateGateways(found.records.data(), kMaxRecords), kMaxRecords);
    }
    return found;
}

// A record's name up to its terminator or its end.
std::string nameOf(const WCHAR* text, std::size_t capacity) {
    return tvx::Utf16ToUtf8(std::u16string_view(text, std::find(text, text + capacity, u'\0') - text));
}

// The row the person chose with OK; any other end gives the first.
int choose(SelectRowDialog& dialog) {
    const int count = static_cast<int>(dialog.m_rows.GetSize());
    // Row 0 exists because both callers show the dialog only for two or more rows. Cancelling
    // therefore does not stop the connection, it accepts the first entry.
    return dialog.DoModal() == IDOK && dialog.m_chosen >= 0 && dialog.m_chosen < count ? dialog.m_chosen : 0;
}

} // namespace

// Works down from adapter to gateway to port, then detects and opens a projector through that
// port. The person is asked only where there is a choice. On failure it shows a box and returns
// false; closing the program is left to the caller.
bool Projector::Connect() {
    TVXProgress progress;
    progress.Create(TVXLang.Translate("Connecting to Projector..."));
    progress.SetMsg(TVXLang.Translate("Retrieving Host IP Addresses..."));
    Gateways gateways = findGateways();
    progress.SetMsg(TVXLang.Translate("Done!"));
    progress.Kill();
    if (gateways.count == 0) {
        showBox("No Projector Found.", kCloseText);
        return false;
    }
    int gatewayRow = 0;
    if (gateways.count >= 2) {
        DSelectGateway dialog(m_dialog.Window());
        for (DWORD i = 0; i < gateways.count; ++i) {
            dialog.m_rows.Add(CString(nameOf(gateways.records[i].name, std::size(gateways.records[i].name))));
        }
        gatewayRow = choose(dialog);
    }
    const Quorix::Record& chosen = gateways.records[static_cast<std::size_t>(gatewayRow)];
    Released<Quorix::IGateway> gateway(gateways.adapter->OpenGateway(chosen.low, chosen.high));
    // Each level is needed only to open the next, so the adapter goes once the gateway has been
    // requested, and the gateway once the port has.
    gateways.adapter.reset();
    // Stays null when the gateway does not open or lists no port; detection is then still tried,
    // with a null port. Of several ports only the first is opened.
    Quorix::Port::IPort* port = nullptr;
    if (gateway) {
        std::array<Quorix::PortRecord, kMaxRecords> ports{};
        if (gateway->EnumeratePorts(ports.data(), kMaxRecords) > 0) {
            port = gateway->OpenPort(ports[0].id, kBaudRate);
        }
        gateway.reset();
    }

    m_control = OpenProjectorControl();
    // Zeroed, so that a record the library leaves short reads as an empty serial.
    std::array<Quorix::Device::Projector::DeviceRecord, kMaxRecords> records{};
    // A missing control counts as zero projectors found, so both cases share the message below.
    const BYTE found = m_control != nullptr ? m_control->Detect(1, 5, port, records.data(), kMaxRecords) : 0;
    if (found == 0) {
        m_control = nullptr;
        showBox("No Projectors Found.", kCloseText);
        return false;
    }
    const DWORD stored = std::min<DWORD>(found, kMaxRecords);
    int projectorRow = 0;
    if (stored >= 2) {
        DSelectProjector dialog(m_dialog.Window());
        for (DWORD i = 0; i < stored; ++i) {
            CString row;
            // The record is packed: its serial is copied out before it is read as text.
            std::array<WCHAR, std::size(Quorix::Device::Projector::DeviceRecord{}.serialNumber)> serial{};
            std::memcpy(serial.data(),
                        reinterpret_cast<const BYTE*>(&records[i]) +
                            offsetof(Quorix::Device::Projector::DeviceRecord, serialNumber),
                        sizeof serial);
            row.Format("      %d                %s", records[i].address,
                       nameOf(serial.data(), serial.size()).c_str());
            dialog.m_rows.Add(row);
        }
        projectorRow = choose(dialog);
    }
    // On a repeated connect the former projector is released before the new one is opened. If
    // opening fails the pointer is null, and the device operations refuse to run.
    ReleaseAndClear(m_projector);
    m_projector = m_control->Open(records[static_cast<std::size_t>(projectorRow)].address, port);
    if (m_projector == nullptr) {
        showBox("Could not create projector device object.", kCloseText);
        return false;
    }
    // The information only feeds the label; without it the connection still succeeds.
    if (Released<Quorix::Device::Projector::IInfo> info{m_projector->GetInfo(FALSE)}) {
        std::array<WCHAR, 1024> serial{};
        info->GetSerialNumber(serial.data(), static_cast<DWORD>(serial.size()));
        CString label;
        // The firmware version is an integer in hundredths: 215 is shown as 2.15.
        label.Format("SN%s   FW v.%.2f", nameOf(serial.data(), serial.size()).c_str(),
                     info->GetFirmwareVersion() / 100.0);
        m_dialog.SetDeviceLabel(label);
    }
    m_colour = 2;
    // The result is ignored on purpose of the sequence: with an identity transform there is no
    // pose to restore, yet the projector is open and Connect succeeds.
    RestorePose();
    m_instrument.SendAlignmentFrame("");
    return true;
}

} // namespace Jorrin
