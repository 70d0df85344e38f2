/*
 * Turns a class name and a JSON array of typed fields into a packet by way of bytes: packetOf
 * stores the fields in a memory file, then lets the class's own Serialize load them. writeField
 * chooses the archive write by the type name and calls packetOf again for the entries of an
 * "objects" field, so inner packets are complete before the outer record refers to them. Failures
 * travel up as exceptions, and PacketFromFields turns them into a null result with a message.
 */
#include "sim/orvalishost/PacketFromFields.h"

#include "platform/hostlink/LoadLedger.h"
#include "platform/mfc/CArchive.h"
#include "platform/mfc/CFile.h"
#include "platform/rudave/Transform.h"
#include "platform/rudave/Vector.h"

#include <nlohmann/json.hpp>

#include <limits>
#include <memory>
#include <stdexcept>
#include <vector>

namespace tvx::sim {

namespace {

std::unique_ptr<CObject> packetOf(const std::string& className, const nlohmann::json& fields);

// The objects a record refers to. They live as long as the archive that writes the record: the
// archive knows an object written before by its address, so an object freed early could be
// replaced at that address by the next one, which would then be written as a reference to the first.
using WrittenObjects = std::vector<std::unique_ptr<CObject>>;

// Range check for the integer fields: for BYTE, 255 passes while 256 and -1 throw, where a bare
// cast would have stored 0 and 255.
template <class T> T checked(const nlohmann::json& value) {
    const auto wide = value.get<long long>();
    // The conversion above accepts a fraction and cuts it, 2.5 to 2, so the JSON type is tested as
    // well; 2.0 is refused too.
    if (!value.is_number_integer() || wide < std::numeric_limits<T>::min() ||
        wide > static_cast<long long>(std::numeric_limits<T>::max())) {
        throw std::runtime_error("a number out of its field's range: " + value.dump());
    }
    return static_cast<T>(wide);
}

// A number, or the texts "nan", "inf" and "-inf" that the trace writes for the others.
double numberOf(const nlohmann::json& value) {
    if (value.is_string()) {
        const std::string text = value.get<std::string>();
        if (text == "nan" || text == "inf" || text == "-inf") {
            return std::stod(text);
        }
    }
    // Any other string also ends here, and get<double> throws on it.
    return value.get<double>();
}

double numberAt(const nlohmann::json& values, std::size_t i) {
    return numberOf(values.at(i));
}

void writeBytes(CArchive& ar, const std::string& hex) {
    if (hex.size() % 2 != 0) {
        throw std::runtime_error("an odd number of hex digits");
    }
    std::vector<unsigned char> bytes;
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        std::size_t used = 0;
        const std::string pair = hex.substr(i, 2);
        bytes.push_back(static_cast<unsigned char>(std::stoul(pair, &used, 16)));
        // stoul stops at the first character that is no hex digit: "1g" gives 1 with one character
        // used and is refused here, while "g1" already throws inside stoul.
        if (used != 2) {
            throw std::runtime_error("not a hex byte: " + pair);
        }
    }
    ar.Write(bytes.data(), static_cast<UINT>(bytes.size()));
}

// Writes one {"TYPE":value} field; the objects it writes are kept in `written`.
void writeField(CArchive& ar, const nlohmann::json& field, WrittenObjects& written) {
    if (!field.is_object() || field.size() != 1) {
        throw std::runtime_error("a field is one {\"TYPE\":value}: " + field.dump());
    }
    const std::string& type = field.begin().key();
    const nlohmann::json& value = field.begin().value();
    if (type == "CString") {
        ar << CString(value.get<std::string>());
    } else if (type == "BYTE") {
        ar << checked<BYTE>(value);
    } else if (type == "WORD") {
        ar << checked<WORD>(value);
    } else if (type == "DWORD") {
        ar << checked<DWORD>(value);
    } else if (type == "int") {
        ar << static_cast<LONG>(checked<int>(value));
    } else if (type == "double") {
        ar << numberOf(value);
    } else if (type == "Vector" && value.size() == 3) {
        // An object with three members passes the size test too, but at(i) inside numberAt throws
        // for anything except an array.
        Vector(numberAt(value, 0), numberAt(value, 1), numberAt(value, 2)).Serialize(ar);
    } else if (type == "Transform" && value.size() == 16) {
        Transform transform;
        for (std::size_t i = 0; i < 16; ++i) {
            // The sixteen numbers run row by row: number 6 goes to M[1][2].
            transform.M[i / 4][i % 4] = numberAt(value, i);
        }
        transform.Serialize(ar);
    } else if (type == "CStringArray" && value.is_array()) {
        ar << static_cast<DWORD>(value.size());
        for (const nlohmann::json& text : value) {
            ar << CString(text.get<std::string>());
        }
    } else if (type == "objects" && value.is_array()) {
        ar.WriteCount(value.size());
        for (const nlohmann::json& entry : value) {
            // The object is owned by the list before the archive sees its address, and its own
            // nested objects went through a separate archive and list inside packetOf.
            written.push_back(packetOf(entry.at("class").get<std::string>(), entry.at("fields")));
            ar.WriteObject(written.back().get());
        }
    } else if (type == "bytes") {
        writeBytes(ar, value.get<std::string>());
    } else {
        throw std::runtime_error("not a field: " + field.dump());
    }
}

std::unique_ptr<CObject> packetOf(const std::string& className, const nlohmann::json& fields) {
    const CRuntimeClass* const cls = CRuntimeClass::FromName(className);
    // A class can be registered by name and still have no factory; both cases are refused before
    // anything is written.
    if (cls == nullptr || cls->m_pfnCreateObject == nullptr) {
        throw std::runtime_error("no packet class " + className);
    }
    if (!fields.is_array()) {
        throw std::runtime_error("the fields are an array");
    }
    CMemFile record;
    {
        // Declared before the archive, so it is destroyed after it, also when writeField throws.
        WrittenObjects written;
        CArchive ar(&record, CArchive::store);
        // This byte leads the record although the JSON does not list it; the class's Serialize has
        // to read it first.
        ar << BYTE{0};
        for (const nlohmann::json& field : fields) {
            writeField(ar, field, written);
        }
        // Closing flushes what the archive still buffers, so it must come before the bytes are
        // detached from the file.
        ar.Close();
    }
    std::unique_ptr<CObject> packet(cls->CreateObject());
    CMemFile file(record.Detach());
    const hostlink::LoadLedger ledger;
    CArchive ar(&file, CArchive::load);
    packet->Serialize(ar);
    // Serialize stops once it has read what it needs, so surplus fields would otherwise be dropped
    // without notice.
    if (!ar.AtEnd()) {
        throw std::runtime_error("fields left over after the " + className + " record");
    }
    return packet;
}

} // namespace

std::unique_ptr<CObject> PacketFromFields(const std::string& className, const std::string& json,
                                          std::string& error) {
    try {
        return packetOf(className, nlohmann::json::parse(json));
    } catch (const std::exception& e) {
        error = e.what();
        return nullptr;
    }
}

} // namespace tvx::sim
