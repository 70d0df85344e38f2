// The Operator's database folder: the job's units, and the job file and index lines that enter a
// part or a tool into the current job.
#include "platform/hostlink/GetMyHostname.h"
#include "platform/mfc/Afx.h"
#include "platform/mfc/CException.h"
#include "platform/mfc/CStdioFile.h"
#include "platform/rudave/StringHelper.h"
#include "projector_apps/feskar/operator/DatabasePath.h"
#include "projector_apps/feskar/operator/DatabaseText.h"
#include "projector_apps/feskar/operator/LPTOperator.h"
#include "projector_apps/feskar/operator/OperatorProgram.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

// LocalDatabasePath gives the path that is opened; callers keep the database form for their
// messages. Open reports a failure by its result here, not by an exception.
bool openForReading(CStdioFile& file, const CString& path) {
    return file.Open(tvx::feskar::LocalDatabasePath(path).c_str(), CFile::modeRead) != FALSE;
}

// The format must hold exactly one %s, which takes the path.
void stop(const char* format, const CString& path) {
    CString text;
    text.Format(format, path.GetString());
    AfxMessageBox(text, MB_ICONSTOP);
}

// Reads up to maxLines lines; fewer at the end of the file.
std::vector<std::string> readLines(CStdioFile& file, std::size_t maxLines) {
    std::vector<std::string> lines;
    CString line;
    // ReadString takes the line end off, so the strings hold text only and writeLines has to put
    // the ends back.
    while (lines.size() < maxLines && file.ReadString(line)) {
        lines.push_back(line.str());
    }
    return lines;
}

// Writes the lines, each followed by "\n" (CR LF in the file); false when the system refuses.
bool writeLines(CStdioFile& file, const std::vector<std::string>& lines) {
    try {
        for (const std::string& line : lines) {
            file.WriteString((line + "\n").c_str());
        }
        // Closing belongs inside the try: buffered text may reach the disk only now, so a full
        // disk can show here and not at WriteString.
        file.Close();
        return true;
    } catch (const CException&) {
        return false;
    }
}

// Opens an existing file for writing and cuts it to nothing; it is not created.
bool openExistingForWriting(CStdioFile& file, const CString& path) {
    if (!file.Open(tvx::feskar::LocalDatabasePath(path).c_str(), CFile::modeWrite)) {
        return false;
    }
    try {
        // Opening with modeWrite alone keeps the old contents. Without the cut, a shorter new text
        // would be followed by the tail of the old one.
        file.SetLength(0);
        return true;
    } catch (const CException&) {
        return false;
    }
}

// The quotes make a search match a whole name: "A1" in quotes is not found inside "A12" in quotes.
CString quoted(const CString& name) {
    CString text = "\"";
    text += name.str();
    text += "\"";
    return text;
}

} // namespace

CString LPTOperator::GetDatabaseFolder() const {
    if (m_program == nullptr || sameComputer() || m_databasePath.IsEmpty()) {
        return m_databasePath;
    }
    CString folder = "\\\\";
    folder += m_program->GetOperatorComputer().str();
    folder += "\\";
    folder += m_databasePath.str();
    return folder;
}

bool LPTOperator::ReadJobUnits() {
    const CString folder = GetDatabaseFolder();
    if (folder.IsEmpty()) {
        return false; // no database reported yet
    }
    const CString jobPath = folder + "JOBS\\" + m_jobName.str() + ".xml";
    CStdioFile job;
    if (!openForReading(job, jobPath)) {
        stop("Cannot find job file at\n%s", jobPath);
        return false;
    }
    const std::vector<std::string> jobLines = readLines(job, 2);
    job.Close();
    // A job file with fewer than two lines hands over an empty line, so the vector is not read
    // past its end.
    const std::string parameter = tvx::feskar::JobParameterName(jobLines.size() > 1 ? jobLines[1] : "");
    const CString parameterPath = folder + "PARAMS\\" + parameter + ".xml";
    CStdioFile parameters;
    if (!openForReading(parameters, parameterPath)) {
        stop("Cannot find parameter file at\n%s", parameterPath);
        return false;
    }
    CString line;
    // Units that stand further down than kParameterLinesSearched lines count as absent.
    for (std::size_t i = 0; i < tvx::feskar::kParameterLinesSearched && parameters.ReadString(line); ++i) {
        if (const auto units = tvx::feskar::ParameterUnits(line.str())) {
            m_units = StringHelper::NameCompare(CString(*units), "mm") ? 1 : 0;
            return true;
        }
    }
    m_units = 0;
    return false;
}

namespace {

// Enters "<TAG NAME="name"/>" after the section tag of the job file's line 2, unless the job
// already holds it (`listed` says how that shows in the line).
bool addToJobFile(const CString& folder, const CString& jobName, const CString& name, const char* sectionTag,
                  const CString& entry, const CString& listed, bool& already) {
    // Cleared first, so that a false result does not come with the flag set. AddToolToJob and
    // AddPartToJob use the flag to skip reloading a job that did not change.
    already = false;
    if (folder.IsEmpty()) {
        return false;
    }
    const CString jobPath = folder + "JOBS\\" + jobName.str() + ".xml";
    CStdioFile file;
    if (!openForReading(file, jobPath)) {
        stop("Cannot find job file at\n%s", jobPath);
        return false;
    }
    // Only line 2 is looked at; the lines after it are written back as they were.
    std::vector<std::string> lines = readLines(file, static_cast<std::size_t>(-1));
    // Closed here because the same file is opened again for writing below.
    file.Close();
    const std::string line2 = lines.size() > 1 ? lines[1] : "";
    if (name.IsEmpty()) {
        return false;
    }
    // An entry that is already there counts as success, and the file is not touched.
    if (line2.find(listed.str()) != std::string::npos) {
        already = true;
        return true;
    }
    // The edit is worked out before the file is opened for writing, because modeCreate empties it.
    // A job without the section tag therefore keeps its contents.
    const auto edited = tvx::feskar::InsertJobEntry(line2, sectionTag, entry.str());
    if (!edited) {
        return false; // no section to take the entry
    }
    CStdioFile out;
    if (!out.Open(tvx::feskar::LocalDatabasePath(jobPath).c_str(), CFile::modeCreate | CFile::modeWrite)) {
        stop("Cannot write to job file at\n%s\n\nFile found, but write permission denied.", jobPath);
        return false;
    }
    // "<XML>", then a tab and the job line.
    lines.resize(std::max<std::size_t>(lines.size(), 2));
    lines[0] = "<XML>";
    lines[1] = "\t" + *edited;
    return writeLines(out, lines);
}

} // namespace

bool LPTOperator::AddToolToJobFile(const CString& toolPath, bool& already) {
    const CString name = StringHelper::ExtractBasenameFromPath(toolPath);
    return addToJobFile(GetDatabaseFolder(), m_jobName, name, "<TOOLS>",
                        CString("<TOOL NAME=\"") + name.str() + "\"/>", quoted(name), already);
}

// The same text serves as the new entry and as the sign that it is already there, so a part is
// recognised only in exactly this spelling, unlike a tool, for which the quoted name is enough.
bool LPTOperator::AddPartToJobFile(const CString& part, bool& already) {
    const CString name = StringHelper::ExtractBasenameFromPath(part);
    const CString entry = CString("<PART NAME=\"") + name.str() + "\"/>";
    return addToJobFile(GetDatabaseFolder(), m_jobName, name, "<PARTS>", entry, entry, already);
}

namespace {

// Holds what differs between the two indexes, so that addToIndex can serve both. The strings
// missing and unwritable take the path, listedFormat and entryFormat the base name. Each of these
// four must keep its single %s, since it is used as a format with one argument.
struct IndexTexts {
    const char* relativePath;
    const char* missing;
    const char* listedFormat;
    const char* entryFormat;
    const char* unwritable;
};

const IndexTexts kToolsIndex = {
    "TOOLS\\TOOLSINDEX.xml", "Cannot find toolsindex file %s.\nEnsure that it exists.", "\"%s\"",
    "\t<TOOLINDEX NAME=\"%s\"/>",
    "Cannot open toolsindex file %s for writing.\nEnsure that it exists, and is not "
    "set for read only."};
const IndexTexts kPartsIndex = {
    "PARTS\\PARTSINDEX.xml", "Cannot find partsindex file %s.\nEnsure that it exists.", "\"%s\"/>",
    "\t<PARTINDEX NAME=\"%s\"/>",
    "Cannot open partsindex file %s for writing.\nEnsure that it exists, and is not "
    "set for read only."};

} // namespace

namespace {

// With already set, the index is written back unchanged and the name is not looked up. Otherwise
// the lines are read, changed by EditIndex and written over the old ones. The index file must
// exist; it is not created in either case.
bool addToIndex(LPTOperator& client, const IndexTexts& texts, const CString& nameOrPath, bool already) {
    const CString folder = client.GetDatabaseFolder();
    if (folder.IsEmpty()) {
        return false;
    }
    const CString path = folder + texts.relativePath;
    CStdioFile file;
    if (!openForReading(file, path)) {
        stop(texts.missing, path);
        return false;
    }
    // RewriteFile opens the same path itself, so this handle is closed first.
    if (already) {
        file.Close();
        return client.RewriteFile(path);
    }
    const CString name = StringHelper::ExtractBasenameFromPath(nameOrPath);
    if (name.IsEmpty()) {
        return false;
    }
    // Line 1 and the lines up to the closing one; what follows it is not read.
    std::vector<std::string> lines;
    CString line;
    while (file.ReadString(line)) {
        lines.push_back(line.str());
        if (lines.size() > 1 && line.Find("</XML>") >= 0) {
            break;
        }
    }
    file.Close();
    CString listed;
    listed.Format(texts.listedFormat, name.GetString());
    CString entry;
    entry.Format(texts.entryFormat, name.GetString());
    // Done before the file is opened for writing, because openExistingForWriting cuts it to
    // nothing.
    const auto edited = tvx::feskar::EditIndex(lines, listed.str(), entry.str());
    if (!edited) {
        return false; // an index without its closing line is not written
    }
    CStdioFile out;
    if (!openExistingForWriting(out, path)) {
        stop(texts.unwritable, path);
        return false;
    }
    return writeLines(out, *edited);
}

} // namespace

bool LPTOperator::AddToolToToolsIndex(const CString& toolPath, bool already) {
    return addToIndex(*this, kToolsIndex, toolPath, already);
}

// AddPartToJob passes false here because it updates the index before it knows whether the job
// holds the part, while AddToolToJob passes on the flag from the job file.
bool LPTOperator::AddPartToPartsIndex(const CString& part, bool already) {
    return addToIndex(*this, kPartsIndex, part, already);
}

// Writes a file's own lines back to it, which renews its write time while the lines stay the same.
// A last line without a line end gains one.
bool LPTOperator::RewriteFile(const CString& path) {
    CStdioFile file;
    if (!openForReading(file, path)) {
        stop("Cannot find file %s.\nEnsure that it exists.", path);
        return false;
    }
    // Converting -1 gives the largest size_t, so there is no practical limit. The whole file has
    // to be in memory before it is cut below.
    const std::vector<std::string> lines = readLines(file, static_cast<std::size_t>(-1));
    file.Close();
    CStdioFile out;
    if (!openExistingForWriting(out, path)) {
        stop("Cannot open file %s for writing.\nEnsure that it exists, and is not set for read only.", path);
        return false;
    }
    return writeLines(out, lines);
}
