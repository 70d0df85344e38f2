/*
 * Turns one port event into one JSON object, in a shape that depends on whether it holds a call or
 * a violation. Fields that a call did not use are left out instead of being written as null, so a
 * reader must test for the key.
 */
#include "sim/projector/PortEventJson.h"

#include "platform/json/JsonObject.h"
#include "platform/text/HexText.h"

namespace Sim::Projector {

namespace {

using tvx::JsonObject;

void Optional(JsonObject& json, const char* key, const std::optional<DWORD>& value) {
    if (value) {
        json.integer(key, *value);
    }
}

// A present but empty vector still writes its key, which keeps it distinct from an absent one.
void Optional(JsonObject& json, const char* key, const std::optional<std::vector<BYTE>>& bytes) {
    if (bytes) {
        json.text(key, tvx::HexText(*bytes).c_str());
    }
}

} // namespace

std::string PortEventLine(const PortEvent& event) {
    JsonObject json;
    // Violation lines carry no time or thread; seq places them among the calls.
    if (!event.call) {
        json.text("event", "violation").integer("seq", event.seq).text("text", event.violation.c_str());
        return json.close();
    }
    const PortCall& call = *event.call;
    json.text("event", "port")
        .integer("seq", event.seq)
        .integer("t", event.t)
        .integer("thread", event.thread);
    json.text("call", call.call.c_str()).integer("address", call.address);
    Optional(json, "sent", call.sent);
    Optional(json, "replyLength", call.replyLength);
    Optional(json, "reply", call.reply);
    Optional(json, "timeoutMs", call.timeoutMs);
    Optional(json, "dsp", call.dsp);
    Optional(json, "wordCount", call.wordCount);
    Optional(json, "secondTimeoutMs", call.secondTimeoutMs);
    Optional(json, "blockSize", call.blockSize);
    Optional(json, "data", call.data);
    if (call.path) {
        json.text("path", call.path->c_str());
    }
    if (call.bytes) {
        // Written directly because the DWORD overload of Optional would narrow this 64-bit count.
        json.integer("bytes", *call.bytes);
    }
    json.boolean("ok", call.ok).integer("lastError", call.lastError).boolean("mutexHeld", call.mutexHeld);
    return json.close();
}

} // namespace Sim::Projector
