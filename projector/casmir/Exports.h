// The exports of the projector library (C linkage; the library's only visible symbols).
#pragma once

#include "projector/control/IProjectorControl.h"

#define CASMIR_EXPORT extern "C" __attribute__((visibility("default")))

// The library's control; the caller never frees it. Null when the library failed to attach.
CASMIR_EXPORT Quorix::Device::IProjectorControl* OpenProjectorControl();
// The device status sheet on the projector, modal in the caller's language; 1 when every page was
// added, else 0 (also when the library failed to attach).
CASMIR_EXPORT int ProjectorStatusDialog(Quorix::Device::IProjector* projector, WORD language, HWND parent);
// The device properties sheet; the edited parameter set is stored after a nonzero sheet result.
CASMIR_EXPORT int ProjectorPropertiesDialog(Quorix::Device::IProjector* projector, WORD language,
                                            HWND parent);
