#include "platform/hostlink/PacketFields.h"

#include "platform/hostlink/FieldTrace.h"
#include "platform/json/JsonObject.h"
#include "platform/win32/TextConversion.h"

#include <span>

namespace tvx::hostlink {

namespace {

template <class T> void plain(CArchive& ar, T& value) {
    if (ar.IsStoring()) {
        ar << value;
    } else {
        ar >> value;
    }
}

std::string jsonText(const CString& text) {
    std::string out;
    AppendJsonText(out, Utf8ToUtf16(text.GetString()));
    return out;
}

std::string jsonNumbers(std::span<const double> values) {
    std::string out = "[";
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i > 0) {
            out += ',';
        }
        AppendJsonExactNumber(out, values[i]);
    }
    return out + ']';
}

// Notes a field just loaded as {"TYPE":value} while a trace is open; `value` writes its JSON.
template <class Write> void trace(const CArchive& ar, const char* type, Write value) {
    if (ar.IsLoading() && FieldTrace::Active()) {
        std::string field = "{\"";
        field += type;
        field += "\":";
        field += value();
        field += '}';
        FieldTrace::Note(std::move(field));
    }
}

template <class T> void plainInteger(CArchive& ar, T& value, const char* type) {
    plain(ar, value);
    trace(ar, type, [&] { return std::to_string(value); });
}

} // namespace

void SerializeField(CArchive& ar, CString& value) {
    plain(ar, value);
    trace(ar, "CString", [&] { return jsonText(value); });
}

void SerializeField(CArchive& ar, BYTE& value) {
    plainInteger(ar, value, "BYTE");
}

void SerializeField(CArchive& ar, WORD& value) {
    plainInteger(ar, value, "WORD");
}

void SerializeField(CArchive& ar, DWORD& value) {
    plainInteger(ar, value, "DWORD");
}

void SerializeField(CArchive& ar, int& value) {
    LONG wire = value;
    plain(ar, wire);
    value = wire;
    trace(ar, "int", [&] { return std::to_string(value); });
}

void SerializeField(CArchive& ar, double& value) {
    plain(ar, value);
    trace(ar, "double", [&] {
        std::string out;
        AppendJsonExactNumber(out, value);
        return out;
    });
}

void SerializeField(CArchive& ar, Vector& value) {
    value.Serialize(ar);
    trace(ar, "Vector", [&] {
        const double xyz[3] = {value.x, value.y, value.z};
        return jsonNumbers(xyz);
    });
}

void SerializeField(CArchive& ar, Transform& value) {
    value.Serialize(ar);
    trace(ar, "Transform", [&] {
        double rows[16];
        for (int i = 0; i < 16; ++i) {
            rows[i] = value.M[i / 4][i % 4];
        }
        return jsonNumbers(rows);
    });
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
    trace(ar, "CStringArray", [&] {
        std::string out = "[";
        for (const CString& text : value) {
            if (out.size() > 1) {
                out += ',';
            }
            out += jsonText(text);
        }
        return out + ']';
    });
}

void SerializeVersion(CArchive& ar) {
    BYTE version = 0;
    plain(ar, version);
    if (version > 0) {
        throw CArchiveException(CArchiveException::badSchema, "record version " + std::to_string(version));
    }
}

} // namespace tvx::hostlink
