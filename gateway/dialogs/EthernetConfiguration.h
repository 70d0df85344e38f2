// The configuration of one Ethernet gateway: the access dialog picks the gateway, the sheet of the
// Device, Ethernet, Communication ports and Quorix pages edits it, and the closing commands the
// pages asked for are sent when the sheet is confirmed.
#pragma once

#include "gateway/IEthernetControl.h"

namespace Quorix::Gateway::Ethernet {

// 0 when there is no framework control or the access dialog was cancelled (or could not be made);
// 1 once a gateway was chosen, whatever happens afterwards. The dialogs' templates come from module
// in that language, else the neutral ones.
int RunEthernetConfiguration(IEthernetControl& control, HINSTANCE module, LANGID language, HWND parent);

} // namespace Quorix::Gateway::Ethernet
