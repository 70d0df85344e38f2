// The main dialog as the host's commands see it: numbers given, everything asked of it recorded.
#pragma once

#include "projector_apps/jorrin/CommandView.h"

#include <string>
#include <vector>

namespace JorrinTest {

// Takes the place of the dialog for OpCheck and keeps what it is told, so that a test can look at
// it afterwards. ReadDialog returns the values WriteDialog stored last, so successive number
// commands build on each other.
class FakeCommandView final : public Jorrin::CommandView {
public:
    Jorrin::DialogValues ReadDialog() override {
        ++reads;
        return values;
    }
    void ShowAlignmentPath(const CString& path) override { alignmentShown = path.str(); }
    void ShowProjectionPath(const CString& path) override { projectionShown = path.str(); }
    void SetDeviceLabel(const CString& text) override { label = text.str(); }
    // No window exists here, so a caller that wants a parent gets null.
    CWnd* Window() override { return nullptr; }
    void Next() override { calls.push_back("Next"); }
    void Previous() override { calls.push_back("Previous"); }
    void SetPartMode(int mode) override { partMode = mode; }
    void SetColourChoice(int choice) override { colourChoice = choice; }
    void WriteDialog(const Jorrin::DialogValues& written) override {
        values = written;
        ++writes;
    }
    void SetFilterCaption(const CString& caption) override { filterCaption = caption.str(); }

    Jorrin::DialogValues values;
    int reads = 0;
    int writes = 0;
    // 1 is also the m_newPart of a fresh OVKSTProjector, so a test must switch to 0 first to see a
    // change back.
    int partMode = 1;
    int colourChoice = 1;
    std::vector<std::string> calls;
    std::string alignmentShown;
    std::string projectionShown;
    std::string label;
    std::string filterCaption;
};

} // namespace JorrinTest
