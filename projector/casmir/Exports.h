// The exports of the projector library (C linkage; the library's only visible symbols).
#pragma once

#include "projector/control/IProjectorControl.h"

#define CASMIR_EXPORT extern "C" __attribute__((visibility("default")))

// The library's control; the caller never frees it. Null when the library failed to attach.
CASMIR_EXPORT Quorix::Device::IProjectorControl* OpenProjectorControl();
