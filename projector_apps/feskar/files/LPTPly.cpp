/*
 * Keeps a tree of plies and applies its operations down that tree: archiving, XML output, counting
 * and point filters. Loading recurses through m_plies, and a counter per thread limits how deep it
 * may go. The three filters share FilterTree, which handles a ply's own points first and lets the
 * outcome decide whether the child plies are visited.
 */
#include "projector_apps/feskar/files/LPTPly.h"

#include "platform/mfc/CArchive.h"
#include "platform/mfc/CException.h"
#include "platform/rudave/PlyFilters.h"
#include "projector_apps/feskar/files/LptXmlText.h"

#include <string>

IMPLEMENT_SERIAL(LPTPly, CObject, 0)

namespace {

thread_local int loadDepth = 0;

// Counts the plies being loaded inside each other on this thread.
class LoadLevel {
public:
    LoadLevel() {
        // Level 256 still passes and level 257 throws. A constructor that throws gets no
        // destructor call, so the count must be taken back here or it would stay one too high for
        // later loads on this thread.
        if (++loadDepth > LPTPly::kMaxArchiveDepth) {
            --loadDepth;
            throw CArchiveException(CArchiveException::badSchema, "plies nested too deeply");
        }
    }
    ~LoadLevel() { --loadDepth; }
    LoadLevel(const LoadLevel&) = delete;
    LoadLevel& operator=(const LoadLevel&) = delete;
};

// A refused walk gives false and an untouched one gives true, both without visiting the children.
// After filtering, the children are walked too, but the result depends on this ply's own points
// alone.
template <class Walk> bool FilterTree(LPTPly& ply, const Walk& walk) {
    switch (walk(ply.m_points)) {
    case PlyFilters::Outcome::refused:
        return false;
    case PlyFilters::Outcome::untouched:
        return true;
    case PlyFilters::Outcome::filtered:
        break;
    }
    for (LPTPly* child : ply.m_plies) {
        FilterTree(*child, walk);
    }
    return !ply.m_points.IsEmpty();
}

std::string PointLine(const LPTProjPoint& point) {
    std::string line = "<POINT NUMBER=\"" + std::to_string(point.m_number);
    line += "\" NAME=\"";
    line += feskar::AttributeText(point.name);
    const double values[] = {point.position.x, point.position.y, point.position.z};
    const char* const keys[] = {"\" XVAL=\"", "\" YVAL=\"", "\" ZVAL=\""};
    for (int i = 0; i < 3; ++i) {
        line += keys[i];
        line += feskar::FixedText(values[i]);
    }
    // Without a normal, zeros are written so that the three attributes are still present in the
    // line.
    if (point.HasNormal()) {
        const Vector& normal = point.GetNormal();
        line += "\" IVAL=\"";
        line += feskar::FixedText(normal.x);
        line += "\" JVAL=\"";
        line += feskar::FixedText(normal.y);
        line += "\" KVAL=\"";
        line += feskar::FixedText(normal.z);
        line += "\" />\n";
    } else {
        line += "\" IVAL=\"0\" JVAL=\"0\" KVAL=\"0\" />\n";
    }
    return line;
}

} // namespace

void LPTPly::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ar << BYTE{0} << m_name;
        m_points.Serialize(ar);
        m_plies.Serialize(ar);
        return;
    }
    // Lives until the method returns, so it also covers the child plies that m_plies loads through
    // this same method.
    const LoadLevel level;
    BYTE version = 0;
    ar >> version >> m_name;
    m_points.Serialize(ar);
    m_plies.Serialize(ar);
}

void LPTPly::GenerateXML(CStringArray& lines) const {
    std::string start = "<PLY NAME=\"";
    start += feskar::AttributeText(m_name);
    start += "\">\n";
    lines.Add(CString(start));
    // Points must come before the child plies: LPTPart's reader adds a point to the ply it made
    // last, so points written after a child would be read into that child.
    for (const LPTProjPoint* point : m_points) {
        lines.Add(CString(PointLine(*point)));
    }
    lines.Add("<INSTRUCTIONS />\n");
    lines.Add("<NOTES />\n");
    for (const LPTPly* child : m_plies) {
        child->GenerateXML(lines);
    }
    lines.Add("</PLY>\n");
}

int LPTPly::CountPlies() const {
    int count = 1;
    for (const LPTPly* child : m_plies) {
        count += child->CountPlies();
    }
    return count;
}

bool LPTPly::MinAngleFilter(double minAngleDeg) {
    return FilterTree(*this,
                      [minAngleDeg](auto& points) { return PlyFilters::MinAngle(points, minAngleDeg); });
}

bool LPTPly::MinDistanceFilter(double minDistance) {
    return FilterTree(*this,
                      [minDistance](auto& points) { return PlyFilters::MinDistance(points, minDistance); });
}

bool LPTPly::NumPointsFilter(unsigned wanted) {
    const auto closeNumbered = [](TVXObArray<LPTProjPoint>& points, const LPTProjPoint& first,
                                  std::size_t countBefore) {
        auto* copy = new LPTProjPoint(first);
        // With 12 points before the append, the closing copy gets number 12 and the name "P 12".
        copy->m_number = static_cast<int>(countBefore);
        copy->name.Format("P %d", copy->m_number);
        points.Add(copy);
    };
    return FilterTree(*this, [wanted, &closeNumbered](auto& points) {
        return PlyFilters::NumPoints(points, wanted, closeNumbered);
    });
}
