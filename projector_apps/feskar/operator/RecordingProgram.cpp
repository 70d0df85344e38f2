/*
 * Stands in for the dialog and the instrument: it answers the client's questions from public
 * fields and keeps its requests as events in the order they come. The recording methods share one
 * path, record, which stores the event before it calls onEvent, so a listener finds it already in
 * the list.
 */
#include "projector_apps/feskar/operator/RecordingProgram.h"

#include "platform/rudave/StringHelper.h"
#include "projector_apps/feskar/files/Tool.h"
#include "projector_apps/feskar/operator/LPTOperator.h"

namespace tvx::feskar {

CString RecordingProgram::StatusText(const CString& reply) {
    // Items count from 0, so "SetJob,OK,JobA" with its line end becomes "OK, JobA".
    CString text = StringHelper::GetCSVItem(reply, 1);
    text += ", ";
    text += StringHelper::RemoveCharacters(StringHelper::GetCSVItem(reply, 2), "\r\n").str();
    return text;
}

void RecordingProgram::record(ProgramEvent event) {
    events.push_back(event);
    if (onEvent) {
        // The listener gets a reference into the vector; recording another event can move the
        // elements and end its validity.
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
    // Answers are used up from the front. With none left the event has an empty text and the field
    // keeps its value, as when a user cancels.
    if (!chooserAnswers.empty()) {
        event.text = chooserAnswers.front();
        chooserAnswers.erase(chooserAnswers.begin());
        offlineToolField = CString(event.text);
    }
    record(event);
}

bool RecordingProgram::SendProjectorTransform() {
    // As the instrument: nothing before an orientation has been stored; the name without blanks.
    const Tool& tool = *m_client.m_tool;
    // No event is recorded in this case, so a missing "transform" event means nothing was
    // reported.
    if (tool.m_transformValid == 0) {
        return false;
    }
    const Transform* transform = &tool.m_transform;
    ProgramEvent event{"transform", StringHelper::StripSpaces(tool.m_name).str()};
    for (int row = 0; row < 3; ++row) {
        // Column 3 holds the translation and columns 0 to 2 the axes, so the indexes swap: M[0][2]
        // becomes axes[2][0], the first component of the Z axis.
        event.translation[row] = transform->M[row][3];
        for (int axis = 0; axis < 3; ++axis) {
            event.axes[axis][row] = transform->M[row][axis];
        }
    }
    record(event);
    return true;
}

void RecordingProgram::FileWritten(const CString& path, bool ok) {
    ProgramEvent event{"file", path.str()};
    event.ok = ok;
    record(event);
}

std::vector<std::string> RecordingProgram::StatusLines() const {
    std::vector<std::string> lines;
    for (const ProgramEvent& event : events) {
        // Replies and the client's own lines share this kind, so both are returned, in order.
        if (event.kind == "status") {
            lines.push_back(event.text);
        }
    }
    return lines;
}

} // namespace tvx::feskar
