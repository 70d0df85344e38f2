/*
 * Reads a script of gateway calls and runs them singly, giving one compact JSON line for each.
 * ReadScript() looks up a line's first token among the operations and converts the other tokens
 * into argument slots, throwing ScriptError with the line number when something does not fit.
 * RunCall() invokes the operation on those slots and reports its result, last error and outs. Outs
 * the call wrote are told from untouched ones by comparing their storage with fill patterns, with
 * a second call where the first leaves doubt.
 */
#include "tools/gandor-call/GatewayScript.h"

#include "platform/json/JsonObject.h"
#include "platform/win32/LastError.h"
#include "platform/win32/TextConversion.h"
#include "sim/gateway/ScenarioFile.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <optional>

namespace GandorCall {
namespace {

// The two patterns out storage is filled with before a call: an out still holding the first after
// the call is asked again under the second, so that a value equal to the pattern reads as written.
constexpr BYTE kFirstFill = 0xA5;
// The bitwise complement of the first pattern, so no value can match both.
constexpr BYTE kSecondFill = 0x5A;

// The tokens are views into the line, which lets ReadScript() recover their positions from the
// data pointers. A carriage return counts as a separator, so lines ending in CR LF read the same.
std::vector<std::string_view> tokensOf(std::string_view line) {
    std::vector<std::string_view> tokens;
    std::size_t at = 0;
    while (true) {
        at = line.find_first_not_of(" \t\r", at);
        if (at == std::string_view::npos) {
            return tokens;
        }
        // The last token has no separator behind it; the search then gives npos, which is cut to
        // the line's size.
        const std::size_t end = std::min(line.find_first_of(" \t\r", at), line.size());
        tokens.push_back(line.substr(at, end - at));
        at = end;
    }
}

// A decimal or "0x" hexadecimal number up to max.
std::optional<DWORD> numberOf(std::string_view token, DWORD max) {
    int base = 10;
    if (token.starts_with("0x")) {
        token.remove_prefix(2);
        base = 16;
    }
    DWORD value = 0;
    const auto [end, error] = std::from_chars(token.data(), token.data() + token.size(), value, base);
    // The number has to use up the whole token: "12a", a bare "0x" and an overflowing value are
    // refused, as is 0x100 where max is 0xFF.
    if (token.empty() || error != std::errc() || end != token.data() + token.size() || value > max) {
        return std::nullopt;
    }
    return value;
}

const Operation* operationNamed(std::string_view name) {
    for (const Operation& operation : Operations()) {
        if (name == operation.name) {
            return &operation;
        }
    }
    return nullptr;
}

DWORD maxOf(ArgKind kind) {
    switch (kind) {
    case ArgKind::InByte:
        return 0xFF;
    case ArgKind::InWord:
        return 0xFFFF;
    default:
        return 0xFFFFFFFF;
    }
}

// Fills the slot of one argument from its token; false when the token does not fit the argument.
bool fill(Slot& slot, const Argument& argument, std::string_view token) {
    switch (argument.kind) {
    case ArgKind::InByte:
    case ArgKind::InWord:
    case ArgKind::InNumber: {
        const auto value = numberOf(token, maxOf(argument.kind));
        slot.value = value.value_or(0);
        return value.has_value();
    }
    case ArgKind::InAddress: {
        // A dot selects the dotted form; otherwise the token is a plain number, such as
        // 0x7F000001, which dotted() would print as 127.0.0.1.
        const auto value = token.find('.') != std::string_view::npos ? Sim::Gateway::ParseDottedAddress(token)
                                                                     : numberOf(token, 0xFFFFFFFF);
        slot.value = value.value_or(0);
        return value.has_value();
    }
    case ArgKind::InText: {
        // The word null marks the slot as null, so a text of exactly that word cannot be given.
        slot.null = token == "null";
        const std::string text = tvx::Utf16ToCp1252(tvx::Utf8ToUtf16(token));
        slot.text = slot.null ? std::string() : text;
        return true;
    }
    case ArgKind::OutText:
    case ArgKind::OutSecret: {
        // The token is the buffer's size: "64" gives 64 bytes of the first pattern, while "null"
        // and 0 both give a null slot without a buffer.
        const auto size = token == "null" ? std::optional<DWORD>(0) : numberOf(token, kMaxBufferSize);
        slot.value = size.value_or(0);
        slot.null = slot.value == 0;
        slot.buffer.assign(slot.value, static_cast<char>(kFirstFill));
        return size.has_value();
    }
    default:
        slot.null = token == "null";
        return token == "out" || token == "null";
    }
}

std::string dotted(DWORD address) {
    // Shifts bind tighter than the mask, so each part is shifted first: 0xC0A80105 gives
    // 192.168.1.5.
    return std::to_string(address >> 24) + '.' + std::to_string(address >> 16 & 0xFF) + '.' +
           std::to_string(address >> 8 & 0xFF) + '.' + std::to_string(address & 0xFF);
}

void prefill(Slot& slot, BYTE pattern) {
    slot.byte = pattern;
    // Multiplying repeats the byte over the wider type: 0xA5 becomes 0xA5A5 here and 0xA5A5A5A5
    // below.
    slot.word = static_cast<WORD>(pattern * 0x0101u);
    slot.number = pattern * 0x01010101u;
    slot.flag = static_cast<BOOL>(slot.number);
    std::fill(std::begin(slot.mac), std::end(slot.mac), pattern);
    std::fill(slot.buffer.begin(), slot.buffer.end(), static_cast<char>(pattern));
}

bool holds(const Slot& slot, ArgKind kind, BYTE pattern) {
    Slot filled;
    prefill(filled, pattern);
    switch (kind) {
    case ArgKind::OutByte:
        return slot.byte == filled.byte;
    case ArgKind::OutWord:
        return slot.word == filled.word;
    case ArgKind::OutNumber:
    case ArgKind::OutAddress:
    case ArgKind::OutVersion:
        return slot.number == filled.number;
    case ArgKind::OutBool:
        return slot.flag == filled.flag;
    case ArgKind::OutMac:
        return std::memcmp(slot.mac, filled.mac, sizeof slot.mac) == 0;
    default:
        // One changed byte is enough to count as written. An empty buffer always matches.
        return std::all_of(slot.buffer.begin(), slot.buffer.end(),
                           [pattern](char c) { return c == static_cast<char>(pattern); });
    }
}

// The text in the buffer up to its terminator, never past the buffer's end.
std::string_view textIn(const Slot& slot) {
    return std::string_view(slot.buffer.data(), strnlen(slot.buffer.data(), slot.buffer.size()));
}

void addOut(tvx::JsonObject& outs, const Slot& slot, const Argument& argument, bool written) {
    // Tested first, because a null slot also counts as not written and would otherwise be shown as
    // "untouched".
    if (slot.null) {
        outs.raw(argument.key, "null");
        return;
    }
    if (!written) {
        outs.text(argument.key, "untouched");
        return;
    }
    switch (argument.kind) {
    case ArgKind::OutByte:
        outs.integer(argument.key, slot.byte);
        return;
    case ArgKind::OutWord:
        outs.integer(argument.key, slot.word);
        return;
    case ArgKind::OutNumber:
        outs.integer(argument.key, slot.number);
        return;
    case ArgKind::OutBool:
        outs.signedInteger(argument.key, slot.flag);
        return;
    case ArgKind::OutAddress:
        outs.text(argument.key, dotted(slot.number).c_str());
        return;
    case ArgKind::OutVersion: {
        // Major and minor number and the revision letter in the top three bytes.
        const std::string version =
            std::to_string(slot.number >> 24) + '.' + std::to_string(slot.number >> 16 & 0xFF) +
            tvx::Cp1252ToUtf8(std::string(1, static_cast<char>(slot.number >> 8 & 0xFF)));
        // 0x02054100 gives "2.5A"; the lowest byte is not shown.
        outs.text(argument.key, version.c_str());
        return;
    }
    case ArgKind::OutText:
        outs.text(argument.key, tvx::Cp1252ToUtf8(textIn(slot)).c_str());
        return;
    case ArgKind::OutSecret:
        // Only the length is reported, which keeps the secret itself out of the output.
        outs.integer(argument.key, textIn(slot).size());
        return;
    case ArgKind::OutMac: {
        // Eight pairs of digits, seven colons and the terminator make exactly 24.
        char text[24];
        std::snprintf(text, sizeof text, "%02x:%02x:%02x:%02x:%02x:%02x:%02x:%02x", slot.mac[0], slot.mac[1],
                      slot.mac[2], slot.mac[3], slot.mac[4], slot.mac[5], slot.mac[6], slot.mac[7]);
        outs.text(argument.key, text);
        return;
    }
    default:
        return;
    }
}

bool isOut(ArgKind kind) {
    // Relies on the enumerators' order: a new kind of out has to stand at or after OutByte, a new
    // kind of in before it.
    return kind >= ArgKind::OutByte;
}

// Which outs the call wrote, by their storage after the call. Every operation with outs only
// reads, so asking again is harmless.
std::array<bool, std::tuple_size_v<Slots>> writtenOuts(Quorix::Gateway::IEthernet& gateway,
                                                       const ScriptCall& call) {
    const std::vector<Argument>& arguments = call.operation->arguments;
    std::array<bool, std::tuple_size_v<Slots>> written{};
    // The second call works on a copy, so the values reported remain those of the first.
    ScriptCall again = call;
    bool unsure = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        written[i] = isOut(arguments[i].kind) && !holds(call.slots[i], arguments[i].kind, kFirstFill);
        unsure = unsure || (isOut(arguments[i].kind) && !call.slots[i].null && !written[i]);
        // This also runs for ins, whose input is unharmed: it lies in value, text and null, which
        // prefill() leaves alone.
        prefill(again.slots[i], kSecondFill);
    }
    if (unsure) {
        // The result is ignored, since only the storage matters here. The call may change the last
        // error, which RunCall() has read by then.
        call.operation->invoke(gateway, again.slots);
        for (std::size_t i = 0; i < arguments.size(); ++i) {
            // A byte out that returns 0xA5 looks untouched after the first call, but after the
            // second it differs from 0x5A and counts as written.
            written[i] = written[i] ||
                         (isOut(arguments[i].kind) && !holds(again.slots[i], arguments[i].kind, kSecondFill));
        }
    }
    return written;
}

} // namespace

std::vector<ScriptCall> ReadScript(std::string_view script) {
    std::vector<ScriptCall> calls;
    std::size_t number = 0;
    while (!script.empty()) {
        // Counts from 1 and includes blank and comment lines, so that an error names the line as
        // an editor shows it.
        ++number;
        const std::size_t end = std::min(script.find('\n'), script.size());
        const std::string_view line = script.substr(0, end);
        // A last line without a newline ends at the script's size; removing one more character
        // than there is would be undefined.
        script.remove_prefix(std::min(end + 1, script.size()));
        const std::vector<std::string_view> tokens = tokensOf(line);
        if (tokens.empty() || tokens.front().starts_with('#')) {
            continue;
        }
        ScriptCall call;
        call.operation = operationNamed(tokens.front());
        if (call.operation == nullptr) {
            throw ScriptError(number, "unknown operation \"" + std::string(tokens.front()) + "\"");
        }
        const std::vector<Argument>& arguments = call.operation->arguments;
        const bool endsInText = !arguments.empty() && arguments.back().kind == ArgKind::InText;
        // A closing text may contain blanks. With two arguments, the second a text, "op 5 two
        // words" has four tokens and is accepted, and the text becomes "two words" with its inner
        // spacing kept.
        if (tokens.size() - 1 != arguments.size() && !(endsInText && tokens.size() > arguments.size())) {
            throw ScriptError(number, std::string(call.operation->name) + " takes " +
                                          std::to_string(arguments.size()) + " arguments");
        }
        for (std::size_t i = 0; i < arguments.size(); ++i) {
            // A text is the rest of the line from its first token on.
            const std::string_view token =
                arguments[i].kind == ArgKind::InText
                    ? line.substr(static_cast<std::size_t>(tokens[i + 1].data() - line.data()),
                                  static_cast<std::size_t>(tokens.back().data() + tokens.back().size() -
                                                           tokens[i + 1].data()))
                    : tokens[i + 1];
            if (!fill(call.slots[i], arguments[i], token)) {
                throw ScriptError(number,
                                  "bad " + std::string(arguments[i].key) + " \"" + std::string(token) + "\"");
            }
        }
        calls.push_back(std::move(call));
    }
    return calls;
}

std::string RunCall(Quorix::Gateway::IEthernet& gateway, ScriptCall& call) {
    // Cleared so that an error left by an earlier call is not reported for one that sets none.
    SetLastError(0);
    const BOOL ok = call.operation->invoke(gateway, call.slots);
    // Read before writtenOuts(), which may invoke the operation again.
    const DWORD lastError = GetLastError();
    const auto written = writtenOuts(gateway, call);
    tvx::JsonObject line(tvx::JsonObject::Spacing::Compact);
    line.text("op", call.operation->name).boolean("ok", ok != FALSE).integer("lastError", lastError);
    tvx::JsonObject outs(tvx::JsonObject::Spacing::Compact);
    bool anyOut = false;
    for (std::size_t i = 0; i < call.operation->arguments.size(); ++i) {
        if (isOut(call.operation->arguments[i].kind)) {
            addOut(outs, call.slots[i], call.operation->arguments[i], written[i]);
            anyOut = true;
        }
    }
    if (anyOut) {
        // Operations without outs get no "out" key at all, rather than an empty object.
        line.object("out", outs);
    }
    return line.close();
}

} // namespace GandorCall
