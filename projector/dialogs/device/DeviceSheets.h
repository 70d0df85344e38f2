// The device status and properties sheets, run modally in the caller's language.
#pragma once

#include "platform/win32/WinTypes.h"
#include "projector/device/IProjector.h"

namespace Quorix::Device::Projector {

// The status sheet: pages Common, Remote control, Target tracking, and from firmware 213 on
// Projection, Mainboard, Checksums. 1 when every page was added, else 0 (0 for a null projector or
// one without a cached identification).
int RunStatusSheet(IProjector* projector, LANGID language, HWND parent);
// The properties sheet on a copy of the parameter set, stored with SetParameter when the sheet's
// result is nonzero. 1 when every page was added, else 0 (0 for a null projector or one without a
// parameter set).
int RunPropertiesSheet(IProjector* projector, LANGID language, HWND parent);
// Whether the properties sheets built from now on show their parameter page in edit mode (a test
// switch; the library's callers always get view mode).
void SetParameterPageEditMode(bool edit);

} // namespace Quorix::Device::Projector
