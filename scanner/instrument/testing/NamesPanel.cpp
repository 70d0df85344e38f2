/*
 * Answers the dialog interface from plain strings and flags. Each interface method first passes
 * through note(), which keeps the call names in order and counts calls from a thread other than
 * the constructing one, so a test can check both sequence and threading. The three stepping
 * methods also write the new name into the application's instrument, so that panel and instrument
 * agree.
 */
#include "scanner/instrument/testing/NamesPanel.h"

#include "platform/rudave/StringHelper.h"
#include "scanner/instrument/ILuskoApp.h"
#include "scanner/instrument/OVLusko.h"

#include <cstdio>
#include <string>

namespace tvx::lusko {

NamesPanel::NamesPanel() : m_thread(std::this_thread::get_id()) {}

void NamesPanel::note(const char* call) {
    calls.emplace_back(call);
    if (std::this_thread::get_id() != m_thread) {
        ++foreignThreadCalls;
    }
}

CString NamesPanel::GetCollectionName() {
    note("GetCollectionName");
    return collection;
}

CString NamesPanel::GetGroupName() {
    note("GetGroupName");
    return group;
}

CString NamesPanel::GetTargetName() {
    note("GetTargetName");
    return target;
}

CString NamesPanel::GetCloudName() {
    note("GetCloudName");
    return cloud;
}

CString NamesPanel::GetSTLPath() {
    note("GetSTLPath");
    return OVLusko::StlPathWithExtension(stlPath);
}

void NamesPanel::SetCollectionName(const CString& name) {
    note("SetCollectionName");
    collection = name;
}

void NamesPanel::SetGroupName(const CString& name) {
    note("SetGroupName");
    group = name;
}

void NamesPanel::SetTargetName(const CString& name) {
    note("SetTargetName");
    target = name;
}

void NamesPanel::DisplayInstColNameIdx(const CString& name) {
    note("DisplayInstColNameIdx");
    instrumentShown = name;
}

bool NamesPanel::SendCloud() {
    note("SendCloud");
    return sendCloud;
}

bool NamesPanel::SendSTL() {
    note("SendSTL");
    return sendStl;
}

void NamesPanel::SetProbeNameAndOffset(const CString& name, float diameter) {
    note("SetProbeNameAndOffset");
    // Zero still counts as a diameter. "Tip" with 6 shows as "Tip - 6.000000 mm", and snprintf
    // cuts the text at 255 characters.
    if (diameter >= 0.0f) {
        char text[256];
        std::snprintf(text, sizeof text, "%s - %f mm", name.GetString(), static_cast<double>(diameter));
        probeShown = text;
    } else {
        probeShown = name;
    }
}

void NamesPanel::IncrementTarget(int step) {
    note("IncrementTarget");
    target = StepName(target, step);
    // Without an application object or instrument only the panel's own name steps.
    if (ILuskoApp* app = LuskoApp(); app != nullptr && app->GetInstrument() != nullptr) {
        app->GetInstrument()->m_targetName = target;
    }
}

void NamesPanel::OnBnClickedButtonIncCloud() {
    note("OnBnClickedButtonIncCloud");
    cloud = StepName(cloud, 1);
    if (ILuskoApp* app = LuskoApp(); app != nullptr && app->GetInstrument() != nullptr) {
        app->GetInstrument()->m_cloudName = cloud;
    }
}

void NamesPanel::OnBnClickedButtonIncStlPath() {
    note("OnBnClickedButtonIncStlPath");
    // The extension is ensured first and then cut off, so the last four characters are sure to be
    // ".stl" and the step reaches the number before them: "Mesh2" and "Mesh2.stl" both become
    // "Mesh3.stl".
    std::string path = OVLusko::StlPathWithExtension(stlPath).str();
    path.resize(path.size() - 4);
    stlPath = StepName(CString(path), 1) + ".stl";
    if (ILuskoApp* app = LuskoApp(); app != nullptr && app->GetInstrument() != nullptr) {
        app->GetInstrument()->m_stlPath = stlPath;
    }
}

} // namespace tvx::lusko
