/*
 * Holds a joint's encoder settings, archives them, and answers queries about them. Whether the
 * joint is variable, meaning it has both a component and an encoder, governs access to the encoder
 * value and the limit check. A coupled encoder is reached through the parent segment, so coupling
 * has an effect only once SetParent has been called.
 */
#include "robotics/JointVariable.h"

#include "platform/mfc/CArchive.h"
#include "platform/mfc/CStringArray.h"
#include "robotics/Segment.h"

#include <array>

IMPLEMENT_SERIAL(JointVariable, CObject, 0)

namespace {

constexpr BYTE kVersion = 3;

} // namespace

bool IsAngularComponent(int component) {
    switch (component) {
    case kComponentRx:
    case kComponentRy:
    case kComponentRz:
    case kComponentDHAlpha:
    case kComponentDHTheta:
    case kComponentHRAlpha:
    case kComponentHRBeta:
    case kComponentHRTheta:
        return true;
    default:
        return false;
    }
}

JointVariable::JointVariable(const JointVariable& other) : CObject() {
    *this = other;
}

// The target keeps its own parent, so assigning settings from another joint doesn't detach it from
// its segment.
JointVariable& JointVariable::operator=(const JointVariable& other) {
    component = other.component;
    hasEncoder = other.hasEncoder;
    encoderValue = other.encoderValue;
    offset = other.offset;
    encoderMinus = other.encoderMinus;
    usingAnotherEncoder = other.usingAnotherEncoder;
    anotherEncoderIndex = other.anotherEncoderIndex;
    anotherEncoderMinus = other.anotherEncoderMinus;
    reservedValue = other.reservedValue;
    lowerLimit = other.lowerLimit;
    upperLimit = other.upperLimit;
    return *this;
}

// Fields added later sit at the end of the record, each group behind its version test, so the
// reading order must match the writing order exactly.
void JointVariable::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ar << kVersion << LONG{component} << encoderValue << offset << LONG{encoderMinus}
           << LONG{usingAnotherEncoder} << LONG{anotherEncoderIndex} << LONG{anotherEncoderMinus}
           << LONG{hasEncoder} << lowerLimit << upperLimit << reservedValue;
        return;
    }
    BYTE version = 0;
    ar >> version;
    ar >> component >> encoderValue >> offset >> encoderMinus >> usingAnotherEncoder >> anotherEncoderIndex >>
        anotherEncoderMinus;
    // An older record leaves the missing fields as they were; in a new object that means an
    // encoder present and limits of -180 to 180.
    if (version >= 1) {
        ar >> hasEncoder;
    }
    if (version >= 2) {
        ar >> lowerLimit >> upperLimit;
    }
    if (version >= 3) {
        ar >> reservedValue;
    }
}

void JointVariable::SetComponentToTheta() {
    component = kComponentDHTheta;
    hasEncoder = 1;
}

void JointVariable::SetComponentToD() {
    component = kComponentDHD;
    hasEncoder = 1;
}

bool JointVariable::IsComponentAngular() const {
    return IsAngularComponent(component);
}

bool JointVariable::IsEncoderValueWithinLimits(const double& value) const {
    // A joint that isn't variable passes for any value; otherwise both limits are inclusive.
    return !IsVariable() || (value >= lowerLimit && value <= upperLimit);
}

bool JointVariable::SetEncoderValue(const double& value) {
    // The stored value stays unchanged on refusal, and the caller learns of it only from the
    // result.
    if (!IsVariable()) {
        return false;
    }
    encoderValue = value;
    return true;
}

bool JointVariable::GetEncoderValue(double& value) const {
    if (!IsVariable()) {
        return false;
    }
    value = encoderValue;
    return true;
}

bool JointVariable::GetAnotherEncoderValue(int relativeIndex, double& value) const {
    return parent != nullptr && parent->GetEncoderValue(relativeIndex, value);
}

double JointVariable::WithCoupledEncoder(double v) const {
    double coupled = 0.0;
    // With no parent, or when the segment can't supply a value, v is returned unchanged.
    // Otherwise, v = 30 and a coupled value of 10 give 20 with the minus flag set and 40 without
    // it.
    if (!GetAnotherEncoderValue(anotherEncoderIndex, coupled)) {
        return v;
    }
    return anotherEncoderMinus != 0 ? v - coupled : v + coupled;
}

CString JointVariable::GetComponentString() const {
    // Indexed by component code, so the order must follow JointComponent. Some texts repeat: 7 and
    // 11 both give Alpha, 10 and 15 both give THETA. A code outside 0 to 15 gives an empty string.
    static constexpr std::array<const char*, 16> kTexts = {"NONE", "X",     "Y", "Z",    "Rx",    "Ry",
                                                           "Rz",   "Alpha", "A", "D",    "THETA", "Alpha",
                                                           "Beta", "L",     "M", "THETA"};
    return component >= 0 && component < static_cast<int>(kTexts.size())
               ? CString(kTexts[static_cast<std::size_t>(component)])
               : CString();
}

// Adds three columns, or five when another encoder is coupled, so the caller can't assume a fixed
// row width.
void JointVariable::GetReport(CStringArray& columns) const {
    CString text;
    text.Format("J: %s", GetComponentString().GetString());
    columns.Add(text);
    text.Format("%f", offset);
    columns.Add(text);
    columns.Add(IsVariable() ? (IsEncoderMinus() ? "MINUS" : "PLUS") : "NO ENCODER");
    if (usingAnotherEncoder != 0) {
        text.Format("INDEX( %d )", anotherEncoderIndex);
        columns.Add(text);
        columns.Add(anotherEncoderMinus != 0 ? "MINUS" : "PLUS");
    }
}
