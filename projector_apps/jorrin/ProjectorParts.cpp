// Parts: host requests written to a part file and projected, part files projected again, and the
// part files of the projection folder.
#include "platform/hostlink/ProjectorPackets.h"
#include "platform/rudave/StringHelper.h"
#include "platform/win32/DrivePath.h"
#include "projector_apps/jorrin/ColourWord.h"
#include "projector_apps/jorrin/PartFile.h"
#include "projector_apps/jorrin/ProjectionRoad.h"
#include "projector_apps/jorrin/Projector.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>

namespace Jorrin {
namespace {

constexpr double kPartsMmPerInch = 25.4;

struct CloseFile {
    // unique_ptr calls this only for a non-null pointer, so a failed fopen never reaches fclose,
    // and each early return closes the file.
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, CloseFile>;

bool write(std::FILE* file, const std::string& text) {
    return std::fwrite(text.data(), 1, text.size(), file) == text.size();
}

// Read in binary, so carriage returns reach the parser unchanged. An empty file gives an empty
// string, and only one that cannot be opened gives nullopt.
std::optional<std::string> readWhole(const CString& path) {
    std::ifstream in(tvx::MapToLocalPath(path.str()), std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Adds each segment of a part file to the projection and keeps the intensity it sets.
class RoadSink final : public PartFile::Sink {
public:
    // Both references must outlive the sink. ProjectFile binds intensity to m_intensityPercent, so
    // a value set by the file remains in force after the reading.
    RoadSink(ProjectionRoad& road, double& intensity) : m_road(road), m_intensity(intensity) {}
    void Segment(const PartFile::Point& from, const PartFile::Point& to, DWORD colour) override {
        m_road.AddLine(from.x, from.y, from.z, to.x, to.y, to.z, colour);
    }
    void Intensity(double percent) override { m_intensity = percent; }

private:
    ProjectionRoad& m_road;
    double& m_intensity;
};

} // namespace

// Writes the request's items to a part file and projects each ply as it goes. A new part gets its
// own file, which becomes the projection path; otherwise the items are appended to the current
// file, which is then projected as a whole, earlier items included.
bool Projector::ProjectRequest(OVIPProjector& packet) {
    if (m_projector == nullptr || m_control == nullptr) {
        return false;
    }
    if (m_calibration == nullptr) {
        showBox("No Calibration", "Projector must be Calibrated to Project", false);
        return false;
    }
    Stop();
    CString partName;
    if (packet.items.GetSize() > 0) {
        if (const auto* first = dynamic_cast<const ProjectorCommandItem*>(packet.items[0])) {
            // "*" becomes "s"; then only a plain file name is left: never a path out of the folder.
            partName = StringHelper::PurifyFilename(StringHelper::ReplaceCharacters(first->name, "*", 's'));
        }
    }
    if (partName.IsEmpty()) {
        partName = "PartFromOV";
    }
    const bool newPart = m_instrument.m_newPart != 0;
    CString path = m_instrument.m_projectionPath;
    if (newPart) {
        CString directory;
        CString fileName;
        StringHelper::ExtractDirectoryAndFilenameFromPath(m_instrument.m_projectionPath, directory, fileName);
        // Joined without a separator, so directory has to end with one. A part named Wing becomes
        // Wing.txt beside the current projection file.
        path = directory + partName.str() + ".txt";
    }
    File file(std::fopen(tvx::MapToLocalPath(path.str()).c_str(), newPart ? "wb" : "ab"));
    if (!file) {
        // Taken at once, before another library call can change errno.
        const char* reason = std::strerror(errno);
        showBox("Could Not Open File",
                CString("Could not open pattern (part) file ") + path.str() + " for writing.\n" + reason);
        return false;
    }
    // In append mode the position before the first write is not dependable, so the seek is needed
    // for ftell to give the file's real size.
    std::fseek(file.get(), 0, SEEK_END);
    const bool empty = std::ftell(file.get()) <= 0;
    // The first line belongs at the start of a part only, so it is written for a new or still
    // empty file; an appended request begins with a carriage return instead.
    bool ok =
        write(file.get(), newPart || empty ? std::string(PartFile::kFirstLine) + "\r\n" : std::string("\r"));
    ProjectionRoad road(*this);
    if (!road.Open()) {
        return false;
    }
    m_intensityPercent = m_dialog.ReadDialog().intensityPercent;
    const DWORD colour = ColourWord(m_colour, m_intensityPercent);
    for (std::size_t i = 0; i < packet.items.GetSize(); ++i) {
        std::string text;
        // Items are numbered from 1 within each request, also when appending, and all carry the
        // same part name.
        PartFile::AppendItemHeader(text, partName, static_cast<int>(i + 1), m_colour, m_intensityPercent);
        auto* ply = dynamic_cast<ProjectorPoints*>(packet.items[i]);
        // The filter works on the ply itself, before its points are read. A refusal ends the whole
        // request, though earlier items have already been written and projected.
        if (ply != nullptr && !m_filters->Apply(*ply)) {
            return false;
        }
        if (ply == nullptr) {
            // An item that is not a ply leaves only its header in the file and projects nothing.
            // Putting the write before ok keeps later items being written after one failure, while
            // the failure is still remembered.
            ok = write(file.get(), text) && ok;
            continue;
        }
        for (std::size_t p = 0; p < ply->points.GetSize(); ++p) {
            const Vector at = ply->points[p]->position * kPartsMmPerInch;
            PartFile::AppendPoint(text, {at.x, at.y, at.z});
            // A line needs a predecessor, so 4 points give 3 lines. No closing line is added: an
            // outline closes only if its first point is repeated at the end.
            if (p > 0) {
                const Vector from = ply->points[p - 1]->position * kPartsMmPerInch;
                road.AddLine(from.x, from.y, from.z, at.x, at.y, at.z, colour);
            }
        }
        ok = write(file.get(), text) && ok;
        road.Project(m_calibration);
    }
    // Closed here so that buffered text is on file before ProjectFile reads it back.
    file.reset();
    if (!ok) {
        return false;
    }
    if (newPart) {
        m_instrument.m_projectionPath = path;
        m_dialog.ShowProjectionPath(path);
        return true;
    }
    return ProjectFile(path);
}

// Reads a part file and projects its segments together. The path becomes the current projection
// path only near the end, so a failed call leaves the former one in place.
bool Projector::ProjectFile(const CString& path) {
    if (m_projector == nullptr || m_control == nullptr) {
        return false;
    }
    if (path.IsEmpty()) {
        showBox("No projection file specified.", "You must specify a projection file.");
        return false;
    }
    const std::optional<std::string> text = readWhole(path);
    if (!text) {
        showBox("Could Not Open File", "Could not open pattern (part) file " + path.str());
        return false;
    }
    if (m_calibration == nullptr) {
        showBox("No Calibration", "Projector must be Calibrated to Project", false);
        return false;
    }
    ProjectionRoad road(*this);
    if (!road.Open()) {
        return false;
    }
    RoadSink sink(road, m_intensityPercent);
    PartFile::Read(*text, sink);
    // A file without segments is no error: nothing is projected, but the path is still taken over
    // and the result is true.
    if (road.LineCount() > 0) {
        road.Project(m_calibration);
    }
    m_instrument.m_projectionPath = path;
    m_dialog.ShowProjectionPath(path);
    return true;
}

int Projector::ListPartFiles(CStringArray& paths) {
    paths.RemoveAll();
    CString directory;
    CString fileName;
    if (!StringHelper::ExtractDirectoryAndFilenameFromPath(m_instrument.m_projectionPath, directory,
                                                           fileName)) {
        return -1;
    }
    CStringArray names;
    // The search uses the mapped local folder, while the listed paths are built from the unmapped
    // one, so that they can be compared with the projection path.
    if (!StringHelper::GetFilesInDirectory(CString(tvx::MapToLocalPath(directory.str())), "*.txt", names)) {
        return -1;
    }
    int current = -1;
    for (const CString& name : names) {
        const CString full = directory + name.str();
        // The index is the list's size before the name is added, so a match on the third file
        // gives 2. Only the first match counts; without one the list is still filled and the
        // result is -1.
        if (current < 0 && StringHelper::NameCompare(full, m_instrument.m_projectionPath)) {
            current = static_cast<int>(paths.GetSize());
        }
        paths.Add(full);
    }
    return current;
}

} // namespace Jorrin
