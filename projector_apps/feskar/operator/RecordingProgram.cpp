#include "projector_apps/feskar/operator/RecordingProgram.h"

#include "platform/rudave/StringHelper.h"
#include "projector_apps/feskar/operator/LPTOperator.h"

namespace tvx::feskar {

CString RecordingProgram::StatusText(const CString& reply) {
    CString text = StringHelper::GetCSVItem(reply, 1);
    text += ", ";
    text += StringHelper::RemoveCharacters(StringHelper::GetCSVItem(reply, 2), "\r\n").str();
    return text;
}

void RecordingProgram::record(ProgramEvent event) {
    events.push_back(event);
    if (onEvent) {
        onEvent(events.back());
    }
}

void RecordingProgram::AddStatusLine(const CString& reply) {
    record({"status", StatusText(reply).str()});
}

void RecordingProgram::AddPlainStatusLine(const CString& line) {
    record({"status", line.str()});
}

void RecordingProgram::SetCaption(const CString& caption) {
    record({"caption", caption.str()});
}

void RecordingProgram::OnSelectToolFile() {
    ProgramEvent event{"chooser", {}};
    if (!chooserAnswers.empty()) {
        event.text = chooserAnswers.front();
        chooserAnswers.erase(chooserAnswers.begin());
        offlineToolField = CString(event.text);
    }
    record(event);
}

bool RecordingProgram::SendProjectorTransform() {
    const Transform* transform = m_client.ProjectorTransform();
    if (transform == nullptr) {
        return false;
    }
    ProgramEvent event{"transform", "Projector"};
    for (int row = 0; row < 3; ++row) {
        event.translation[row] = transform->M[row][3];
        for (int axis = 0; axis < 3; ++axis) {
            event.axes[axis][row] = transform->M[row][axis];
        }
    }
    record(event);
    return true;
}

std::vector<std::string> RecordingProgram::StatusLines() const {
    std::vector<std::string> lines;
    for (const ProgramEvent& event : events) {
        if (event.kind == "status") {
            lines.push_back(event.text);
        }
    }
    return lines;
}

} // namespace tvx::feskar
