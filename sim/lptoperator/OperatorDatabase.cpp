#include "sim/lptoperator/OperatorDatabase.h"

#include <tinyxml.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace tvx::sim {
namespace {

namespace fs = std::filesystem;

// Replaces an existing file. A stream that failed to open stays failed through the write, so the
// one test at the end covers both.
bool writeFile(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
    return static_cast<bool>(out);
}

// A file that cannot be opened reads as empty text, so holds simply finds nothing in it.
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool holds(const fs::path& path, const std::string& text) {
    return readFile(path).find(text) != std::string::npos;
}

// Line 2 of a file (without its line end).
std::string secondLine(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::string line;
    std::getline(in, line);
    if (!std::getline(in, line)) {
        return {};
    }
    if (!line.empty() && line.back() == '\r') {
        line.pop_back();
    }
    return line;
}

std::string joined(const char* before, const std::string& name, const char* after) {
    std::string text = before;
    text += name;
    text += after;
    return text;
}

} // namespace

bool FillDatabaseTemplate(const std::string& folder, bool inches) {
    std::error_code error;
    fs::create_directories(folder, error);
    // A folder with content is success with nothing to do, hence !error: false comes back only
    // when creating or examining the folder failed.
    if (error || !fs::is_empty(folder, error)) {
        return !error;
    }
    const fs::path root(folder);
    for (const char* sub : {"JOBS", "PARTS", "TOOLS", "PARAMS"}) {
        fs::create_directories(root / sub, error);
        if (error) {
            return false;
        }
    }
    std::string parameters = "<XML>\r\n<PARAMETER NAME=\"ParA\">\r\n\t<UNITS UOM=\"";
    parameters += inches ? "in" : "mm";
    parameters += "\"/>\r\n</PARAMETER>\r\n</XML>\r\n";
    return writeFile(root / "JOBS/JobA.xml",
                     "<XML>\r\n\t<JOB NAME=\"JobA\" "
                     "PARAMETER=\"ParA\"><TOOLS></TOOLS><PARTS></PARTS></JOB></XML>\r\n") &&
           writeFile(root / "JOBS/JOBSINDEX.XML", "<XML>\r\n\t<JOBINDEX NAME=\"JobA\"/>\r\n</XML>\r\n") &&
           writeFile(root / "PARTS/PARTSINDEX.xml", "<XML>\r\n</XML>\r\n") &&
           writeFile(root / "TOOLS/TOOLSINDEX.xml", "<XML>\r\n</XML>\r\n") &&
           writeFile(root / "PARAMS/ParA.xml", parameters);
}

DatabaseCheck CheckDatabaseEntry(const std::string& folder, const std::string& job, const std::string& kind,
                                 const std::string& name) {
    const fs::path root(folder);
    const fs::path jobFile = root / "JOBS" / (job + ".xml");
    fs::path file;
    fs::path index;
    std::string entry;
    // entry stays empty for a job, as inJob then compares names and does not search the file. A
    // kind other than SetJob and SetPart is handled as a tool.
    if (kind == "SetJob") {
        file = root / "JOBS" / (name + ".xml");
        index = root / "JOBS/JOBSINDEX.XML";
    } else if (kind == "SetPart") {
        file = root / "PARTS" / (name + ".xml");
        index = root / "PARTS/PARTSINDEX.xml";
        // Matched character for character: for P1 the job must hold <PART NAME="P1"/>, and a blank
        // before the slash would not match.
        entry = joined("<PART NAME=\"", name, "\"/>");
    } else {
        file = root / "TOOLS" / (name + ".xml");
        index = root / "TOOLS/TOOLSINDEX.xml";
        entry = joined("<TOOL NAME=\"", name, "\"/>");
    }
    DatabaseCheck check;
    std::error_code error;
    // The overload with an error code returns false for a missing file where the other could
    // throw.
    check.exists = fs::is_regular_file(file, error);
    if (check.exists) {
        TiXmlDocument document;
        document.Parse(readFile(file).c_str());
        // A root element is required as well as an error-free parse. A missing file is not parsed
        // and keeps false.
        check.parses = !document.Error() && document.RootElement() != nullptr;
    }
    check.inJob = kind == "SetJob" ? name == job : secondLine(jobFile).find(entry) != std::string::npos;
    // The closing quote is part of the search, so P1 is not found in an index that lists only P10.
    check.inIndex = holds(index, joined("NAME=\"", name, "\""));
    return check;
}

} // namespace tvx::sim
