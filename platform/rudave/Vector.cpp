#include "platform/rudave/Vector.h"

#include "platform/mfc/CArchive.h"
#include "platform/mfc/CStringArray.h"

#include <cmath>

double Vector::Length() const {
    return std::sqrt(Dot(*this));
}

void Vector::Normalize() {
    const double length = Length();
    if (length > 0.0) {
        *this *= 1.0 / length;
    }
}

void Vector::GetAsStrings(CStringArray& out, bool) const {
    for (const double value : {x, y, z}) {
        CString text;
        text.Format("%f", value);
        out.Add(text);
    }
}

void Vector::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ar << x << y << z;
    } else {
        ar >> x >> y >> z;
    }
}
