#include "platform/hostlink/PacketFields.h"

namespace tvx::hostlink {

namespace {

template <class T> void plain(CArchive& ar, T& value) {
    if (ar.IsStoring()) {
        ar << value;
    } else {
        ar >> value;
    }
}

} // namespace

void SerializeField(CArchive& ar, CString& value) {
    plain(ar, value);
}

void SerializeField(CArchive& ar, BYTE& value) {
    plain(ar, value);
}

void SerializeField(CArchive& ar, WORD& value) {
    plain(ar, value);
}

void SerializeField(CArchive& ar, DWORD& value) {
    plain(ar, value);
}

void SerializeField(CArchive& ar, int& value) {
    LONG wire = value;
    plain(ar, wire);
    value = wire;
}

void SerializeField(CArchive& ar, double& value) {
    plain(ar, value);
}

void SerializeField(CArchive& ar, Vector& value) {
    value.Serialize(ar);
}

void SerializeField(CArchive& ar, Transform& value) {
    value.Serialize(ar);
}

void SerializeField(CArchive& ar, CStringArray& value) {
    if (ar.IsStoring()) {
        ar << static_cast<DWORD>(value.GetSize());
        for (const CString& text : value) {
            ar << text;
        }
        return;
    }
    DWORD count = 0;
    ar >> count;
    value.RemoveAll();
    for (DWORD i = 0; i < count; ++i) {
        CString text;
        ar >> text;
        value.Add(text);
    }
}

void SerializeVersion(CArchive& ar) {
    BYTE version = 0;
    plain(ar, version);
    if (version > 0) {
        throw CArchiveException(CArchiveException::badSchema, "record version " + std::to_string(version));
    }
}

} // namespace tvx::hostlink
