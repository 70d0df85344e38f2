// The record form every packet shares: BYTE version 0 (a higher version is an archive error), then
// the fields in order. Fields are strings, BYTEs, WORDs, ints, doubles, `Vector`, `Transform` and
// string arrays (a DWORD count, then the strings).
#pragma once

#include "platform/mfc/CArchive.h"
#include "platform/mfc/CStringArray.h"
#include "platform/rudave/Transform.h"
#include "platform/rudave/Vector.h"

namespace tvx::hostlink {

void SerializeField(CArchive& ar, CString& value);
void SerializeField(CArchive& ar, BYTE& value);
void SerializeField(CArchive& ar, WORD& value);
void SerializeField(CArchive& ar, DWORD& value);
void SerializeField(CArchive& ar, int& value);
void SerializeField(CArchive& ar, double& value);
void SerializeField(CArchive& ar, Vector& value);
void SerializeField(CArchive& ar, Transform& value);
// Loading reads the strings as they arrive: a count larger than the record ends in an archive error.
void SerializeField(CArchive& ar, CStringArray& value);

// Writes or checks the version byte.
void SerializeVersion(CArchive& ar);

// The fields in order, without a version byte (the entries of a list inside a record).
template <class... Fields> void SerializeRecordFields(CArchive& ar, Fields&... fields) {
    (SerializeField(ar, fields), ...);
}

template <class... Fields> void SerializeRecord(CArchive& ar, Fields&... fields) {
    SerializeVersion(ar);
    SerializeRecordFields(ar, fields...);
}

} // namespace tvx::hostlink
