// The script of gandor-call: one operation of the gateway object per line with its arguments, e.g.
//   GetDeviceName 32         a number is a text buffer's size (0 or null: a null buffer)
//   SetDeviceIP 192.168.0.7  addresses dotted or as numbers
//   GetTrigger out out null  "out": an out pointer is given, "null": it is not
//   SetDeviceName Hall 3     a text is the rest of the line; "null" a null text
// Blank lines and lines starting with '#' are skipped.
#pragma once

#include "gateway/IEthernet.h"

#include <array>
#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace GandorCall {

class ScriptError : public std::runtime_error {
public:
    ScriptError(std::size_t line, const std::string& fault)
        : std::runtime_error("line " + std::to_string(line) + ": " + fault) {}
};

enum class ArgKind {
    InByte,
    InWord,
    InNumber,
    InAddress,
    InText,
    OutByte,
    OutWord,
    OutNumber,
    OutBool,
    OutAddress,
    OutVersion,
    OutText,
    OutSecret,
    OutMac
};

// The largest text buffer a script may ask for.
inline constexpr DWORD kMaxBufferSize = 4096;

// One argument's value and, for outs, its storage, which starts as 0xA5 bytes.
struct Slot {
    DWORD value = 0;          // an in number or address, or a text buffer's size
    std::string text;         // an in text
    bool null = false;        // a null pointer (text, out or buffer)
    std::vector<char> buffer; // a text buffer of value bytes
    BYTE byte = 0xA5;
    WORD word = 0xA5A5;
    DWORD number = 0xA5A5A5A5;
    BOOL flag = static_cast<BOOL>(0xA5A5A5A5);
    BYTE mac[8] = {0xA5, 0xA5, 0xA5, 0xA5, 0xA5, 0xA5, 0xA5, 0xA5};

    BYTE* Byte() { return null ? nullptr : &byte; }
    WORD* Word() { return null ? nullptr : &word; }
    DWORD* Number() { return null ? nullptr : &number; }
    BOOL* Flag() { return null ? nullptr : &flag; }
    BYTE* Mac() { return null ? nullptr : mac; }
    LPCSTR Text() const { return null ? nullptr : text.c_str(); }
    LPSTR Buffer() { return null ? nullptr : buffer.data(); }
};

using Slots = std::array<Slot, 5>;

struct Argument {
    ArgKind kind;
    const char* key; // the out's name in the printed line
};

struct Operation {
    const char* name;
    std::vector<Argument> arguments;
    BOOL (*invoke)(Quorix::Gateway::IEthernet& gateway, Slots& slots);
};

// Every operation a script may call (all but Release, which the tool calls at the end).
const std::vector<Operation>& Operations();

struct ScriptCall {
    const Operation* operation = nullptr;
    Slots slots;
};

// Reads a whole script strictly; throws ScriptError naming the line of the first fault.
std::vector<ScriptCall> ReadScript(std::string_view script);

// Runs the call on the gateway and returns its line:
//   {"op":"GetTrigger","ok":true,"lastError":0,"out":{"mode":1,"falling":0,"source":null}}
// Outs print "untouched" when the call did not write them; texts as UTF-8 of Windows-1252, addresses
// dotted, the firmware version as "2.13b", the password as its length.
std::string RunCall(Quorix::Gateway::IEthernet& gateway, ScriptCall& call);

} // namespace GandorCall
