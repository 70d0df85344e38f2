// The main dialog and host instrument as tests see them: values given, everything shown or sent
// recorded.
#pragma once

#include "projector_apps/jorrin/JorrinDialogView.h"
#include "projector_apps/jorrin/KstInstrument.h"

#include <string>
#include <vector>

namespace JorrinTest {

// Hands out the dialog values a test has set and keeps the last text it was shown, with no window
// behind it. A Show call overwrites the one before, so a test sees only the final text, whereas
// FakeInstrument below lists its sends in order.
class FakeDialog final : public Jorrin::JorrinDialogView {
public:
    Jorrin::DialogValues ReadDialog() override {
        ++reads;
        return values;
    }
    void ShowAlignmentPath(const CString& path) override { alignmentShown = path.str(); }
    void ShowProjectionPath(const CString& path) override { projectionShown = path.str(); }
    void SetDeviceLabel(const CString& text) override { label = text.str(); }
    CWnd* Window() override { return nullptr; }

    Jorrin::DialogValues values;
    int reads = 0;
    std::string alignmentShown;
    std::string projectionShown;
    std::string label;
};

struct SentReport {
    std::string title;
    std::vector<std::string> lines;
};

class FakeInstrument final : public Jorrin::KstInstrument {
public:
    bool SendTransform() override {
        // Stores a copy, so later changes to m_transform do not alter what was recorded.
        transforms.push_back(m_transform);
        return true;
    }
    // The second text is dropped, so a test can check only the title and the lines.
    bool SendReport(const CString& title, const CString&, const CStringArray& lines) override {
        SentReport report{title.str(), {}};
        for (const CString& line : lines) {
            report.lines.push_back(line.str());
        }
        reports.push_back(report);
        return true;
    }
    bool SendAlignmentFrame(const CString& name) override {
        // The name is recorded even when an identity transform makes the answer false, so an entry
        // in frames does not by itself mean success.
        frames.push_back(name.str());
        return !m_transform.IsIdentity();
    }

    std::vector<Transform> transforms;
    std::vector<SentReport> reports;
    std::vector<std::string> frames;
};

} // namespace JorrinTest
