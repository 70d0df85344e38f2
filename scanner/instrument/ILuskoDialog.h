// What the instrument and the scanner bridge call of the program's main dialog. The dialog is the
// application's main window while it runs; before and after, there is none (LuskoDialog() is null)
// and the callers fall back on the instrument's own fields. Called on the user-interface thread only.
#pragma once

#include "platform/mfc/CString.h"

class ILuskoDialog {
public:
    virtual ~ILuskoDialog() = default;

    // The controls' current texts.
    virtual CString GetCollectionName() = 0;
    virtual CString GetGroupName() = 0;
    virtual CString GetTargetName() = 0;
    virtual CString GetCloudName() = 0;
    // The STL path edit's text, ending in ".stl".
    virtual CString GetSTLPath() = 0;
    virtual void SetCollectionName(const CString& name) = 0;
    virtual void SetGroupName(const CString& name) = 0;
    virtual void SetTargetName(const CString& name) = 0;
    // Shows the signed-on instrument.
    virtual void DisplayInstColNameIdx(const CString& name) = 0;

    // The "Cloud" and "STL File" check boxes.
    virtual bool SendCloud() = 0;
    virtual bool SendSTL() = 0;
    // Shows the active probe; a diameter below 0 means none.
    virtual void SetProbeNameAndOffset(const CString& name, float diameter) = 0;
    // Steps the target name by the step.
    virtual void IncrementTarget(int step) = 0;
    // The cloud name's and the STL path's "+" buttons.
    virtual void OnBnClickedButtonIncCloud() = 0;
    virtual void OnBnClickedButtonIncStlPath() = 0;
};

// The application's main window as the dialog, or null when there is none.
ILuskoDialog* LuskoDialog();
