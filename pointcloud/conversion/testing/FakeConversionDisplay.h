// A conversion display for tests: records what the conversion shows and answers the host.
#pragma once

#include "pointcloud/conversion/ConversionDisplay.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace tvx::test {

class FakeConversionDisplay : public ConversionDisplay {
public:
    void ShowText(int id, const CString& text) override {
        texts[id] = text.str();
        shown.push_back(text.str());
    }
    void SetProgressRange(int, int) override {}
    void SetProgress(int position) override { progress = position; }
    void PumpMessages() override {
        if (onPump) {
            onPump();
        }
    }
    void ShowMessage(const CString& text) override { messages.push_back(text.str()); }
    bool IsEnding() const override { return ending; }
    bool AnswerHost(const tvxE57FileNames&) override {
        ++answers;
        return true;
    }

    std::map<int, std::string> texts; // the last text of each control
    std::vector<std::string> shown;   // every text, in order
    std::vector<std::string> messages;
    int progress = -1;
    int answers = 0;
    bool ending = false;
    std::function<void()> onPump;
};

} // namespace tvx::test
