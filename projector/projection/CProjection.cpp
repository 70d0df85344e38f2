/*
 * Builds and owns a linked list of line and ellipse primitives. Rectangles, characters and text
 * are broken down into lines, circles go through AddEllipse, and both kinds of primitive enter the
 * list through Append, which keeps the head, tail and count in step. A primitive is checked for
 * its separately allocated points before it is linked, so those in the list have them. Insertion
 * order matters beyond drawing order, because AddEllipse picks its direction from the end of the
 * primitive added before it.
 */
#include "projector/projection/CProjection.h"

#include "projector/projection/CProjectionEllipse.h"
#include "projector/projection/CProjectionLine.h"
#include "projector/projection/StrokeFont.h"

#include <cmath>
#include <new>

namespace Quorix::Device::Projector {

namespace {

using Geometry::CRotation3D;
using Geometry::CVector3D;

constexpr double kFullTurn = 6.283185307179586;

CVector3D Difference(const CVector3D& a, const CVector3D& b) {
    return a + -b;
}

CRotation3D RotationOrIdentity(const CRotation3D* rotation) {
    return rotation != nullptr ? *rotation : CRotation3D();
}

// How far, in character heights, the text position steps back after character c: narrow glyphs
// take less than the full advance of 0.8.
double StepBackAfter(char c) {
    switch (c) {
    case '1':
    case 'i':
    case 'I':
        return 0.5;
    case 'J':
    case 'j':
        return 0.25;
    default:
        return 0.0;
    }
}

} // namespace

CProjection::~CProjection() {
    Clear();
}

// Takes ownership of the primitive, which must have no successor: it becomes the tail, and walks
// of the list stop at a null Next.
void CProjection::Append(CProjectionPoint* primitive) {
    if (m_last == nullptr) {
        m_first = primitive;
    } else {
        m_last->SetNext(primitive);
    }
    m_last = primitive;
    ++m_count;
}

void CProjection::DestroyNext(CProjectionPoint& primitive) {
    CProjectionPoint* next = primitive.Next();
    if (next == nullptr) {
        return;
    }
    primitive.SetNext(next->Next());
    // When the tail itself is removed, its predecessor takes over. Otherwise the next Append would
    // write through a deleted primitive.
    if (m_last == next) {
        m_last = &primitive;
    }
    --m_count;
    delete next;
}

BOOL CProjection::AddLine(const CVector3D& start, const CVector3D& end, unsigned colour) {
    if (start == end) {
        return FALSE;
    }
    auto* line = new (std::nothrow) CProjectionLine(start, end, colour);
    // The object and its points are allocated separately, so the object can exist without points.
    // Such a line is deleted here rather than linked; deleting null does nothing.
    if (line == nullptr || line->Points() == nullptr) {
        delete line;
        return FALSE;
    }
    Append(line);
    return TRUE;
}

BOOL CProjection::AddLine(double x1, double y1, double z1, double x2, double y2, double z2, unsigned colour) {
    return AddLine(CVector3D(x1, y1, z1), CVector3D(x2, y2, z2), colour);
}

BOOL CProjection::AddEllipse(double x, double y, double z, double radiusA, double radiusB, double startAngle,
                             double sweepAngle, unsigned colour, const CRotation3D* rotation) {
    // Only a radius of exactly 0 is refused, so negative radii pass. A sweep equal to kFullTurn in
    // either direction is still accepted.
    if (radiusA == 0.0 || radiusB == 0.0 || std::fabs(sweepAngle) > kFullTurn) {
        return FALSE;
    }
    CVector3D reference;
    if (m_last != nullptr) {
        m_last->GetEnd(reference);
    }
    auto* ellipse = new (std::nothrow) CProjectionEllipse(CVector3D(x, y, z), radiusA, radiusB, startAngle,
                                                          sweepAngle, colour, RotationOrIdentity(rotation));
    if (ellipse == nullptr || ellipse->Points() == nullptr) {
        delete ellipse;
        return FALSE;
    }
    CVector3D start;
    CVector3D end;
    ellipse->GetStart(start);
    ellipse->GetEnd(end);
    // Keeps the jump from the previous primitive short. In an empty projection, a circle of radius
    // 1 about (2, 0, 0) with start 0 and sweep pi starts at (3, 0, 0) and ends at (1, 0, 0); 3 >
    // 1, so it becomes start pi, sweep -pi. With sweep 0 both distances are equal and the
    // direction stays.
    if (Difference(start, reference).Length() > Difference(end, reference).Length()) {
        ellipse->Reverse();
    }
    Append(ellipse);
    return TRUE;
}

BOOL CProjection::AddCircle(double x, double y, double z, double radius, double startAngle, double sweepAngle,
                            unsigned colour, const CRotation3D* rotation) {
    return AddEllipse(x, y, z, radius, radius, startAngle, sweepAngle, colour, rotation);
}

BOOL CProjection::AddRectangle(double x, double y, double z, double width, double height, unsigned colour,
                               const CRotation3D* rotation) {
    // Written as a negated test so that a NaN width or height is refused too.
    if (!(width > 0.0 && height > 0.0)) {
        return FALSE;
    }
    const CRotation3D r = RotationOrIdentity(rotation);
    const CVector3D c(x, y, z);
    const CVector3D u = r * CVector3D(width / 2, 0.0, 0.0);
    const CVector3D v = r * CVector3D(0.0, height / 2, 0.0);
    // Corners go round the outline, so each side starts where the last one ended and the modulo
    // closes the loop. Unrotated about the origin, width 4 and height 2 give (-2, -1), (2, -1),
    // (2, 1), (-2, 1).
    const CVector3D corners[] = {c + -u + -v, c + u + -v, c + u + v, c + -u + v};
    for (int side = 0; side < 4; ++side) {
        if (!AddLine(corners[side], corners[(side + 1) % 4], colour)) {
            return FALSE;
        }
    }
    return TRUE;
}

BOOL CProjection::AddCharacter(char c, double x, double y, double z, double height, unsigned colour,
                               const CRotation3D* rotation) {
    const CRotation3D r = RotationOrIdentity(rotation);
    const CVector3D base(x, y, z);
    // Glyph coordinates are in eighths of the character height: at height 16 a stroke coordinate
    // of 3 lies 6 units from the centre.
    const double eighth = height / 8;
    for (const Stroke& stroke : GlyphStrokes(c)) {
        const CVector3D from = base + r * CVector3D(eighth * stroke.from.x, eighth * stroke.from.y, 0.0);
        const CVector3D to = base + r * CVector3D(eighth * stroke.to.x, eighth * stroke.to.y, 0.0);
        // A refused stroke ends the character but keeps its earlier strokes, and the result is
        // still TRUE, so AddText advances as usual. At height 0 each stroke has equal ends and is
        // refused.
        if (!AddLine(from, to, colour)) {
            break;
        }
    }
    return TRUE;
}

BOOL CProjection::AddText(const char* text, double x, double y, double z, double height, unsigned colour,
                          const CRotation3D* rotation, double* width) {
    if (text == nullptr || *text == '\0' || height < 0.0) {
        return FALSE;
    }
    const CRotation3D r = RotationOrIdentity(rotation);
    // The baseline turns with the glyphs: positions advance along the rotated x axis, and the same
    // rotation is passed to each character.
    const CVector3D direction = r * CVector3D(1.0, 0.0, 0.0);
    CVector3D position(x, y, z);
    double advanced = 0.0;
    for (const char* c = text; *c != '\0'; ++c) {
        if (AddCharacter(*c, position.x, position.y, position.z, height, colour, &r)) {
            position = position + direction * (0.8 * height);
            advanced += 0.8 * height;
        }
        // The step back comes after the narrow glyph, pulling the following one closer. At height
        // 10, "1A" advances 8 - 5 + 8 = 11, the last character's advance included.
        const double back = StepBackAfter(*c);
        if (back != 0.0) {
            position = position + direction * (-back * height);
            advanced -= back * height;
        }
    }
    if (width != nullptr) {
        *width = advanced;
    }
    return TRUE;
}

void CProjection::Clear() {
    while (m_first != nullptr) {
        // The successor has to be read before the delete, since the link is stored in the
        // primitive itself.
        CProjectionPoint* next = m_first->Next();
        delete m_first;
        m_first = next;
    }
    m_last = nullptr;
    m_count = 0;
}

// Requires a projection created with new; the pointer is dangling once this returns.
void CProjection::Release() {
    delete this;
}

} // namespace Quorix::Device::Projector
