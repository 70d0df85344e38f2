/*
 * Takes the user from choosing a gateway to editing it and sends the commands that finish the
 * edit. The access dialog yields two 64-bit ids, from which an adapter and then a gateway object
 * are opened. The pages share that gateway and one flags word, which starts at zero and is read by
 * sendClosingCommands once the sheet was confirmed.
 */
#include "gateway/dialogs/EthernetConfiguration.h"

#include "gateway/dialogs/ApplyFlags.h"
#include "gateway/dialogs/CDialogAccess.h"
#include "gateway/dialogs/CDialogCommonPage.h"
#include "gateway/dialogs/CDialogConnectionPage.h"
#include "gateway/dialogs/CDialogPortPage.h"
#include "gateway/dialogs/CDialogQuorixPage.h"
#include "gateway/dialogs/Cursors.h"
#include "geometry/system/user/CPropertySheet.h"

#include <memory>

namespace Quorix::Gateway::Ethernet {
namespace {

constexpr const WCHAR* kSheetCaption = u"Ethernet Gateway Configuration";

// The pages in the sheet's order, made for one gateway object.
struct Pages {
    Pages(IEthernet* gateway, DWORD* flags, HINSTANCE module, LANGID language)
        : device(gateway, flags, module, language), ethernet(gateway, flags, module, language),
          ports(gateway, flags, module, language), quorix(gateway, flags, module, language) {}

    CDialogCommonPage device;
    CDialogConnectionPage ethernet;
    CDialogPortPage ports;
    CDialogQuorixPage quorix;
};

// Defaults win over the other flags: RestoreDefaults is then the sole command. Otherwise changed
// and reboot together send 100001, 100000 and the reboot, in that order, while reboot alone sends
// just the reboot.
void sendClosingCommands(IEthernet& gateway, DWORD flags) {
    ShowWaitCursor();
    if ((flags & ApplyFlags::kDefaults) != 0) {
        gateway.RestoreDefaults();
    } else {
        if ((flags & ApplyFlags::kChanged) != 0) {
            gateway.SendCommand100001();
        }
        if ((flags & ApplyFlags::kReboot) != 0) {
            if ((flags & ApplyFlags::kChanged) != 0) {
                gateway.SendCommand100000();
            }
            gateway.Reboot();
        }
    }
    ShowArrowCursor();
}

// An id of 0x100000001 splits into low 1 and high 1.
DWORD lowOf(ULONGLONG id) {
    return static_cast<DWORD>(id & 0xFFFFFFFFu);
}

DWORD highOf(ULONGLONG id) {
    return static_cast<DWORD>(id >> 32);
}

} // namespace

int RunEthernetConfiguration(IEthernetControl& control, HINSTANCE module, LANGID language, HWND parent) {
    IControl* framework = OpenControl();
    if (framework == nullptr) {
        return 0;
    }
    ULONGLONG adapterId = 0;
    ULONGLONG gatewayAddress = 0;
    {
        CDialogAccess access(framework, &control);
        if (access.Run(module, language, parent) != 1) {
            return 0;
        }
        // Both ids are copied out before the access dialog is destroyed at the end of this block.
        adapterId = access.ChosenAdapter();
        gatewayAddress = access.ChosenGateway();
    }
    IAdapter* adapter = framework->OpenAdapter(kEthernetAdapter, lowOf(adapterId), highOf(adapterId));
    if (adapter == nullptr) {
        return 1;
    }
    IEthernet* gateway = control.CreateEthernet(adapter, lowOf(gatewayAddress), highOf(gatewayAddress));
    if (gateway == nullptr) {
        adapter->Release();
        return 1;
    }
    DWORD flags = 0;
    auto pages = std::make_unique<Pages>(gateway, &flags, module, language);
    {
        System::User::CPropertySheet sheet(parent, kSheetCaption);
        sheet.GetHeader().dwFlags |= PSH_NOAPPLYNOW | PSH_NOCONTEXTHELP;
        sheet.AddPage(pages->device);
        sheet.AddPage(pages->ethernet);
        sheet.AddPage(pages->ports);
        sheet.AddPage(pages->quorix);
        // Zero or a negative result sends nothing, whatever flags were set.
        if (sheet.DoModal() > 0) {
            sendClosingCommands(*gateway, flags);
        }
    }
    // The gateway object was created on the adapter, so it is released first.
    gateway->Release();
    pages.reset();
    adapter->Release();
    return 1;
}

} // namespace Quorix::Gateway::Ethernet
