// The record form every packet shares: BYTE version 0 (a higher version is an archive error), then
// the fields in order. Fields are strings, BYTEs, WORDs, ints, doubles, `Vector`, `Transform` and
// string arrays (a DWORD count, then the strings).
#pragma once

#include "platform/hostlink/FieldTrace.h"
#include "platform/mfc/CArchive.h"
#include "platform/mfc/CStringArray.h"
#include "platform/rudave/Transform.h"
#include "platform/rudave/Vector.h"

#include <concepts>

namespace tvx::hostlink {

namespace detail {

template <class T> void plain(CArchive& ar, T& value) {
    if (ar.IsStoring()) {
        ar << value;
    } else {
        ar >> value;
    }
}

// Notes a field just loaded in the open trace (FieldTrace.h).
void NoteField(const CString& value);
void NoteField(BYTE value);
void NoteField(WORD value);
void NoteField(DWORD value);
void NoteField(int value);
void NoteField(double value);
void NoteField(const Vector& value);
void NoteField(const Transform& value);

template <class T> void noteLoaded(const CArchive& ar, const T& value) {
    if (ar.IsLoading() && FieldTrace::Active()) {
        NoteField(value);
    }
}

[[noreturn]] void ThrowRecordVersion(BYTE version);

} // namespace detail

// Fields are read and written inline (a packet may hold a hundred thousand records); only the
// trace's notes are out of line. Strings, BYTEs, WORDs, DWORDs and doubles go on the wire as they
// are, ints as 32 bits, `Vector` and `Transform` write themselves.
template <class T>
concept WireField = std::same_as<T, CString> || std::same_as<T, BYTE> || std::same_as<T, WORD> ||
    std::same_as<T, DWORD> || std::same_as<T, double>;
template <class T>
concept SelfSerializingField = std::same_as<T, Vector> || std::same_as<T, Transform>;

template <WireField T> void SerializeField(CArchive& ar, T& value) {
    detail::plain(ar, value);
    detail::noteLoaded(ar, value);
}
inline void SerializeField(CArchive& ar, int& value) {
    LONG wire = value; // 32 bits on the wire
    detail::plain(ar, wire);
    value = wire;
    detail::noteLoaded(ar, value);
}
template <SelfSerializingField T> void SerializeField(CArchive& ar, T& value) {
    value.Serialize(ar);
    detail::noteLoaded(ar, value);
}
// Loading reads the strings as they arrive: a count larger than the record ends in an archive error.
void SerializeField(CArchive& ar, CStringArray& value);

// Writes or checks the version byte.
inline void SerializeVersion(CArchive& ar) {
    BYTE version = 0;
    detail::plain(ar, version);
    if (version > 0) {
        detail::ThrowRecordVersion(version);
    }
}

// The fields in order, without a version byte (the entries of a list inside a record).
template <class... Fields> void SerializeRecordFields(CArchive& ar, Fields&... fields) {
    (SerializeField(ar, fields), ...);
}

template <class... Fields> void SerializeRecord(CArchive& ar, Fields&... fields) {
    SerializeVersion(ar);
    SerializeRecordFields(ar, fields...);
}

} // namespace tvx::hostlink
