/*
 * Converts scenarios between JSON and the Scenario structures. Reading goes from the parsed root
 * down through adapters and gateways to parameters, baud entries and failure lists; a level checks
 * its keys first, then copies the members it finds and leaves the structure's defaults for absent
 * ones. Small typed accessors check kind and range, and a fault throws JsonInputError with the
 * line of the value concerned. Writing goes the same way down and puts out forms that the reader
 * accepts.
 */
#include "sim/gateway/ScenarioFile.h"

#include "platform/json/JsonObject.h"
#include "platform/text/HexText.h"
#include "platform/win32/TextConversion.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <initializer_list>

namespace Sim::Gateway {
namespace {

constexpr std::size_t kNameCharacters = 256;
constexpr std::size_t kBaudEntrySize = 24;
// The rate text takes bytes 0 to 9 of an entry, and the three one-byte fields follow at 10, 11 and
// 12.
constexpr std::size_t kBaudRateTextSize = 10;

[[noreturn]] void fail(const JsonValue& value, const std::string& fault) {
    throw JsonInputError(value.line, fault);
}

// The readers look members up by name, so without this check a misspelt optional key would go
// unnoticed and its default would stay in force. The line reported is that of the member's value,
// since a member has no line of its own.
void onlyKeys(const JsonValue& object, std::initializer_list<std::string_view> keys) {
    for (const auto& [key, value] : object.members) {
        bool known = false;
        for (const std::string_view allowed : keys) {
            known = known || key == allowed;
        }
        if (!known) {
            fail(value, "unknown key \"" + key + "\"");
        }
    }
}

// Hands back the same value, so that a check and an access fit in one expression, as in
// array(value).items. The reference lasts as long as the value passed in.
const JsonValue& ofKind(const JsonValue& value, JsonValue::Kind kind, const char* what) {
    if (value.kind != kind) {
        fail(value, std::string("expected ") + what);
    }
    return value;
}

const JsonValue& object(const JsonValue& value) {
    return ofKind(value, JsonValue::Kind::Object, "an object");
}

const JsonValue& array(const JsonValue& value) {
    return ofKind(value, JsonValue::Kind::Array, "an array");
}

const std::string& text(const JsonValue& value) {
    return ofKind(value, JsonValue::Kind::Text, "a text").text;
}

std::optional<std::uint64_t> parseUnsigned(std::string_view digits, int base) {
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value, base);
    // from_chars stops at the first character that is no digit and still reports success, so the
    // end is compared too: "12x" fails. A sign is not accepted, and a number beyond 64 bits comes
    // back as an error.
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size()) {
        return std::nullopt;
    }
    return value;
}

// A number, or a text of "0x" and hex digits, up to max.
std::uint64_t unsignedOf(const JsonValue& value, std::uint64_t max) {
    std::optional<std::uint64_t> parsed;
    // A JSON number still has its written form here, so "-1", "2.0" and "1e3" fail as not being
    // plain digits. A bare "0x" fails too, because nothing is left after the prefix.
    if (value.kind == JsonValue::Kind::Number) {
        parsed = parseUnsigned(value.text, 10);
    } else if (value.kind == JsonValue::Kind::Text && value.text.starts_with("0x")) {
        parsed = parseUnsigned(std::string_view(value.text).substr(2), 16);
    }
    if (!parsed || *parsed > max) {
        fail(value, "expected a whole number of 0.." + std::to_string(max));
    }
    return *parsed;
}

DWORD dwordOf(const JsonValue& value) {
    // The limit passed here is what makes the narrowing cast lossless.
    return static_cast<DWORD>(unsignedOf(value, 0xFFFFFFFFu));
}

BYTE byteOf(const JsonValue& value) {
    return static_cast<BYTE>(unsignedOf(value, 0xFF));
}

bool booleanOf(const JsonValue& value) {
    return ofKind(value, JsonValue::Kind::Boolean, "true or false").boolean;
}

std::u16string nameOf(const JsonValue& value) {
    std::u16string name = tvx::Utf8ToUtf16(text(value));
    // The length is counted in UTF-16 units after the conversion, so a character that needs a
    // surrogate pair counts twice.
    if (name.size() > kNameCharacters) {
        fail(value, "a name longer than 256 characters");
    }
    return name;
}

std::vector<BYTE> hexOf(const JsonValue& value) {
    const std::string& digits = text(value);
    // With an even count, the loop below finds two digits at each step. An empty text is accepted
    // and gives no bytes.
    if (digits.size() % 2 != 0) {
        fail(value, "hex with an odd count of digits");
    }
    std::vector<BYTE> bytes;
    for (std::size_t i = 0; i < digits.size(); i += 2) {
        const auto byte = parseUnsigned(std::string_view(digits).substr(i, 2), 16);
        if (!byte) {
            fail(value, "hex with a non-hex digit");
        }
        bytes.push_back(static_cast<BYTE>(*byte));
    }
    return bytes;
}

// Puts the most significant byte first: 0xC0A80064 becomes C0 A8 00 64.
std::vector<BYTE> bigEndian(DWORD value) {
    return {static_cast<BYTE>(value >> 24), static_cast<BYTE>(value >> 16), static_cast<BYTE>(value >> 8),
            static_cast<BYTE>(value)};
}

std::vector<BYTE> macOf(const JsonValue& value) {
    const std::string& mac = text(value);
    std::vector<BYTE> bytes;
    // A pair of digits and its colon take three characters, so the pairs start at 0, 3, 6 and so
    // on, and the colon is looked for two places after the start of a pair. The last pair has none
    // behind it.
    for (std::size_t i = 0; i < mac.size(); i += 3) {
        const auto byte = parseUnsigned(std::string_view(mac).substr(i, 2), 16);
        if (!byte || (i + 2 < mac.size() && mac[i + 2] != ':')) {
            fail(value, "expected a MAC address as 00:11:22:33:44:55");
        }
        bytes.push_back(static_cast<BYTE>(*byte));
    }
    // Five or seven well-formed pairs get through the loop, so the count needs its own check.
    if (bytes.size() != 6) {
        fail(value, "expected a MAC address as 00:11:22:33:44:55");
    }
    return bytes;
}

// "2.13b": major, minor and the revision letter.
std::vector<BYTE> firmwareOf(const JsonValue& value) {
    const std::string& version = text(value);
    const std::size_t point = version.find('.');
    // At least one digit and the letter must follow the point. This also keeps the length computed
    // for the minor number from wrapping below zero.
    if (point == std::string::npos || version.size() < point + 3) {
        fail(value, "expected a firmware version as 2.13b");
    }
    const auto major = parseUnsigned(std::string_view(version).substr(0, point), 10);
    // In "2.13b" the point is at 1 and the size is 5, so the minor number has 5 - 1 - 2 = 2
    // characters from position 2: "13".
    const auto minor =
        parseUnsigned(std::string_view(version).substr(point + 1, version.size() - point - 2), 10);
    const char letter = version.back();
    if (!major || !minor || *major > 255 || *minor > 255 || letter < 'a' || letter > 'z') {
        fail(value, "expected a firmware version as 2.13b");
    }
    return {static_cast<BYTE>(*major), static_cast<BYTE>(*minor), static_cast<BYTE>(letter)};
}

// The single key names the notation, and what is stored is bytes plus the text flag. The notation
// itself is not kept, so an address and a number with equal bytes give equal parameters.
StoredParameter parameterOf(const JsonValue& value) {
    object(value);
    if (value.members.size() != 1) {
        fail(value, "a parameter takes exactly one of byte, number, ip, text, mac, firmware, hex");
    }
    const auto& [kind, content] = value.members.front();
    if (kind == "byte") {
        return {{byteOf(content)}, false};
    }
    if (kind == "number") {
        // A number takes four bytes however small it is; 5 is stored as 00 00 00 05, whereas the
        // byte notation stores a single 05.
        return {bigEndian(dwordOf(content)), false};
    }
    if (kind == "ip") {
        const auto address = ParseDottedAddress(text(content));
        if (!address) {
            fail(content, "expected an address as 192.168.0.100");
        }
        return {bigEndian(*address), false};
    }
    if (kind == "text") {
        // The device side holds texts in code page 1252, so the UTF-8 of the file goes through
        // UTF-16 first. No terminator is stored; the flag set here marks the bytes as text for the
        // reading side.
        const std::string bytes = tvx::Utf16ToCp1252(tvx::Utf8ToUtf16(text(content)));
        return {std::vector<BYTE>(bytes.begin(), bytes.end()), true};
    }
    if (kind == "mac") {
        return {macOf(content), false};
    }
    if (kind == "firmware") {
        return {firmwareOf(content), false};
    }
    if (kind == "hex") {
        return {hexOf(content), false};
    }
    fail(value, "unknown kind of value \"" + kind + "\"");
}

std::vector<BYTE> baudEntryOf(const JsonValue& value) {
    object(value);
    if (const JsonValue* hex = value.Find("hex")) {
        // The hex form gives the entry's bytes directly and cannot be mixed with the named fields.
        onlyKeys(value, {"hex"});
        return hexOf(*hex);
    }
    onlyKeys(value, {"rate", "code", "first", "second"});
    const JsonValue* rate = value.Find("rate");
    // The null test comes first because text() needs a value. That call also proves the kind,
    // which lets the copy below use rate->text directly.
    if (rate == nullptr || text(*rate).size() > kBaudRateTextSize) {
        fail(value, "a baud entry needs a rate text of at most 10 characters");
    }
    // Starting from zeros pads a short rate and gives absent fields the value 0. "9600" fills
    // bytes 0 to 3 and leaves 4 to 9 zero; a rate of ten characters fills its field with no zero
    // behind it.
    std::vector<BYTE> entry(kBaudEntrySize, 0);
    std::copy(rate->text.begin(), rate->text.end(), entry.begin());
    const char* keys[] = {"code", "first", "second"};
    for (std::size_t i = 0; i < 3; ++i) {
        if (const JsonValue* field = value.Find(keys[i])) {
            entry[kBaudRateTextSize + i] = byteOf(*field);
        }
    }
    return entry;
}

// A number listed twice counts once. The items are limited to 32 bits whatever the set's element
// type is.
template <typename Number> std::set<Number> setOf(const JsonValue& value) {
    std::set<Number> numbers;
    for (const JsonValue& item : array(value).items) {
        numbers.insert(static_cast<Number>(dwordOf(item)));
    }
    return numbers;
}

Failures failuresOf(const JsonValue& value) {
    onlyKeys(object(value), {"read", "write", "command", "call"});
    Failures failures;
    // The pointers lead into the local result, so the loop fills its sets in place. The call
    // positions are handled separately because their set has another element type.
    std::pair<const char*, std::set<DWORD>*> lists[] = {
        {"read", &failures.reads}, {"write", &failures.writes}, {"command", &failures.commands}};
    for (const auto& [key, list] : lists) {
        if (const JsonValue* ids = value.Find(key)) {
            *list = setOf<DWORD>(*ids);
        }
    }
    if (const JsonValue* calls = value.Find("call")) {
        failures.calls = setOf<std::size_t>(*calls);
    }
    return failures;
}

// For members without a usable default. The fault names the line of the enclosing object, as the
// missing member has none.
const JsonValue& required(const JsonValue& value, const char* key) {
    const JsonValue* member = value.Find(key);
    if (member == nullptr) {
        fail(value, std::string("missing \"") + key + "\"");
    }
    return *member;
}

GatewaySpec gatewayOf(const JsonValue& value) {
    onlyKeys(object(value), {"address", "name", "parameters", "baudTable", "fail", "ports"});
    GatewaySpec gateway;
    const std::uint64_t address = unsignedOf(required(value, "address"), UINT64_MAX);
    // The cast keeps the lower 32 bits and the shift brings down the upper ones: 0x100000002 gives
    // low 2 and high 1.
    gateway.addressLow = static_cast<DWORD>(address);
    gateway.addressHigh = static_cast<DWORD>(address >> 32);
    if (const JsonValue* name = value.Find("name")) {
        gateway.name = nameOf(*name);
    }
    if (const JsonValue* parameters = value.Find("parameters")) {
        for (const auto& [id, parameter] : object(*parameters).members) {
            // JSON keys are texts, so the parameter id has to be converted here and checked
            // against the 32-bit range before the cast.
            const auto number = parseUnsigned(id, 10);
            if (!number || *number > 0xFFFFFFFFu) {
                fail(parameter, "a parameter id must be a decimal number");
            }
            gateway.parameters[static_cast<DWORD>(*number)] = parameterOf(parameter);
        }
    }
    if (const JsonValue* table = value.Find("baudTable")) {
        for (const JsonValue& entry : array(*table).items) {
            // The entries keep the file's order, which is their position in the table.
            gateway.baudTable.push_back(baudEntryOf(entry));
        }
    }
    if (const JsonValue* failures = value.Find("fail")) {
        gateway.fail = failuresOf(*failures);
    }
    if (const JsonValue* ports = value.Find("ports")) {
        for (const JsonValue& port : array(*ports).items) {
            gateway.ports.push_back(dwordOf(port));
        }
    }
    return gateway;
}

// With just an id given, the adapter has type 2, opens successfully and holds no gateways.
AdapterSpec adapterOf(const JsonValue& value) {
    onlyKeys(object(value), {"id", "type", "name", "opens", "reportedGateways", "gateways"});
    AdapterSpec adapter;
    const std::uint64_t id = unsignedOf(required(value, "id"), UINT64_MAX);
    adapter.idLow = static_cast<DWORD>(id);
    adapter.idHigh = static_cast<DWORD>(id >> 32);
    if (const JsonValue* type = value.Find("type")) {
        adapter.type = dwordOf(*type);
    }
    if (const JsonValue* name = value.Find("name")) {
        adapter.name = nameOf(*name);
    }
    if (const JsonValue* opens = value.Find("opens")) {
        adapter.opens = booleanOf(*opens);
    }
    if (const JsonValue* reported = value.Find("reportedGateways")) {
        // Set even for 0, because a reported count of 0 differs from an absent one.
        adapter.reportedGateways = dwordOf(*reported);
    }
    if (const JsonValue* gateways = value.Find("gateways")) {
        for (const JsonValue& gateway : array(*gateways).items) {
            adapter.gateways.push_back(gatewayOf(gateway));
        }
    }
    return adapter;
}

using tvx::JsonObject;

// A JSON text of any UTF-16 text, NULs included.
std::string jsonText(std::u16string_view text) {
    std::string json;
    // The result is a complete JSON value, so callers insert it with raw and it is not escaped a
    // second time.
    tvx::AppendJsonText(json, text);
    return json;
}

std::string hexText(std::uint64_t value) {
    // Exactly "0x", 16 hex digits and the terminator, enough for the largest 64-bit value. The
    // prefix is the one unsignedOf looks for when the text is read back.
    char text[19];
    std::snprintf(text, sizeof text, "0x%llX", static_cast<unsigned long long>(value));
    return text;
}

template <typename Numbers> std::string numberArray(const Numbers& numbers) {
    std::string json = "[";
    for (const auto number : numbers) {
        // A size above 1 means a number already follows the bracket, so a comma is due. An empty
        // list gives "[]", and 1 and 2 give "[1,2]".
        if (json.size() > 1) {
            json += ',';
        }
        json += std::to_string(number);
    }
    json += ']';
    return json;
}

JsonObject gatewayJson(const GatewaySpec& gateway) {
    JsonObject parameters(JsonObject::Spacing::Compact);
    for (const auto& [id, parameter] : gateway.parameters) {
        const std::string key = std::to_string(id);
        // Built from iterators, so zero bytes inside the parameter are kept.
        const std::string bytes(parameter.bytes.begin(), parameter.bytes.end());
        JsonObject value(JsonObject::Spacing::Compact);
        // The text flag must survive a round trip, so texts keep their own key. Everything else
        // goes out as hex, whichever notation it was read from, and gives the same bytes again.
        if (parameter.text) {
            value.raw("text", jsonText(tvx::Cp1252ToUtf16(bytes)));
        } else {
            value.text("hex", tvx::HexText(parameter.bytes, tvx::HexDigits::lower).c_str());
        }
        parameters.object(key.c_str(), value);
    }
    std::vector<JsonObject> table;
    for (const std::vector<BYTE>& entry : gateway.baudTable) {
        table.push_back(JsonObject(JsonObject::Spacing::Compact)
                            .text("hex", tvx::HexText(entry, tvx::HexDigits::lower).c_str()));
    }
    JsonObject failures(JsonObject::Spacing::Compact);
    // The four lists are written even when empty; the reader turns an empty list into an empty
    // set, which is also the default.
    failures.raw("read", numberArray(gateway.fail.reads))
        .raw("write", numberArray(gateway.fail.writes))
        .raw("command", numberArray(gateway.fail.commands))
        .raw("call", numberArray(gateway.fail.calls));
    return JsonObject(JsonObject::Spacing::Compact)
        .text("address", hexText(std::uint64_t{gateway.addressHigh} << 32 | gateway.addressLow).c_str())
        .raw("name", jsonText(gateway.name))
        .object("parameters", parameters)
        .objects("baudTable", table)
        .object("fail", failures)
        .raw("ports", numberArray(gateway.ports));
}

JsonObject adapterJson(const AdapterSpec& adapter) {
    JsonObject json(JsonObject::Spacing::Compact);
    json.text("id", hexText(std::uint64_t{adapter.idHigh} << 32 | adapter.idLow).c_str())
        .integer("type", adapter.type)
        .raw("name", jsonText(adapter.name))
        .boolean("opens", adapter.opens);
    // Left out when unset, so that reading the line back leaves the optional empty instead of
    // setting it to 0.
    if (adapter.reportedGateways) {
        json.integer("reportedGateways", *adapter.reportedGateways);
    }
    std::vector<JsonObject> gateways;
    for (const GatewaySpec& gateway : adapter.gateways) {
        gateways.push_back(gatewayJson(gateway));
    }
    return json.objects("gateways", gateways);
}

} // namespace

// Builds the tree from the inside out, since a JsonObject takes its nested objects finished. The
// members of a gateway and most of an adapter's are written even at their defaults; the optional
// counts appear just when set.
std::string WriteScenario(const Scenario& scenario) {
    JsonObject json(JsonObject::Spacing::Compact);
    json.boolean("control", scenario.control);
    if (scenario.reportedAdapters) {
        json.integer("reportedAdapters", *scenario.reportedAdapters);
    }
    std::vector<JsonObject> adapters;
    for (const AdapterSpec& adapter : scenario.adapters) {
        adapters.push_back(adapterJson(adapter));
    }
    return json.objects("adapters", adapters).close();
}

std::optional<DWORD> ParseDottedAddress(std::string_view text) {
    DWORD address = 0;
    for (int field = 0; field < 4; ++field) {
        // The first three fields end at a point, while the last takes all that remains. In
        // "1.2.3.4.5" the last field is therefore "4.5", which is not a number and fails; "1.2.3"
        // fails at its third field, where no point is left.
        const std::size_t end = field < 3 ? text.find('.') : text.size();
        if (end == std::string_view::npos || end == 0 || end > 3) {
            return std::nullopt;
        }
        const auto value = parseUnsigned(text.substr(0, end), 10);
        if (!value || *value > 255) {
            return std::nullopt;
        }
        address = address << 8 | static_cast<DWORD>(*value);
        text.remove_prefix(field < 3 ? end + 1 : end);
    }
    return address;
}

Scenario ReadScenario(std::string_view json) {
    // The parsed tree is a temporary that lives until the call returns, which suffices because the
    // scenario copies what it takes.
    return ReadScenario(ParseJson(json), {});
}

// Keys in moreKeys are accepted at the root but not read here, so a caller with a larger file
// format can take them from the same tree. They do not apply further down, where adapters and
// gateways have fixed key lists.
Scenario ReadScenario(const JsonValue& root, const std::vector<std::string>& moreKeys) {
    for (const auto& [key, value] : object(root).members) {
        const bool known = key == "control" || key == "reportedAdapters" || key == "adapters" ||
                           std::find(moreKeys.begin(), moreKeys.end(), key) != moreKeys.end();
        if (!known) {
            fail(value, "unknown key \"" + key + "\"");
        }
    }
    Scenario scenario;
    if (const JsonValue* control = root.Find("control")) {
        scenario.control = booleanOf(*control);
    }
    if (const JsonValue* reported = root.Find("reportedAdapters")) {
        scenario.reportedAdapters = dwordOf(*reported);
    }
    // The one required key of the root. Its array may be empty, which gives a framework without
    // adapters.
    for (const JsonValue& adapter : array(required(root, "adapters")).items) {
        scenario.adapters.push_back(adapterOf(adapter));
    }
    return scenario;
}

} // namespace Sim::Gateway
