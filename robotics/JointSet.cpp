/*
 * Copies, archives and exports a fixed-capacity list of joint values in which only the first count
 * entries are meaningful. Each loop is bounded by count, which must therefore stay within 0 to
 * kCapacity.
 */
#include "robotics/JointSet.h"

#include "platform/mfc/CArchive.h"
#include "platform/rudave/GenVec.h"

IMPLEMENT_SERIAL(JointSet, CObject, 0)

JointSet::JointSet(const JointSet& other) : CObject() {
    *this = other;
}

JointSet& JointSet::operator=(const JointSet& other) {
    name = other.name;
    count = other.count;
    // Entries past the copied count keep their old contents.
    for (int i = 0; i < count; ++i) {
        values[static_cast<std::size_t>(i)] = other.values[static_cast<std::size_t>(i)];
    }
    return *this;
}

void JointSet::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ar << BYTE{0} << name << LONG{count};
        for (int i = 0; i < count; ++i) {
            ar << values[static_cast<std::size_t>(i)];
        }
        return;
    }
    BYTE version = 0;
    LONG stored = 0;
    ar >> version >> name >> stored;
    // Checked before count is assigned, so a bad record can't drive the loop past the array; the
    // name has already been replaced by then.
    if (stored < 0 || stored > kCapacity) {
        throw CArchiveException(CArchiveException::genericException, "joint set count out of range");
    }
    count = stored;
    for (int i = 0; i < count; ++i) {
        ar >> values[static_cast<std::size_t>(i)];
    }
}

void JointSet::Get(GenVec& out) const {
    out.SetSize(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        out[static_cast<std::size_t>(i)] = values[static_cast<std::size_t>(i)];
    }
}
