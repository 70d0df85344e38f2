// The modal dialog that edits the ply filter settings: the filter type by radio buttons (group from
// 1020) and the three values (edits 1021, 1028, 1029). Its template is DFilterSettings.rc, which
// each program includes under its own id: kFeskarTemplate or kHulvaTemplate. Closing the window
// cancels; a value that is not a number keeps the dialog open.
#pragma once

#include "platform/rudave/DialogSupport.h"

class FilterSettings;

class DFilterSettings : public TVXModuleDialog {
    DECLARE_DYNAMIC(DFilterSettings)
public:
    static constexpr UINT kFeskarTemplate = 129;
    static constexpr UINT kHulvaTemplate = 172;

    // The template of the program's resources with that id.
    explicit DFilterSettings(UINT templateId, CWnd* parent = nullptr);

    // Shows the dialog with the settings and, when the person presses OK, writes the values back.
    static void Edit(FilterSettings& settings, UINT templateId, CWnd* parent);

    int m_filterType = 0;
    double m_minAngle = 0.0;
    unsigned m_numPoints = 0;
    double m_minDistance = 0.0;

protected:
    void DoDataExchange(CDataExchange* dx) override;
};
