/*
 * Turns loaded field values into small JSON notes for the field trace, rejects record versions
 * above 0 and carries string arrays. Each NoteField formats its value and passes it to note, which
 * wraps it under the type's name and hands it to FieldTrace. The serializing functions check for
 * an active trace first, so an untraced load skips the formatting.
 */
#include "platform/hostlink/PacketFields.h"

#include "platform/hostlink/FieldTrace.h"
#include "platform/json/JsonObject.h"
#include "platform/win32/TextConversion.h"

#include <span>

namespace tvx::hostlink {

namespace {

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

// Notes {"TYPE":json}.
void note(const char* type, const std::string& json) {
    std::string field = "{\"";
    field += type;
    field += "\":";
    field += json;
    field += '}';
    FieldTrace::Note(std::move(field));
}

} // namespace

namespace detail {

void NoteField(const CString& value) {
    note("CString", jsonText(value));
}

void NoteField(BYTE value) {
    note("BYTE", std::to_string(value));
}

void NoteField(WORD value) {
    note("WORD", std::to_string(value));
}

void NoteField(DWORD value) {
    note("DWORD", std::to_string(value));
}

void NoteField(int value) {
    note("int", std::to_string(value));
}

void NoteField(double value) {
    std::string out;
    AppendJsonExactNumber(out, value);
    note("double", out);
}

void NoteField(const Vector& value) {
    const double xyz[3] = {value.x, value.y, value.z};
    note("Vector", jsonNumbers(xyz));
}

void NoteField(const Transform& value) {
    double rows[16];
    for (int i = 0; i < 16; ++i) {
        // Row by row: entry 6 is M[1][2].
        rows[i] = value.M[i / 4][i % 4];
    }
    note("Transform", jsonNumbers(rows));
}

// Being an archive exception, it reaches handlers of CException, so the settings treat a newer
// record like a damaged one.
void ThrowRecordVersion(BYTE version) {
    throw CArchiveException(CArchiveException::badSchema, "record version " + std::to_string(version));
}

} // namespace detail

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
    // Nothing is reserved from the count, which is only the sender's claim; the array grows with
    // the strings that really arrive.
    value.RemoveAll();
    for (DWORD i = 0; i < count; ++i) {
        CString text;
        ar >> text;
        value.Add(text);
    }
    // The strings are read with >> and not SerializeField, so the trace gets one note for the
    // whole array.
    if (FieldTrace::Active()) {
        std::string out = "[";
        for (const CString& text : value) {
            // Anything beyond the opening bracket means an element is already there and a comma is
            // due.
            if (out.size() > 1) {
                out += ',';
            }
            out += jsonText(text);
        }
        note("CStringArray", out + ']');
    }
}

} // namespace tvx::hostlink
