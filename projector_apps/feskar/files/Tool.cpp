/*
 * Keeps a tool in two forms: a binary archive record that can be loaded again, and an XML file
 * that is only written here. Serialize loads into a scratch Tool, and WriteFile joins one element
 * per target into a complete text before it goes to WriteLptFile. A failed load or write therefore
 * leaves the members as they were.
 */
#include "projector_apps/feskar/files/Tool.h"

#include "platform/mfc/CArchive.h"
#include "projector_apps/feskar/files/FormatTimestamp.h"
#include "projector_apps/feskar/files/LptFileWriter.h"
#include "projector_apps/feskar/files/LptXmlText.h"

#include <optional>
#include <string>

IMPLEMENT_SERIAL(Tool, CObject, 0)

namespace {

// The line break inside the N attribute is a bare "\n" here; WriteFile turns it into CR LF
// together with the others.
std::string TargetText(const CalTarget& target) {
    std::string text = "<TARGET LASERNUMBER=\"" + std::to_string(target.m_laserNumber);
    text += "\" NUMBER=\"";
    text += std::to_string(target.m_number);
    text += "\" NAME=\"";
    text += feskar::AttributeText(target.m_name);
    text += "\" DVAL=\"\" XVAL=\"";
    text += feskar::FixedText(target.m_x);
    text += "\" YVAL=\"";
    text += feskar::FixedText(target.m_y);
    text += "\" ZVAL=\"";
    text += feskar::FixedText(target.m_z);
    text +=
        "\" ANGLE1=\"\" ANGLE2=\"\" DISTANCE=\"\" SCANRATIO=\"1.0\" SEARCHRATIO=\"1.0\" N=\"\n\">\n</TARGET>";
    return text;
}

} // namespace

void Tool::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        // This order and the loading order below must change together, as nothing in the record
        // names its fields.
        ar << BYTE{0} << BYTE{m_transformValid != 0 ? BYTE{1} : BYTE{0}} << m_dbVersion << m_modified
           << m_name;
        m_transform.Serialize(ar);
        m_targets.Serialize(ar);
        return;
    }
    // Read whole before anything changes, so a damaged record leaves the tool as it was.
    BYTE version = 0;
    Tool read;
    ar >> version >> read.m_transformValid >> read.m_dbVersion >> read.m_modified >> read.m_name;
    read.m_transform.Serialize(ar);
    read.m_targets.Serialize(ar);
    m_targets = read.m_targets;
    m_transform = read.m_transform;
    m_transformValid = read.m_transformValid != 0 ? 1 : 0;
    m_dbVersion = read.m_dbVersion;
    m_modified = read.m_modified;
    m_name = read.m_name;
}

bool Tool::WriteFile(const CString& path, std::string* writtenTo) {
    // Taken once, so the MODIFIED attribute and m_modified agree.
    const CString modified = FormatTimestamp();
    std::string pieces = "<XML>\n\t<TOOL DBVERSION=\"";
    pieces += feskar::AttributeText(m_dbVersion);
    pieces += "\" MODIFIED=\"";
    pieces += feskar::AttributeText(modified);
    pieces += "\" NAME=\"";
    // The path is used because m_name still holds the old name until the write succeeds.
    pieces += feskar::AttributeText(path);
    pieces += "\" COORDSYSTEM=\"RIGHT\" STATUS=\"\" TOOLCODE=\"\">";
    for (const CalTarget* target : m_targets) {
        pieces += TargetText(*target);
    }
    pieces += "</TOOL></XML>\n";
    std::string text;
    feskar::AppendWithCrLf(text, pieces);
    const std::optional<std::string> written =
        feskar::WriteLptFile(path, text, feskar::WriteFailures::silent);
    if (!written) {
        return false;
    }
    if (writtenTo != nullptr) {
        *writtenTo = *written;
    }
    // m_name takes the requested path even when the file went to the working folder; only
    // writtenTo tells where it is.
    m_modified = modified;
    m_name = path;
    return true;
}
