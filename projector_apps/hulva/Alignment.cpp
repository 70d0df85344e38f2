// Registering the projector to targets: choosing the target file, the automatic alignment on it and
// the manual alignment that lets the operator find the targets first.
#include "platform/hostlink/ProjectorPackets.h"
#include "platform/mfc/Afx.h"
#include "platform/rudave/DialogSupport.h"
#include "platform/rudave/StringHelper.h"
#include "platform/rudave/TVXLang.h"
#include "platform/win32/CommDlg.h"
#include "platform/win32/DrivePath.h"
#include "platform/win32/TextConversion.h"
#include "projector_apps/common/FileChoice.h"
#include "projector_apps/hulva/BeamSteerDlg.h"
#include "projector_apps/hulva/DeviceCall.h"
#include "projector_apps/hulva/HulvaApp.h"
#include "projector_apps/hulva/HulvaDlg.h"
#include "projector_apps/hulva/HulvaFiles.h"
#include "projector_apps/hulva/HulvaResources.h"
#include "projector_apps/hulva/OVHulvaProjector.h"

#include <fstream>
#include <string>

namespace {

// Projector number passed to the component for the alignment and for its figure of merit.
constexpr LONG kProjector = 1;
constexpr UINT kNoticeFlags = MB_ICONINFORMATION | MB_TOPMOST | MB_SETFOREGROUND;
// Both limits are inclusive in ManualAlign: 4 and 24 points pass, 3 and 25 are refused.
constexpr std::size_t kFewestPoints = 4;
constexpr std::size_t kMostPoints = 24;

CString translated(const char* text) {
    return TVXLang.Translate(text);
}

// The format must hold exactly one %s, since the path is the only argument handed to it.
CString formatted(const CString& format, const CString& path) {
    CString text;
    text.Format(format.GetString(), path.GetString());
    return text;
}

// The texts are held as UTF-8 and converted for the wide call. The box has no owner window, so the
// topmost and foreground flags are what bring it in front of the dialogs.
void notice(const CString& text, const CString& caption) {
    MessageBoxW(nullptr, tvx::Utf8ToUtf16(text.str()).c_str(), tvx::Utf8ToUtf16(caption.str()).c_str(),
                kNoticeFlags);
}

CStringArray oneLine(const CString& line) {
    CStringArray lines;
    lines.Add(line);
    return lines;
}

// The first line of a file without its line end; false when the file holds none.
bool firstLine(std::ifstream& in, std::string& line) {
    if (!std::getline(in, line)) {
        return false;
    }
    // getline removes only the line feed, and the alignment opens its file in binary mode, so a
    // line ending in CR LF still carries its CR here. An empty first line counts as read and
    // returns true.
    if (!line.empty() && line.back() == '\r') {
        line.pop_back();
    }
    return true;
}

} // namespace

CString HulvaApp::ChooseTargetFile() {
    const CString title = translated("Set Target Registration Data File");
    // The filter is a list of label and pattern pairs, each string ended by a NUL and the list by
    // one more, so the embedded zeros have to stay.
    const CString path =
        ChooseFileToSave(nullptr, {title.str(), u"AG Target File (*.txt)\0*.txt\0All Files (*.*)\0*.*\0\0",
                                   u"*.txt", u"txt", OFN_CREATEPROMPT | OFN_ENABLESIZING});
    if (path.IsEmpty()) {
        return CString();
    }
    // The extension is expected without its dot: "points.txt" has to give "txt" to pass the checks
    // below.
    const CString extension = StringHelper::ExtractExtensionFromPathname(path);
    if (extension.IsEmpty()) {
        CString text = path;
        text += translated(" invalid Target File").str();
        ShowStatus(text);
        return CString();
    }
    if (extension.str() != "txt") {
        ShowStatus(CString("Target File must be '*.txt'"));
        return CString();
    }
    const std::string local = tvx::MapToLocalPath(path.str());
    // The order of the two tests matters. Opening for output truncates, so it is tried only when
    // the file cannot be opened for reading, and an existing target file keeps its content. A new
    // name leaves an empty file behind, which AutoAlign refuses until it has a first line.
    if (!std::ifstream(local).good() && !std::ofstream(local, std::ios::binary).good()) {
        notice(formatted(CString("Could not write target file %s."), path),
               translated("Target File Write Error"));
    }
    // The component's answer goes to the status line only; the chosen path is returned whatever it
    // says.
    hulva::Guarded(*this, [&](ILaserGuide& guide) {
        ShowDeviceStatus(guide.SetTargetFile(path.GetString()));
        return true;
    });
    return path;
}

// Checks the path and the file's first line before the component is involved, so a wrong file
// costs no device run. True means that RunAutoAlign answered 0 and the later steps threw no COM
// error.
bool HulvaApp::AutoAlign(const CString& targetFile) {
    OVHulvaProjector& inst = *m_pInstrument;
    const CString none;
    if (targetFile.IsEmpty()) {
        ShowStatus(translated("Press 'Target File [ . . . ]' button"));
        inst.SendReport(translated("No Target File Specified"), none,
                        oneLine(CString("Attempted Alignment, no Target File")));
        return false;
    }
    CString folder;
    CString name;
    // Built ahead of the checks because both the path check and the extension check below report
    // it.
    const CString invalid = formatted(translated("%s invalid Target File"), targetFile);
    const CString extension = StringHelper::ExtractExtensionFromPathname(targetFile);
    if (!StringHelper::ExtractDirectoryAndFilenameFromPath(targetFile, folder, name) || extension.IsEmpty()) {
        ShowStatus(invalid);
        inst.SendReport(translated("Could Not Open Target File"), none, oneLine(invalid));
        return false;
    }
    if (extension.str() != "txt") {
        CString text = targetFile;
        text += translated("Target File must be '*.txt'").str();
        ShowStatus(text);
        inst.SendReport(translated("Could not Open Target File, must be '*.txt'"), none, oneLine(invalid));
        return false;
    }
    {
        // The inner block closes the stream before the component is given the same file.
        std::ifstream in(tvx::MapToLocalPath(targetFile.str()), std::ios::binary);
        if (!in) {
            ShowStatus(translated("Could Not Open Target File"));
            return false;
        }
        std::string line;
        if (!firstLine(in, line)) {
            ShowStatus(formatted(CString("Could not read from file '%s'"), targetFile));
            return false;
        }
        const hulva::FirstLine kind = hulva::CheckFirstLine(line);
        // Anything but a target line is refused. An export from the host gets a second report
        // line, as the operator has then probably picked the wrong one of two similar text files.
        if (kind != hulva::FirstLine::target) {
            const CString wrong = formatted(CString("Wrong File Format, '%s'"), targetFile);
            ShowStatus(wrong);
            CStringArray lines = oneLine(wrong);
            if (kind == hulva::FirstLine::hostExport) {
                lines.Add(CString("It looks like the file is an ascii export from OV."));
            }
            inst.SendReport(translated("Bad File Format for Alignment"), none, lines);
            return false;
        }
    }
    // Guarded gives false when there is no component or when a call throws, so those cases read as
    // a failed alignment too.
    return hulva::Guarded(*this, [&](ILaserGuide& guide) {
        const hulva::WaitCursor wait;
        ShowDeviceStatus(guide.SetTargetFile(targetFile.GetString()));
        ShowStatus(translated("Registering Projector..."));
        const LONG aligned = guide.RunAutoAlign(kProjector, targetFile.GetString(), "", 1, 0);
        ShowDeviceStatus(aligned);
        // Stop here on any nonzero code: the merit and the transforms read below belong to a
        // completed alignment.
        if (aligned != 0) {
            return false;
        }
        _bstr_t merit("");
        const LONG meritCode = guide.GetFigureOfMerit(kProjector, merit);
        ShowDeviceStatus(meritCode);
        // A merit that cannot be fetched only drops the report; the alignment itself still counts
        // as done.
        if (meritCode == 0) {
            inst.SendReport(translated("Alignment Results"), none, hulva::SplitLines(CString(merit.Utf8())));
        }
        // The name is fixed, so alignments on different target files in one folder all write their
        // merit to the same path.
        CString meritFile = folder;
        meritFile += "AG_FigureOfMerit.txt";
        guide.WriteFigureOfMerit(meritFile.GetString());
        ReadTransformsFile(targetFile);
        return true;
    });
}

// Steers first and aligns second, because the dialog writes the very file that AutoAlign then
// reads. Only the first tool of the packet is used. Each step that fails or is cancelled ends the
// run with false.
bool HulvaApp::ManualAlign(OVIPProjectorCAL& packet) {
    if (packet.tools.GetSize() == 0) {
        return false;
    }
    const ProjectorToolCal& cal = *packet.tools[0];
    const std::size_t count = cal.points.GetSize();
    if (count < kFewestPoints || count > kMostPoints) {
        CString text = translated(count < kFewestPoints ? "Must have at least 4 points in Cal Set "
                                                        : "Must have 24 or fewer points in Cal Set ");
        text += cal.name.str();
        text += "\n";
        text += translated("Older projectors require 6 targets. Consult your Aligned Vision rep.").str();
        notice(text, translated("Target Requirement"));
        return false;
    }
    // IDOK comes back only once the new target file has replaced the old one, so any other result
    // must not go on to align.
    if (RunBeamSteering(packet) != IDOK) {
        return false;
    }
    const CString target = m_pInstrument->AutoAlignFile;
    if (!AutoAlign(target)) {
        return false;
    }
    // The main dialog may be absent or have no window yet; the alignment stands without showing
    // the path.
    if (HulvaDlg* dialog = MainDialog(); dialog != nullptr && dialog->m_hWnd != nullptr) {
        dialog->ShowTargetFile(target);
    }
    return true;
}

INT_PTR HulvaApp::RunBeamSteering(OVIPProjectorCAL& packet) {
    BeamSteerDlg dialog(packet);
    // The font has to be set up before DoModal, which creates the window. The return value is the
    // code that the dialog gave to EndDialog.
    DlgFontCode::PreModalWithFont(dialog, IDD_BEAM_STEER, TVXLang.dialogFontSize, TVXLang.dialogFontFace,
                                  AfxGetResourceHandle());
    return dialog.DoModal();
}
