// What a person sees of the running program: a control's text and the message boxes shown so far.
#pragma once

#include "platform/win32/MessageSink.h"
#include "platform/win32/TextConversion.h"
#include "platform/win32/WinUser.h"

#include <string>
#include <vector>

namespace JorrinTest {

inline std::string ControlText(HWND dialog, int id) {
    WCHAR buffer[512] = {};
    GetDlgItemTextW(dialog, id, buffer, 512);
    return tvx::Utf16ToUtf8(buffer);
}

inline std::vector<std::string> BoxTexts() {
    std::vector<std::string> texts;
    for (const auto& record : tvx::MessageSink::Instance().Records()) {
        texts.push_back(record.text);
    }
    return texts;
}

} // namespace JorrinTest
