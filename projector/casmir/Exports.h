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
// For tests and casmir-dialog only (no caller of the library uses it): nonzero makes the properties
// sheets built from now on show their parameter page in edit mode; 0, the start, in view mode.
CASMIR_EXPORT void CasmirTestingEditParameters(BOOL edit);

// The dialogs: each runs modally in the caller's language and returns its end value.
CASMIR_EXPORT INT_PTR CalibrationObjectPropertiesDialog(
    Quorix::Device::Projector::Calibration::IObject3D* object, LANGID language, HWND parent);
CASMIR_EXPORT INT_PTR CalibrationObjectReferencePlaneDialog(
    Quorix::Device::Projector::Calibration::IObject3D* object, LANGID language, HWND parent);
CASMIR_EXPORT INT_PTR ProjectorCalibrationAreaDialog(Quorix::Device::Projector::ICalibration* calibration,
                                                     LANGID language, HWND parent);
CASMIR_EXPORT INT_PTR ProjectorCalibrationDialog(Quorix::Device::Projector::ICalibration* calibration,
                                                 WORD language, HWND parent);
CASMIR_EXPORT INT_PTR ProjectorCalibrationPropertiesDialog(
    Quorix::Device::Projector::ICalibration* calibration, BOOL edit, LANGID language, HWND parent);
CASMIR_EXPORT INT_PTR ProjectorConfigurationDialog(Quorix::Device::IProjector* projector, LANGID language,
                                                   HWND parent);
// Returns the number of devices chosen into records (at most capacity), 0 when cancelled.
CASMIR_EXPORT INT_PTR ProjectorOpenDialog(Quorix::Port::IPort* port,
                                          Quorix::Device::Projector::DeviceRecord* records, DWORD capacity,
                                          LANGID language, HWND parent);
