/*
 * Formats a recorded parameter call as one compact JSON line. Commands and port openings have
 * short forms of their own and return early; reads and writes share the longer form with size,
 * index and bytes. The adapter and the gateway address are not part of the line.
 */
#include "sim/gateway/ParameterCall.h"

#include "platform/json/JsonObject.h"
#include "platform/text/HexText.h"

namespace Sim::Gateway {
namespace {

constexpr DWORD kPassword = 1700;

const char* kindName(ParameterCall::Kind kind) {
    switch (kind) {
    case ParameterCall::Kind::Read:
        return "read";
    case ParameterCall::Kind::Write:
        return "write";
    case ParameterCall::Kind::Command:
        return "command";
    case ParameterCall::Kind::OpenPort:
        return "openPort";
    }
    return "";
}

} // namespace

std::string CallLine(const ParameterCall& call) {
    tvx::JsonObject line(tvx::JsonObject::Spacing::Compact);
    line.text("call", kindName(call.kind));
    switch (call.kind) {
    case ParameterCall::Kind::Command:
        line.integer("id", call.id).boolean("ok", call.ok);
        return line.close();
    case ParameterCall::Kind::OpenPort:
        // A port opening keeps its port in id and its baud rate in size, so both are written under
        // other keys.
        line.integer("port", call.id).integer("baud", call.size).boolean("ok", call.ok);
        return line.close();
    case ParameterCall::Kind::Read:
    case ParameterCall::Kind::Write:
        break;
    }
    line.integer("id", call.id).integer("size", call.size);
    if (call.index) {
        line.integer("index", *call.index);
    } else {
        // An absent index is written as null, which keeps it distinct from index 0.
        line.raw("index", "null");
    }
    if (call.kind == ParameterCall::Kind::Read) {
        line.boolean("outLength", call.outLengthAsked);
    }
    line.boolean("ok", call.ok);
    // Applies to reads and writes alike, so the bytes stay out of the line in both directions.
    if (call.id == kPassword) {
        line.boolean("secret", true);
    } else {
        line.text("hex", tvx::HexText(call.bytes, tvx::HexDigits::lower).c_str());
    }
    return line.close();
}

} // namespace Sim::Gateway
