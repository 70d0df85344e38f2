/*
 * Links a host program with the LPT Operator client that the application owns. Logon settles host
 * and instrument in m_chosen, from the command line or the dialog, then connects and starts the
 * socket. After that, host commands and packets become calls on the client, and
 * SendProjectorTransform sends the tool's transform the other way. The client's m_target is state
 * shared between commands: an "Add Plies to" command sets it, and a later "Set Part Name" command
 * reads it to decide between loading a part file and just filling in the dialog.
 */
#include "projector_apps/feskar/OVLPTProjector.h"

#include "platform/hostlink/GetMyHostname.h"
#include "platform/hostlink/PacketFields.h"
#include "platform/hostlink/ReportPackets.h"
#include "platform/mfc/Afx.h"
#include "platform/mfc/CArchive.h"
#include "platform/rudave/DialogSupport.h"
#include "platform/rudave/StringHelper.h"
#include "platform/rudave/TVXLang.h"
#include "projector_apps/feskar/DOVConnection.h"
#include "projector_apps/feskar/FeskarApp.h"
#include "projector_apps/feskar/FeskarDlg.h"
#include "projector_apps/feskar/files/LPTPart.h"
#include "projector_apps/feskar/files/Tool.h"
#include "projector_apps/feskar/operator/DatabasePath.h"
#include "projector_apps/feskar/operator/LPTOperator.h"

#include <array>

namespace {

constexpr BYTE kSettingsVersion = 1;
// The network element's name buffer holds 300 characters with its end.
constexpr int kElementNameLength = 299;

// The part or tool name with its spaces removed and ".xml" appended when it has no extension.
CString XmlFileName(const CString& name) {
    CString file = StringHelper::StripSpaces(name);
    // A name that already has an extension keeps it, while "Left Wing" becomes "LeftWing.xml".
    if (StringHelper::ExtractExtensionFromPathname(file).IsEmpty()) {
        file += ".xml";
    }
    return file;
}

// The file name of a path: what follows its last '\' or '/'.
CString FileNameOf(const CString& path) {
    const std::string& text = path.str();
    // A path without a separator is returned whole, and one that ends in a separator gives an
    // empty name.
    const std::size_t slash = text.find_last_of("\\/");
    return CString(slash == std::string::npos ? text : text.substr(slash + 1));
}

// Neither pointer is tested, so the application object and its m_pOperator must exist before a
// caller gets here.
LPTOperator& OperatorClient() {
    return *GetFeskarApp()->m_pOperator;
}

} // namespace

// The host-link base has no class record of its own.
IMPLEMENT_SERIAL(OVLPTProjector, CObject, 0)

OVLPTProjector::OVLPTProjector()
    : OVInstBase(1, 1), m_pIPAddress(new IPAddressField()), m_operatorComputer(GetMyHostname()) {
    SetSettingsFileName("OV_LPT_Settings.bin");
    SetProgramName("Feskar");
}

OVLPTProjector::~OVLPTProjector() {
    delete m_pIPAddress;
}

void OVLPTProjector::Serialize(CArchive& ar) {
    OVInstBase::Serialize(ar);
    BYTE version = kSettingsVersion;
    if (ar.IsStoring()) {
        ar << version;
    } else {
        ar >> version;
    }
    // The address and client records are read and written at the same place in the sequence.
    // Swapping them, or putting a field between them, would make existing archives load wrongly.
    m_pIPAddress->Serialize(ar);
    OperatorClient().Serialize(ar);
    if (ar.IsStoring()) {
        ar << m_operatorComputer;
    } else if (version >= 1) {
        ar >> m_operatorComputer;
    }
}

int OVLPTProjector::Logon() {
    const CString tryAgain = TVXLang.Translate("Could not connect to Orvalis.  Try Again?");
    // The loop is left by a successful return or by a break, and each break leads to the quit
    // message below.
    for (;;) {
        if (m_commandLine.named) {
            // Host and index come from the command line, while the name chosen earlier is kept.
            // The dialog is not shown on this path.
            m_chosen = {m_commandLine.host, m_chosen.name, m_commandLine.index};
        } else if (PopLogonDialog() == 0) {
            break;
        }
        if (!ConnectToOV()) {
            if (AfxMessageBox(tryAgain, MB_YESNO | MB_ICONEXCLAMATION) == IDYES) {
                // Another round shows the dialog again with the last entries, or tries the same
                // command-line host once more.
                continue;
            }
            break;
        }
        if (ActivateInstQuickSock() != 0) {
            return 1;
        }
        // Unlike a failed connection, a failed socket offers no second try.
        AfxMessageBox(TVXLang.Translate("Could not connect socket to Orvalis."));
        break;
    }
    PostQuitMessage(0);
    return 0;
}

int OVLPTProjector::PopLogonDialog() {
    LPTOperator& client = OperatorClient();
    DOVConnection dialog;
    dialog.m_host = m_chosen.host;
    dialog.m_instrumentName = m_chosen.name;
    dialog.m_index = static_cast<unsigned>(m_chosen.index);
    dialog.m_computerName = m_operatorComputer;
    dialog.m_connection = client.m_target == 1 ? 1 : 0;
    DlgFontCode::PreModalWithFont(dialog, DOVConnection::IDD, TVXLang.dialogFontSize, TVXLang.dialogFontFace,
                                  AfxGetResourceHandle());
    // Cancelling returns before anything is copied back, so m_chosen and the computer name keep
    // their former values.
    if (dialog.DoModal() != IDOK) {
        return 0;
    }
    m_chosen.host = dialog.m_host;
    m_chosen.name = dialog.m_instrumentName;
    m_chosen.index = static_cast<int>(dialog.m_index);
    m_operatorComputer = dialog.m_computerName;
    client.m_offline = dialog.m_connection == 1 ? 1 : 0;
    return 1;
}

int OVLPTProjector::OnOVIPSignOn(OVIPSignOn& packet) {
    m_signOnId = packet.id;
    m_instIndex = packet.index;
    return 1;
}

int OVLPTProjector::OpCheck(CString& command) {
    LPTOperator& client = OperatorClient();
    using Action = void (LPTOperator::*)();
    struct Step {
        const char* keyword;
        Action action;
    };
    // Commands without a parameter need just a row here, with the array size raised to match. The
    // first row that matches is the one carried out.
    static constexpr std::array<Step, 7> kSteps{{
        {"Pause", &LPTOperator::PauseProjection},
        {"Resume", &LPTOperator::ContinueProjection},
        {"Current", &LPTOperator::StartProjection},
        {"Next", &LPTOperator::ProjectNextLayer},
        {"Previous", &LPTOperator::ProjectPreviousLayer},
        {"Cross", &LPTOperator::ToggleCross},
        {"Field Of View", &LPTOperator::ToggleFieldOfView},
    }};
    for (const Step& step : kSteps) {
        // Position 0 means the command starts with the keyword, so further text after "Next" is
        // accepted but text in front of it is not.
        if (command.Find(step.keyword) == 0) {
            (client.*step.action)();
            return 1;
        }
    }
    // The blank at the end belongs to the keyword, so "Set Part Name wing" yields "wing". Without
    // that blank the command has 13 characters against 14 and is passed over.
    const CString keyword = "Set Part Name ";
    if (command.GetLength() >= keyword.GetLength() &&
        StringHelper::NameCompare(command.Left(keyword.GetLength()), keyword)) {
        setPartName(command.Mid(keyword.GetLength()));
    } else if (command.Find("Add Plies to Projector Part") == 0) {
        setTarget(0);
    } else if (command.Find("Add Plies to Offline Part") == 0) {
        setTarget(1);
    }
    return 1;
}

// With target 1 the name goes to the dialog alone and the client's part is not touched. With
// target 0 the part is emptied, loaded from the PARTS folder if the file can be read, and named.
// Other targets do nothing.
void OVLPTProjector::setPartName(const CString& parameter) {
    LPTOperator& client = OperatorClient();
    CFeskarDlg* dialog = GetFeskarApp()->MainDialog();
    if (client.m_target == 1) {
        if (dialog != nullptr) {
            dialog->SetOfflinePartName(parameter);
        }
        return;
    }
    if (client.m_target != 0) {
        return;
    }
    // ReadFile adds to what the part already holds, so without this the plies of the previous part
    // would remain beside the new ones.
    client.m_part->Clear();
    const CString name = StringHelper::ExtractBasenameFromPath(parameter);
    // Only the parameter's file name counts, so that host text cannot point outside PARTS.
    CString file = FileNameOf(parameter);
    if (StringHelper::ExtractExtensionFromPathname(file).IsEmpty()) {
        file += ".xml";
    }
    const CString path = client.GetDatabaseFolder() + "PARTS\\" + file.str();
    // When the file cannot be read the part stays empty, yet it still takes the name below.
    if (client.m_part->ReadFile(CString(tvx::feskar::LocalDatabasePath(path)))) {
        client.SetPart(name);
    }
    // Set after reading because a NAME attribute in the file overwrites m_name.
    client.m_part->m_name = name;
    if (dialog != nullptr) {
        dialog->SetDlgItemText(CFeskarDlg::kProjectorPartEdit, XmlFileName(name));
    }
}

void OVLPTProjector::setTarget(int target) {
    LPTOperator& client = OperatorClient();
    client.m_target = target;
    client.m_offline = target == 1 ? 1 : 0;
    if (CFeskarDlg* dialog = GetFeskarApp()->MainDialog(); dialog != nullptr) {
        dialog->m_partTarget = client.m_offline != 0 ? 1 : client.m_target;
        // FALSE moves the member values into the controls; without the call the dialog would go on
        // showing the old target.
        dialog->UpdateData(FALSE);
    }
}

int OVLPTProjector::OnOVIPProjector(OVIPProjector& packet) {
    LPTOperator& client = OperatorClient();
    if (packet.items.GetSize() == 0) {
        client.PauseProjection();
        return 1;
    }
    bool points = false;
    for (CObject* item : packet.items) {
        // One item of another kind pauses projection and drops the whole packet, even when items
        // before it carried points. That is why plies are added only after the loop has seen the
        // full list.
        if (dynamic_cast<ProjectorCommandItem*>(item) == nullptr) {
            client.PauseProjection();
            return 1;
        }
        if (const auto* ply = dynamic_cast<const ProjectorPoints*>(item);
            ply != nullptr && ply->points.GetSize() > 0) {
            points = true;
        }
    }
    // Plies without a single point count as nothing to project, so such a packet pauses just as an
    // empty one does.
    if (points) {
        client.AddPlies(packet);
    } else {
        client.PauseProjection();
    }
    return 1;
}

int OVLPTProjector::OnOVIPProjectorCAL(OVIPProjectorCAL& packet) {
    if (packet.tools.GetSize() > 0) {
        OperatorClient().AddToolFromCalibration(packet);
    }
    return 1;
}

int OVLPTProjector::OnNonStandardPacket(CObject& packet) {
    return packet.IsKindOf(RUNTIME_CLASS(OVIPNetworkElementList)) ? 1 : 0;
}

bool OVLPTProjector::SendProjectorTransform() {
    const Tool& tool = *OperatorClient().m_tool;
    if (tool.m_transformValid == 0) {
        return false;
    }
    try {
        OVIPNetworkElementList list;
        auto* element = new OVIPNetworkElement();
        element->transform = tool.m_transform;
        // Spaces are removed before the cut, so they do not use up part of the 299 characters.
        element->name = StringHelper::StripSpaces(tool.m_name).Left(kElementNameLength);
        list.elements.Add(element);
        m_quickSock.SendPacket(list);
        list.elements.DeleteAll();
        return true;
    } catch (...) {
        return false;
    }
}
