/*
 * Holds a part and moves it between memory, archives and part XML files. Reading goes from
 * ReadFile through ReadBytes, which checks nesting and syntax before ReadElement walks the tree
 * and ReadAttributes builds plies and points. The two steps share m_currentPly: a PLY element sets
 * it and the POINT elements after it join that ply, so elements must be visited in document order.
 * Writing builds the complete text first, with each ply supplying its own block, and hands it to
 * WriteLptFile in one piece.
 */
#include "projector_apps/feskar/files/LPTPart.h"

#include "platform/mfc/CArchive.h"
#include "platform/mfc/CFile.h"
#include "platform/rudave/StringHelper.h"
#include "projector_apps/feskar/files/FormatTimestamp.h"
#include "projector_apps/feskar/files/LptFileWriter.h"
#include "projector_apps/feskar/files/LptXmlRead.h"
#include "projector_apps/feskar/files/LptXmlText.h"

#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <tinyxml.h>
#include <vector>

IMPLEMENT_SERIAL(LPTPart, CObject, 0)

namespace {

bool Is(const char* name, const char* wanted) {
    return StringHelper::NameCompare(CString(name), CString(wanted));
}

// The attributes of a POINT element as they were found.
struct PointAttributes {
    std::optional<int> number;
    double values[6] = {}; // XVAL YVAL ZVAL IVAL JVAL KVAL
    CString name;

    void Take(const TiXmlAttribute& attribute) {
        static const char* const kReals[] = {"XVAL", "YVAL", "ZVAL", "IVAL", "JVAL", "KVAL"};
        const char* const key = attribute.Name();
        const std::string_view value = attribute.Value();
        if (Is(key, "NUMBER")) {
            // If no number can be taken from the text, number becomes empty and Point makes no
            // point.
            number = feskar::LeadingInt(value);
            return;
        }
        if (Is(key, "NAME")) {
            name = CString(value);
            return;
        }
        // Values that are not given stay 0.0. A numbered POINT with just XVAL="5" therefore lies
        // at (5, 0, 0) and passes a zero vector to SetNormal.
        for (int i = 0; i < 6; ++i) {
            if (Is(key, kReals[i])) {
                values[i] = feskar::LeadingReal(value);
            }
        }
    }

    // A point when a number other than -1 was given and every value is finite.
    std::unique_ptr<LPTProjPoint> Point() const {
        if (!number || *number == -1) {
            return nullptr;
        }
        for (const double value : values) {
            if (!std::isfinite(value)) {
                return nullptr;
            }
        }
        auto point = std::make_unique<LPTProjPoint>();
        point->m_number = *number;
        point->name = name;
        point->position = Vector(values[0], values[1], values[2]);
        point->SetNormal(Vector(values[3], values[4], values[5]));
        return point;
    }
};

} // namespace

LPTPart::LPTPart(const LPTPart& other) : CObject() {
    *this = other;
}

LPTPart& LPTPart::operator=(const LPTPart& other) {
    if (this != &other) {
        m_name = other.m_name;
        m_dbVersion = other.m_dbVersion;
        m_fileDate = other.m_fileDate;
        m_highestPly = other.m_highestPly;
        m_topLayers = other.m_topLayers;
        m_plies = other.m_plies;
        // The other part's pointer refers to a ply of that part and not to one of the copies made
        // here.
        m_currentPly = nullptr;
    }
    return *this;
}

void LPTPart::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ar << BYTE{0} << m_name << m_dbVersion << m_fileDate << m_modified << m_highestPly << m_topLayers;
        m_plies.Serialize(ar);
        return;
    }
    // Read whole before anything changes, so a damaged record leaves the part as it was.
    BYTE version = 0;
    LPTPart read;
    ar >> version >> read.m_name >> read.m_dbVersion >> read.m_fileDate >> read.m_modified >>
        read.m_highestPly >> read.m_topLayers;
    read.m_plies.Serialize(ar);
    *this = read;
    // The assignment leaves m_modified out, so the loaded value has to be carried over by itself.
    m_modified = read.m_modified;
}

void LPTPart::Clear() {
    m_name.Empty();
    m_highestPly = 1;
    m_topLayers = 1;
    m_plies.RemoveAll();
    // The ply it pointed to is no longer in the part, so later points must not be added through
    // it.
    m_currentPly = nullptr;
    m_fileDate = FormatTimestamp();
    m_modified = FormatTimestamp();
}

bool LPTPart::ReadFile(const CString& path) {
    m_currentPly = nullptr;
    CFile file;
    if (!file.Open(path, CFile::modeRead | CFile::shareDenyWrite)) {
        return false;
    }
    std::string bytes;
    try {
        char chunk[65536];
        // A read of 0 bytes marks the end of the file and stops the loop. The last chunk is
        // usually shorter than the buffer, so n sets the length to append.
        while (const UINT n = file.Read(chunk, sizeof chunk)) {
            bytes.append(chunk, n);
        }
    } catch (const CException&) {
        return false;
    }
    return ReadBytes(bytes);
}

bool LPTPart::ReadBytes(std::string_view bytes) {
    // Points join the ply made last, and a ply left from an earlier read must not collect the
    // points of this one.
    m_currentPly = nullptr;
    const std::string text = feskar::AsUtf8(bytes);
    // TinyXML's parser recurses once per level of nesting.
    if (!feskar::NestingWithin(text, kMaxNesting)) {
        return false;
    }
    TiXmlDocument document;
    document.Parse(text.c_str(), nullptr, TIXML_ENCODING_UTF8);
    // Checked before ReadElement runs, so malformed XML adds nothing to the part.
    if (document.Error()) {
        return false;
    }
    const TiXmlElement* const root = document.FirstChildElement();
    if (root == nullptr) {
        return false;
    }
    // The root may have any name. The XML element that WriteFile puts around the part matches no
    // kind in ReadAttributes, which just passes the enclosing ply, here none, on to the children.
    ReadElement(*root, nullptr);
    return true;
}

// An explicit stack takes the place of recursion. Each entry pairs an element with the ply that
// encloses it, and the children receive the ply that ReadAttributes returned for their parent.
void LPTPart::ReadElement(const TiXmlElement& element, LPTPly* enclosing) {
    struct Pending {
        const TiXmlElement* element;
        LPTPly* enclosing;
    };
    std::vector<Pending> pending{{&element, enclosing}};
    while (!pending.empty()) {
        const Pending next = pending.back();
        pending.pop_back();
        // An element's attributes are taken before its children are reached, so a PLY has already
        // set m_currentPly when its points are read.
        LPTPly* const inner = ReadAttributes(*next.element, next.enclosing);
        // The children go on the stack last first, so that they come off in document order.
        for (const TiXmlNode* child = next.element->LastChild(); child != nullptr;
             child = child->PreviousSibling()) {
            if (const TiXmlElement* childElement = child->ToElement()) {
                pending.push_back({childElement, inner});
            }
        }
    }
}

LPTPly* LPTPart::ReadAttributes(const TiXmlElement& element, LPTPly* enclosing) {
    const char* const kind = element.Value();
    if (Is(kind, "PART")) {
        for (const TiXmlAttribute* a = element.FirstAttribute(); a != nullptr; a = a->Next()) {
            const char* const key = a->Name();
            CString* const texts[] = {&m_name, &m_dbVersion, &m_fileDate, &m_modified};
            const char* const textKeys[] = {"NAME", "DBVERSION", "FILEDATE", "MODIFIED"};
            for (int i = 0; i < 4; ++i) {
                if (Is(key, textKeys[i])) {
                    *texts[i] = CString(a->Value());
                }
            }
            int* const counts[] = {&m_highestPly, &m_topLayers};
            const char* const countKeys[] = {"HIGHESTPLY", "TopLayers"};
            // Where LeadingInt yields nothing, the count keeps the value it had.
            for (int i = 0; i < 2; ++i) {
                if (Is(key, countKeys[i])) {
                    *counts[i] = feskar::LeadingInt(a->Value()).value_or(*counts[i]);
                }
            }
        }
        return enclosing;
    }
    if (Is(kind, "PLY")) {
        LPTPly* inner = enclosing;
        for (const TiXmlAttribute* a = element.FirstAttribute(); a != nullptr; a = a->Next()) {
            // A ply is made from its NAME. A PLY without one creates nothing, and points inside it
            // join the ply made before it.
            if (!Is(a->Name(), "NAME")) {
                continue;
            }
            auto* ply = new LPTPly;
            ply->m_name = CString(a->Value());
            m_currentPly = ply;
            if (enclosing == nullptr) {
                m_plies.Add(ply);
                inner = ply;
            } else {
                // The outer ply stays the enclosing one for whatever lies deeper. With C inside B
                // inside A, both B and C are added to A.m_plies.
                enclosing->m_plies.Add(ply);
            }
        }
        return inner;
    }
    if (Is(kind, "POINT")) {
        PointAttributes attributes;
        for (const TiXmlAttribute* a = element.FirstAttribute(); a != nullptr; a = a->Next()) {
            attributes.Take(*a);
        }
        // A point before any ply of this read has no ply to join and is dropped.
        std::unique_ptr<LPTProjPoint> point = attributes.Point();
        if (point != nullptr && m_currentPly != nullptr) {
            // release hands the point over to the array, while a point that is not added is freed
            // by the unique_ptr.
            m_currentPly->m_points.Add(point.release());
        }
    }
    return enclosing;
}

bool LPTPart::WriteFile(const CString& path, std::string* writtenTo) {
    m_fileDate = FormatTimestamp();
    // Kept in a local, like the two counts below, and moved to the member only after the file has
    // been written, so a failed write leaves those three members alone.
    const CString modified = FormatTimestamp();
    int highestPly = 0;
    for (const LPTPly* ply : m_plies) {
        // CountPlies includes the ply itself. Two top plies, one of them with three childless
        // children, give 4 + 1 = 5 here and 2 for topLayers.
        highestPly += ply->CountPlies();
    }
    const int topLayers = static_cast<int>(m_plies.GetSize());

    std::string text;
    feskar::AppendWithCrLf(text, "<XML>\n\t");
    std::string part = "<PART NAME=\"";
    // NAME comes from the path and not from m_name, so a part saved under a new file name takes
    // that name when it is read again.
    part += feskar::AttributeText(StringHelper::ExtractBasenameFromPath(path));
    part += "\" STATUS=\"TVX\" DBVERSION=\"";
    part += feskar::AttributeText(m_dbVersion);
    part += "\" FILEDATE=\"";
    part += feskar::AttributeText(m_fileDate);
    part += "\" INVERTNORMALS=\"\" HIGHESTPLY=\"";
    part += std::to_string(highestPly);
    part += "\" MODIFIED=\"";
    part += feskar::AttributeText(modified);
    part += "\" TopLayers=\"";
    part += std::to_string(topLayers);
    part += "\" DEFAULTLASER=\"0\" USEASSIGNEDLASERS=\"\">\n";
    feskar::AppendWithCrLf(text, part);
    // GenerateXML ends its lines with a bare newline, so each line has to pass through
    // AppendWithCrLf like the header text above.
    for (const LPTPly* ply : m_plies) {
        CStringArray lines;
        ply->GenerateXML(lines);
        for (const CString& line : lines) {
            feskar::AppendWithCrLf(text, line.GetString());
        }
    }
    feskar::AppendWithCrLf(text, "</PART></XML>\n");

    const std::optional<std::string> written =
        feskar::WriteLptFile(path, text, feskar::WriteFailures::shownInBox);
    if (!written) {
        return false;
    }
    if (writtenTo != nullptr) {
        *writtenTo = *written;
    }
    m_modified = modified;
    m_highestPly = highestPly;
    m_topLayers = topLayers;
    return true;
}
