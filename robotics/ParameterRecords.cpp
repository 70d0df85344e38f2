/*
 * Archives, scales and prints the segment parameter records. Each Serialize starts from its
 * current version and, when loading, replaces it with the stored one, which for DHVector and
 * HRVector decides how the flexibility is read.
 */
#include "robotics/ParameterRecords.h"

#include "platform/mfc/CArchive.h"
#include "platform/mfc/CStringArray.h"
#include "platform/rudave/Transform.h"
#include <initializer_list>

IMPLEMENT_SERIAL(DHVector, CObject, 0)
IMPLEMENT_SERIAL(HRVector, CObject, 0)
IMPLEMENT_SERIAL(SixDOFVector, CObject, 0)

namespace {

// One list serves both directions, so its order is the archive layout and must not change.
void serializeDoubles(CArchive& ar, std::initializer_list<double*> fields) {
    for (double* field : fields) {
        if (ar.IsStoring()) {
            ar << *field;
        } else {
            ar >> *field;
        }
    }
}

void appendFormatted(CStringArray& out, std::initializer_list<double> values) {
    for (const double value : values) {
        CString text;
        text.Format("%f", value);
        out.Add(text);
    }
}

// The flexibility record of DH versions 1 and HR version 0 is its z alone.
void serializeFlexibility(CArchive& ar, BYTE version, BYTE zOnlyVersion, Vector& flexibility) {
    // For DHVector, version 2 reads the whole vector, version 1 only z, and version 0 nothing;
    // parts not read keep their values.
    if (ar.IsStoring() || version > zOnlyVersion) {
        flexibility.Serialize(ar);
    } else if (version == zOnlyVersion) {
        ar >> flexibility.z;
    }
}

} // namespace

void DHVector::Scale(const double& factor) {
    a *= factor;
    d *= factor;
    // Flexibility scales inversely to length: a factor of 2 doubles a and d and halves it. Factors
    // up to 1e-6, zero and negatives included, leave it unchanged, which avoids dividing by zero.
    if (factor > 1e-6) {
        flexibility *= 1.0 / factor;
    }
}

void DHVector::Serialize(CArchive& ar) {
    BYTE version = 2;
    if (ar.IsStoring()) {
        ar << version;
    } else {
        ar >> version;
    }
    serializeDoubles(ar, {&alpha, &a, &d, &theta});
    serializeFlexibility(ar, version, 1, flexibility);
}

void DHVector::GetAsStrings(CStringArray& out) const {
    appendFormatted(out, {alpha, a, d, theta, flexibility.z, flexibility.x, flexibility.y});
}

void HRVector::Scale(const double& factor) {
    l *= factor;
    m *= factor;
}

void HRVector::Serialize(CArchive& ar) {
    BYTE version = 1;
    if (ar.IsStoring()) {
        ar << version;
    } else {
        ar >> version;
    }
    serializeDoubles(ar, {&alpha, &beta, &l, &m, &theta});
    serializeFlexibility(ar, version, 0, flexibility);
}

void HRVector::GetAsStrings(CStringArray& out) const {
    appendFormatted(out, {alpha, beta, l, m, theta, flexibility.z, flexibility.x, flexibility.y});
}

void SixDOFVector::Serialize(CArchive& ar) {
    BYTE version = 0;
    if (ar.IsStoring()) {
        ar << version;
    } else {
        ar >> version;
    }
    translation.Serialize(ar);
    rotation.Serialize(ar);
}

void SixDOFVector::Set(const Transform& transform) {
    transform.GetTranslationRotation(translation, rotation);
}
