// A program side of the Operator client that records what the client asks of it: status lines
// (as the status list shows them), caption, tool file chooser and transform reports. Tests read
// the events; the client tool prints them as they come.
#pragma once

#include "projector_apps/feskar/operator/OperatorProgram.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

class LPTOperator;

namespace tvx::feskar {

struct ProgramEvent {
    std::string kind; // "status", "caption", "chooser", "transform", "file"
    std::string text; // the text; the tool's name of a transform; the path of a file
    bool ok = true;   // a file: written
    double translation[3] = {};
    double axes[3][3] = {}; // X, Y and Z axis
};

class RecordingProgram : public LPTProgramLink {
public:
    explicit RecordingProgram(LPTOperator& client) : m_client(client) {}

    // The status list's text of a reply: its second and third items, CR and LF removed.
    static CString StatusText(const CString& reply);

    void AddStatusLine(const CString& reply) override;
    void AddPlainStatusLine(const CString& line) override;
    void SetCaption(const CString& caption) override;
    CString GetProjectorPartField() override { return projectorPartField; }
    CString GetOfflinePartField() override { return offlinePartField; }
    CString GetOfflineToolField() override { return offlineToolField; }
    void SetOfflineToolField(const CString& name) override { offlineToolField = name; }
    // Takes the next chooser answer, if any, into the offline tool field.
    void OnSelectToolFile() override;
    CString GetOperatorComputer() override { return operatorComputer; }
    bool SendProjectorTransform() override;
    void FileWritten(const CString& path, bool ok) override;

    std::vector<std::string> StatusLines() const;

    CString projectorPartField;
    CString offlinePartField;
    CString offlineToolField;
    CString operatorComputer = "localhost";
    std::vector<std::string> chooserAnswers;
    std::vector<ProgramEvent> events;
    std::function<void(const ProgramEvent&)> onEvent;

private:
    void record(ProgramEvent event);

    LPTOperator& m_client;
};

} // namespace tvx::feskar
