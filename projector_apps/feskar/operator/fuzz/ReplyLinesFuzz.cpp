// Any bytes from the Operator, cut into pieces where the input says, through the receive buffer
// and the reply parser.
#include "platform/win32/BeepLog.h"
#include "platform/win32/MessageSink.h"
#include "projector_apps/feskar/operator/LPTOperator.h"
#include "projector_apps/feskar/operator/RecordingProgram.h"
#include "projector_apps/feskar/operator/ReplyLineBuffer.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    LPTOperator client;
    tvx::feskar::RecordingProgram program(client);
    client.SetProgram(&program);
    tvx::feskar::ReplyLineBuffer buffer;
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    // The first byte of each piece gives the length of the piece that follows it.
    while (!rest.empty()) {
        const std::size_t length =
            std::min<std::size_t>(static_cast<unsigned char>(rest.front()), rest.size() - 1);
        buffer.Append(rest.substr(1, length));
        rest.remove_prefix(1 + length);
        while (const auto line = buffer.PopLine()) {
            client.OnReplyText(CString(*line));
        }
    }
    tvx::MessageSink::Instance().ClearRecords();
    tvx::TakeBeeps();
    return 0;
}
