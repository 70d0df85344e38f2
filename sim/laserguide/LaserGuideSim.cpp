/*
 * Carries out the component's calls on one simulated projector, number 1, whose geometry and
 * limits come from the scene. Begin opens a record and looks for a scripted answer, the device
 * operation runs if there is none, and End stores and logs the outcome; a single m_current carries
 * the record between them, so calls must come one at a time. Most operations need SetIPAddress and
 * then GoOnline first. RunAutoAlign sets the registration that GetFigureOfMerit requires and that
 * ProjectFile uses for its field check and drawing.
 */
#include "sim/laserguide/LaserGuideSim.h"

#include "platform/json/JsonObject.h"
#include "platform/mfc/CString.h"
#include "platform/rudave/StringHelper.h"
#include "platform/win32/DrivePath.h"
#include "sim/laserguide/PatternSvg.h"
#include "sim/laserguide/TextLines.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace tvx::sim::laserguide {
namespace {

// A Windows path, as a client of the component would use it; it goes through localPath before a
// file is opened.
constexpr const char* kTransformsFolder = "C:\\ProgramData\\AGS\\LaserGuideSDK\\TARGETS\\";

// Falls back to a default Scene when the variable is unset or empty, and also when the file can't
// be read or parsed; only the latter two are reported on stderr.
Scene environmentScene() {
    const char* path = std::getenv("TVX_LASERGUIDE_SCENE");
    if (path == nullptr || *path == '\0') {
        return Scene{};
    }
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    std::string error;
    // Reading through rdbuf leaves the state of the stream itself alone, so this tests whether the
    // file could be opened, not whether its end was reached.
    std::optional<Scene> scene = in ? ParseScene(text.str(), error) : std::nullopt;
    if (!scene) {
        std::fprintf(stderr, "laserguide-sim: scene %s: %s\n", path, in ? error.c_str() : "cannot be read");
        return Scene{};
    }
    return *scene;
}

// Four numbers, each 0 to 255 without leading zeros.
bool dottedQuad(const std::string& text) {
    int parts = 0;
    std::size_t at = 0;
    while (true) {
        std::size_t end = at;
        while (end < text.size() && text[end] >= '0' && text[end] <= '9') {
            ++end;
        }
        const std::size_t digits = end - at;
        // The length is checked before std::stoi, which therefore sees at most three digits and
        // can't overflow. "0" passes, "01" fails for its leading zero and "256" for its value.
        if (digits == 0 || digits > 3 || (digits > 1 && text[at] == '0') ||
            std::stoi(text.substr(at, digits)) > 255) {
            return false;
        }
        ++parts;
        if (end == text.size()) {
            return parts == 4;
        }
        // A fifth part or a dot after the fourth ends here. "1.2.3" fails above with three parts,
        // and "1.2.3." fails in the next round, where no digits are left.
        if (text[end] != '.' || parts == 4) {
            return false;
        }
        at = end + 1;
    }
}

std::string localPath(const std::string& path) {
    return MapToLocalPath(path);
}

} // namespace

LaserGuideSim& LaserGuideSim::Instance() {
    // Never destroyed: a program may release its component object while static objects go.
    static LaserGuideSim* const sim = new LaserGuideSim();
    return *sim;
}

LaserGuideSim::LaserGuideSim() {
    Reset();
}

void LaserGuideSim::Reset() {
    // The scene is read before the lock is taken, so no other thread waits for file access.
    const Scene scene = environmentScene();
    // m_references is not reset below, because it belongs to component objects that may still be
    // alive.
    const std::lock_guard lock(m_lock);
    m_scene = scene;
    m_faults.clear();
    m_dead = false;
    m_creationFault = CreationFault::none;
    m_transforms = TransformsMode::normal;
    m_calls.clear();
    m_taken = 0;
    m_address.clear();
    m_logPath.clear();
    m_targetFile.clear();
    m_online = false;
    m_registered = false;
    m_figureOfMerit.clear();
    m_focus = m_scene.focusCurrent;
    m_lastSvg.clear();
    m_lastPlies = 0;
    m_svgCount = 0;
}

// Changes only the scene and the focus. The address, the online state and the alignment stay, so a
// projector that is already online is not checked against the new scene's address.
void LaserGuideSim::SetScene(const Scene& scene) {
    const std::lock_guard lock(m_lock);
    m_scene = scene;
    m_focus = scene.focusCurrent;
}

// The key is the name that the COM wrapper passes to Begin, such as "GoOnline" without the raw_
// prefix. A second fault for the same method replaces the first.
void LaserGuideSim::SetFault(const std::string& method, const Fault& fault) {
    const std::lock_guard lock(m_lock);
    m_faults[method] = fault;
}

void LaserGuideSim::SetDead(bool dead) {
    const std::lock_guard lock(m_lock);
    m_dead = dead;
}

void LaserGuideSim::SetCreationFault(CreationFault fault) {
    const std::lock_guard lock(m_lock);
    m_creationFault = fault;
}

void LaserGuideSim::SetTransformsMode(TransformsMode mode) {
    const std::lock_guard lock(m_lock);
    m_transforms = mode;
}

std::vector<CallRecord> LaserGuideSim::Calls() const {
    const std::lock_guard lock(m_lock);
    return m_calls;
}

std::vector<CallRecord> LaserGuideSim::TakeCalls() {
    const std::lock_guard lock(m_lock);
    // Copies the records from m_taken on and keeps them in m_calls, so Calls still returns the
    // whole history. With three calls recorded and m_taken at 2, this returns the third and moves
    // m_taken to 3.
    std::vector<CallRecord> taken(m_calls.begin() + static_cast<std::ptrdiff_t>(m_taken), m_calls.end());
    m_taken = m_calls.size();
    return taken;
}

std::string LaserGuideSim::LastSvg() const {
    const std::lock_guard lock(m_lock);
    return m_lastSvg;
}

std::size_t LaserGuideSim::LastPlies() const {
    const std::lock_guard lock(m_lock);
    return m_lastPlies;
}

ULONG LaserGuideSim::ObjectReferences() const {
    const std::lock_guard lock(m_lock);
    return m_references;
}

void LaserGuideSim::SetObjectReferences(ULONG count) {
    const std::lock_guard lock(m_lock);
    m_references = count;
}

bool LaserGuideSim::Begin(const char* method, std::string args, HRESULT& hr, std::optional<LONG>& result) {
    const std::lock_guard lock(m_lock);
    // Numbers start at 1 and follow the size of m_calls, which grows only in End.
    m_current = CallRecord{static_cast<int>(m_calls.size()) + 1, method, std::move(args), std::nullopt, S_OK};
    hr = S_OK;
    result.reset();
    // A dead component answers before the faults are searched, so a fault meant for one use is not
    // used up while it is dead.
    if (m_dead) {
        hr = RPC_E_DISCONNECTED;
        return false;
    }
    const auto fault = m_faults.find(method);
    if (fault == m_faults.end()) {
        return true;
    }
    // The answer is copied out before the erase below, which invalidates the iterator.
    hr = fault->second.hresult;
    result = fault->second.result;
    if (fault->second.once) {
        m_faults.erase(fault);
    }
    return false;
}

void LaserGuideSim::End(HRESULT hr, std::optional<LONG> result) {
    CallRecord record;
    {
        const std::lock_guard lock(m_lock);
        m_current.hresult = hr;
        // A failed HRESULT means that no result reached the client, so a code scripted along with
        // it is not recorded.
        m_current.result = FAILED(hr) ? std::nullopt : result;
        m_calls.push_back(m_current);
        // Works on a copy from here on, so the lock is not held while the log files are written.
        record = m_current;
    }
    JsonObject line(JsonObject::Spacing::Compact);
    line.integer("seq", static_cast<std::uint64_t>(record.seq)).text("method", record.method.c_str());
    line.raw("args", record.args);
    if (record.result) {
        line.signedInteger("result", *record.result);
    } else {
        line.raw("result", "null");
    }
    // The cast writes the HRESULT as a positive number: E_FAIL, 0x80004005, appears as 2147500037.
    line.integer("hresult", static_cast<std::uint32_t>(record.hresult));
    // The variable is read on every call and the file is opened and closed each time, so the log
    // can be switched while the program runs and a line is handed over before the call returns.
    if (const char* log = std::getenv("TVX_LASERGUIDE_LOG"); log != nullptr && *log != '\0') {
        if (std::FILE* out = std::fopen(log, "a")) {
            std::fprintf(out, "%s\n", line.close().c_str());
            std::fclose(out);
        }
    }
    std::string entry = record.method;
    entry += ' ';
    entry += record.result ? std::to_string(*record.result) : std::string("-");
    // Written after the operation has run, so a successful EnableLogging is itself the first
    // entry, "EnableLogging 0", in the file it names. Scripted answers are logged in the same way.
    appendLog(entry);
}

void LaserGuideSim::appendLog(const std::string& line) const {
    if (m_logPath.empty()) {
        return;
    }
    if (std::FILE* out = std::fopen(m_logPath.c_str(), "a")) {
        std::fprintf(out, "%s\r\n", line.c_str());
        std::fclose(out);
    }
}

// The projector number is checked before the online state: number 2 gives kInvalidProjector even
// while the projector is offline.
LONG LaserGuideSim::ready(LONG projector) const {
    if (projector != 1) {
        return kInvalidProjector;
    }
    return m_online ? kOk : kProjectorOffline;
}

LONG LaserGuideSim::ShowProjectorWindow(LONG projector) {
    return projector == 1 ? kOk : kInvalidProjector;
}

LONG LaserGuideSim::SetIPAddress(LONG projector, const std::string& address) {
    if (projector != 1) {
        return kInvalidProjector;
    }
    if (!dottedQuad(address)) {
        return kInvalidAddress;
    }
    // Reached only with a valid address, so a rejected one leaves the earlier address in force.
    m_address = address;
    return kOk;
}

LONG LaserGuideSim::EnableLogging(LONG projector, const std::string& path) {
    if (projector != 1) {
        return kInvalidProjector;
    }
    const std::filesystem::path local = localPath(path);
    std::error_code error;
    // Only the folder is checked; the file itself is created when the first entry is appended. The
    // error_code overload turns file system errors into a false result instead of an exception.
    if (!std::filesystem::is_directory(local.parent_path(), error)) {
        return kCannotOpenLog;
    }
    m_logPath = local.string();
    return kOk;
}

LONG LaserGuideSim::SetTargetFile(const std::string& path) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(localPath(path), error)) {
        return kFileNotFound;
    }
    m_targetFile = path;
    return kOk;
}

LONG LaserGuideSim::GoOnline(LONG projector) {
    if (projector != 1) {
        return kInvalidProjector;
    }
    if (m_address.empty()) {
        return kInvalidAddress;
    }
    // An empty address in the scene accepts whatever address the client has set; otherwise the two
    // texts must be equal.
    if (!m_scene.address.empty() && m_scene.address != m_address) {
        return kProjectorNotFound;
    }
    m_online = true;
    return kOk;
}

// There is no running projection to stop in this model, so only readiness is reported. The
// projector stays online and keeps its alignment.
LONG LaserGuideSim::StopProjection(LONG projector) {
    return ready(projector);
}

// Needs neither an online projector nor an alignment; before the first successful alignment it
// writes an empty file. A file that can't be opened is passed over without a report.
void LaserGuideSim::WriteFigureOfMerit(const std::string& path) {
    if (std::FILE* out = std::fopen(localPath(path).c_str(), "wb")) {
        std::fputs(m_figureOfMerit.c_str(), out);
        std::fclose(out);
    }
}

LONG LaserGuideSim::ShowCrossAndRange(LONG projector) {
    return ready(projector);
}

LONG LaserGuideSim::DriveBeam(LONG projector, double x, double y) {
    if (const LONG code = ready(projector); code != kOk) {
        return code;
    }
    // Only tests the position against the field; the beam's place is not kept for later calls.
    return InField({x, y}) ? kOk : kOutOfRange;
}

LONG LaserGuideSim::ScanTarget(LONG projector, double x, double y, double& xFound, double& yFound) {
    if (const LONG code = ready(projector); code != kOk) {
        return code;
    }
    for (const SceneTarget& target : m_scene.targets) {
        const Beam beam = m_scene.BeamOf(target.position);
        // Takes the first match in scene order, not the nearest. With a radius of 0.5 and targets
        // 0.4 and 0.1 away, the one at 0.4 wins if it is listed first. A target exactly on the
        // radius counts.
        if (std::hypot(beam.x - x, beam.y - y) <= m_scene.searchRadius) {
            xFound = beam.x;
            yFound = beam.y;
            return kOk;
        }
    }
    return kTargetNotFound;
}

// Solves no pose, because the scene already holds it: the beam positions in the target file are
// compared with where the scene puts the same points. A refused attempt leaves the previous
// alignment and its figure of merit in place.
LONG LaserGuideSim::RunAutoAlign(LONG projector, const std::string& targetFile) {
    if (const LONG code = ready(projector); code != kOk) {
        return code;
    }
    std::optional<std::vector<std::string>> lines = ReadTextLines(localPath(targetFile));
    if (!lines) {
        return kFileNotFound;
    }
    int count = 0;
    double sum = 0.0;
    double worst = 0.0;
    for (std::size_t i = 0; i < lines->size(); ++i) {
        const std::vector<std::string> words = SplitWords((*lines)[i]);
        if (words.empty()) {
            continue;
        }
        double values[6];
        if (words.size() < 6 || !ReadNumbers(words, values, 6)) {
            m_badLine = static_cast<int>(i) + 1;
            return kBadPatternLine;
        }
        // A zero in the first column leaves the target out of the count and the sums, though its
        // line must still be well formed.
        if (values[0] == 0.0) {
            continue;
        }
        // Columns 4 to 6 are the world point, and columns 2 and 3 the beam position it is compared
        // with.
        const Beam beam = m_scene.BeamOf({values[3], values[4], values[5]});
        const double residual = std::hypot(beam.x - values[1], beam.y - values[2]);
        sum += residual * residual;
        worst = std::max(worst, residual);
        ++count;
    }
    // Residuals of 0.1, 0.1, 0.1 and 0.3 give a sum of 0.12, a mean of 0.03 and an RMS of about
    // 0.1732, with a maximum of 0.3. The test of count avoids a division by zero.
    const double rms = count > 0 ? std::sqrt(sum / count) : 0.0;
    // At least four targets must count. The negated comparison also refuses an RMS that is not a
    // number, which a plain "greater than" would let through.
    if (count < 4 || !(rms <= m_scene.alignTolerance)) {
        return kAlignmentFailed;
    }
    m_registered = true;
    char text[160];
    std::snprintf(text, sizeof text, "Targets: %d\nRMS: %.4f\nMax: %.4f\n", count, rms, worst);
    m_figureOfMerit = text;
    // Its outcome is not reported: if the transforms file can't be written, the alignment still
    // counts as successful.
    writeTransforms(targetFile);
    return kOk;
}

void LaserGuideSim::writeTransforms(const std::string& targetFile) const {
    if (m_transforms == TransformsMode::none || m_transforms == TransformsMode::stale) {
        return; // nothing written: a missing file, or the one of an earlier alignment
    }
    std::string path = kTransformsFolder;
    path += StringHelper::ExtractBasenameFromPath(CString(targetFile)).str();
    path += ".transforms2.sdk.txt";
    const std::filesystem::path local = localPath(path);
    std::error_code error;
    std::filesystem::create_directories(local.parent_path(), error);
    std::FILE* out = std::fopen(local.c_str(), "wb");
    if (out == nullptr) {
        return;
    }
    std::fputs("SIM transforms v2\r\n", out);
    const auto& r = m_scene.rotation;
    const auto& t = m_scene.translation;
    // Three rows of rotation and one of translation make a full set. After the header, shortFile
    // stops before the translation, which gives four lines in all.
    const int rows = m_transforms == TransformsMode::shortFile ? 3 : 4;
    for (int row = 0; row < rows; ++row) {
        if (m_transforms == TransformsMode::garbage) {
            std::fputs("not a number\r\n", out);
            continue;
        }
        // The rotation is stored row by row, so row 1 starts at r[3]; row 3 takes the translation
        // instead.
        const double* v = row < 3 ? &r[static_cast<std::size_t>(3 * row)] : t.data();
        std::fprintf(out, "%.9f %.9f %.9f\r\n", v[0], v[1], v[2]);
    }
    // The closing line is left out of short and garbage files, so a normal file has six lines:
    // header, four rows and end.
    if (m_transforms == TransformsMode::normal) {
        std::fputs("end\r\n", out);
    }
    std::fclose(out);
}

LONG LaserGuideSim::GetFigureOfMerit(LONG projector, std::string& text) {
    if (const LONG code = ready(projector); code != kOk) {
        return code;
    }
    if (!m_registered) {
        return kNotAligned;
    }
    text = m_figureOfMerit;
    return kOk;
}

LONG LaserGuideSim::ProjectFile(LONG projector, const std::string& path) {
    if (const LONG code = ready(projector); code != kOk) {
        return code;
    }
    std::optional<std::vector<std::string>> lines = ReadTextLines(localPath(path));
    if (!lines) {
        return kFileNotFound;
    }
    std::vector<Ply> plies;
    for (std::size_t i = 0; i < lines->size(); ++i) {
        const std::vector<std::string> words = SplitWords((*lines)[i]);
        double point[3];
        if (words.empty()) {
            continue;
        }
        // Starts a new ply even if the current one is empty, so two PENUP lines in a row leave an
        // empty ply that LastPlies counts.
        if (words.size() == 1 && words[0] == "PENUP") {
            plies.emplace_back();
        } else if (words.size() == 1 && words[0] == "PENDOWN") {
            // the points after the first of a ply are drawn
        } else if (words.size() == 4 && words[0] == "GOTO" &&
                   ReadNumbers(std::vector<std::string>(words.begin() + 1, words.end()), point, 3)) {
            // A file may begin with GOTO and no PENUP; its points then need a first ply to go
            // into.
            if (plies.empty()) {
                plies.emplace_back();
            }
            plies.back().push_back({point[0], point[1], point[2]});
        } else {
            // Returns before anything is stored or drawn, so LastPlies and LastSvg still describe
            // the earlier pattern.
            m_badLine = static_cast<int>(i) + 1;
            return kBadPatternLine;
        }
    }
    m_lastPlies = plies.size();
    LONG code = kOk;
    for (const Ply& ply : plies) {
        for (const auto& point : ply) {
            // Needs an alignment; without one the check is skipped and the code stays kOk. A point
            // outside the field changes only the code: the pattern is still drawn.
            if (m_registered && !InField(m_scene.BeamOf(point))) {
                code = kOutsideField;
            }
        }
    }
    drawPattern(plies);
    return code;
}

void LaserGuideSim::drawPattern(const std::vector<Ply>& plies) {
    const char* folder = std::getenv("TVX_LASERGUIDE_SVG");
    if (folder == nullptr || *folder == '\0') {
        return;
    }
    std::string name = "pattern-";
    // The first file is pattern-1.svg. Reset sets the counter back to 0, so later patterns in the
    // same folder overwrite those from before it.
    name += std::to_string(++m_svgCount);
    name += ".svg";
    const std::filesystem::path file = std::filesystem::path(folder) / name;
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << PatternSvg(plies, m_registered ? &m_scene : nullptr);
    m_lastSvg = out ? file.string() : std::string();
}

LONG LaserGuideSim::SendFocusCommand(LONG projector, const std::string& command, SHORT feet) {
    if (const LONG code = ready(projector); code != kOk) {
        return code;
    }
    // Must match exactly, including case, and is checked before the distance: an unknown command
    // gives kUnknownCommand even when feet is out of range.
    if (command != "GOTO") {
        return kUnknownCommand;
    }
    // Both limits belong to the range, and a refused distance leaves the focus unchanged.
    if (feet < m_scene.focusMin || feet > m_scene.focusMax) {
        return kOutOfRange;
    }
    m_focus = feet;
    return kOk;
}

LONG LaserGuideSim::GetFocusRange(LONG projector, SHORT (&values)[5]) {
    if (const LONG code = ready(projector); code != kOk) {
        return code;
    }
    // Places 0 and 3 are always 0; the limits are in 1 and 2, and the current focus, as last set
    // by SendFocusCommand or the scene, in 4.
    values[0] = 0;
    values[1] = m_scene.focusMin;
    values[2] = m_scene.focusMax;
    values[3] = 0;
    values[4] = m_focus;
    return kOk;
}

std::string LaserGuideSim::ResultText(LONG code) const {
    static const std::map<LONG, const char*> kTexts{
        {kOk, "OK"},
        {kInvalidProjector, "Invalid projector"},
        {kInvalidAddress, "Invalid IP address"},
        {kCannotOpenLog, "Cannot open log file"},
        {kProjectorNotFound, "Projector not found"},
        {kProjectorOffline, "Projector offline"},
        {kTargetNotFound, "Target not found"},
        {kBadPatternLine, "Bad pattern file line %d"},
        {kFileNotFound, "File not found"},
        {kOutOfRange, "Out of range"},
        {kNotAligned, "Projector not aligned"},
        {kOutsideField, "Projected with points outside the field"},
        {kAlignmentFailed, "Alignment failed"},
        {kUnknownCommand, "Unknown command"},
    };
    char text[96];
    const auto found = kTexts.find(code);
    if (found == kTexts.end()) {
        std::snprintf(text, sizeof text, "Unknown result code %d", static_cast<int>(code));
    } else if (code == kBadPatternLine) {
        std::snprintf(text, sizeof text, found->second, m_badLine);
    } else {
        std::snprintf(text, sizeof text, "%s", found->second);
    }
    return text;
}

} // namespace tvx::sim::laserguide
