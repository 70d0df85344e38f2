// The exports of the gateway module (C linkage; the library's only visible symbols).
#pragma once

#include "gateway/IEthernetControl.h"

#define GANDOR_EXPORT extern "C" __attribute__((visibility("default")))

// The module's control; the caller never frees it. Null when the library failed to attach.
GANDOR_EXPORT Quorix::Gateway::IEthernetControl* OpenEthernetControl();
// The configuration of one gateway in the caller's language: 1 once a gateway was chosen, 0 when
// none was (also when the library failed to attach).
GANDOR_EXPORT int EthernetConfigurationDialog(WORD language, HWND parent);
