/*
 * Formats a recorded framework call as one compact JSON line. The kind selects the call's name and
 * the key for its id or address through one table function; the kind then also decides whether a
 * count or a success flag follows. A release ends after its id or address.
 */
#include "sim/gateway/FrameworkCall.h"

#include "platform/json/JsonObject.h"

#include <cstdio>

namespace Sim::Gateway {
namespace {

struct KindInfo {
    const char* name;
    const char* key; // the key of the id or address, null for none
};

KindInfo infoOf(FrameworkCall::Kind kind) {
    switch (kind) {
    case FrameworkCall::Kind::EnumerateAdapters:
        return {"enumerateAdapters", nullptr};
    case FrameworkCall::Kind::OpenAdapter:
        return {"openAdapter", "id"};
    case FrameworkCall::Kind::ReleaseAdapter:
        return {"releaseAdapter", "id"};
    case FrameworkCall::Kind::EnumerateGateways:
        return {"enumerateGateways", "id"};
    case FrameworkCall::Kind::OpenGateway:
        return {"openGateway", "address"};
    case FrameworkCall::Kind::ReleaseGateway:
        return {"releaseGateway", "address"};
    }
    // Reached for a value outside the enumeration; the null key then keeps the id out of the line.
    return {"", nullptr};
}

} // namespace

std::string FrameworkCallLine(const FrameworkCall& call) {
    const KindInfo info = infoOf(call.kind);
    tvx::JsonObject line(tvx::JsonObject::Spacing::Compact);
    line.text("call", info.name);
    if (info.key != nullptr) {
        // Room for "0x", 16 hex digits and the terminator, 19 characters in total.
        char hex[24];
        // The high half is widened before the shift, since shifting a 32-bit value by 32 is
        // undefined. High 2 and low 0x10 give 0x200000010.
        std::snprintf(hex, sizeof hex, "0x%llx",
                      static_cast<unsigned long long>(ULONGLONG{call.high} << 32 | call.low));
        line.text(info.key, hex);
    }
    if (call.kind == FrameworkCall::Kind::EnumerateAdapters ||
        call.kind == FrameworkCall::Kind::EnumerateGateways) {
        line.integer("count", call.count);
    }
    if (call.kind == FrameworkCall::Kind::OpenAdapter || call.kind == FrameworkCall::Kind::OpenGateway) {
        line.boolean("ok", call.ok);
    }
    return line.close();
}

} // namespace Sim::Gateway
