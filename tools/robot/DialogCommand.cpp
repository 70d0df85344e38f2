// robot dialog 1000|1001|1002: a segment dialog template of the library's compiled resources.
#include "platform/json/JsonObject.h"
#include "platform/win32/DialogTemplate.h"
#include "platform/win32/TextConversion.h"
#include "platform/win32/WinRes.h"
#include "robotics/dialogs/SegmentDialogs.h"
#include "tools/robot/Commands.h"

#include <cstdio>
#include <span>
#include <stdexcept>

namespace RobotTool {

int DialogCommand(const std::vector<std::string>& args) {
    if (args.size() != 2 || (args[1] != "1000" && args[1] != "1001" && args[1] != "1002")) {
        throw std::runtime_error("dialog needs 1000, 1001 or 1002");
    }
    const WORD id = static_cast<WORD>(std::stoi(args[1]));
    const HMODULE module = SegmentDialogModule();
    const HRSRC resource = FindResourceW(module, MAKEINTRESOURCEW(id), RT_DIALOG);
    const void* bytes = resource != nullptr ? LockResource(LoadResource(module, resource)) : nullptr;
    if (bytes == nullptr) {
        throw std::runtime_error("no dialog template " + args[1]);
    }
    const std::optional<tvx::DialogTemplate> parsed = tvx::ParseDialogTemplate(
        std::span<const std::byte>(static_cast<const std::byte*>(bytes), SizeofResource(module, resource)));
    if (!parsed) {
        throw std::runtime_error("dialog template " + args[1] + " is malformed");
    }
    tvx::JsonObject head;
    head.integer("dialog", id).text("caption", tvx::Utf16ToUtf8(parsed->title).c_str());
    std::puts(head.close().c_str());
    for (const tvx::DialogItemTemplate& item : parsed->items) {
        const std::string text =
            item.title.isOrdinal ? std::to_string(item.title.ordinal) : tvx::Utf16ToUtf8(item.title.name);
        tvx::JsonObject json;
        json.signedInteger("id", static_cast<std::int32_t>(item.id))
            .text("class", tvx::Utf16ToUtf8(item.className).c_str())
            .text("text", text.c_str())
            .integer("style", item.style);
        std::puts(json.close().c_str());
    }
    return 0;
}

} // namespace RobotTool
