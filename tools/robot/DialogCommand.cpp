// robot dialog 1000|1001|1002: a segment dialog template of the library's compiled resources.
#include "platform/json/JsonObject.h"
#include "platform/win32/DialogTemplate.h"
#include "platform/win32/TextConversion.h"
#include "platform/win32/WinRes.h"
#include "robotics/dialogs/SegmentDialogs.h"
#include "tools/common/CommandLine.h"
#include "tools/robot/Commands.h"

#include <memory>
#include <span>
#include <stdexcept>
#include <string>

namespace RobotTool {

namespace {

void listDialog(WORD id) {
    const HMODULE module = SegmentDialogModule();
    const HRSRC resource = FindResourceW(module, MAKEINTRESOURCEW(id), RT_DIALOG);
    const void* bytes = resource != nullptr ? LockResource(LoadResource(module, resource)) : nullptr;
    if (bytes == nullptr) {
        throw std::runtime_error("no dialog template " + std::to_string(id));
    }
    const std::optional<tvx::DialogTemplate> parsed = tvx::ParseDialogTemplate(
        std::span<const std::byte>(static_cast<const std::byte*>(bytes), SizeofResource(module, resource)));
    if (!parsed) {
        throw std::runtime_error("dialog template " + std::to_string(id) + " is malformed");
    }
    tvx::JsonObject head;
    head.integer("dialog", id).text("caption", tvx::Utf16ToUtf8(parsed->title).c_str());
    tvx::cli::PrintLine(head);
    for (const tvx::DialogItemTemplate& item : parsed->items) {
        const std::string text =
            item.title.isOrdinal ? std::to_string(item.title.ordinal) : tvx::Utf16ToUtf8(item.title.name);
        tvx::JsonObject json;
        json.signedInteger("id", static_cast<std::int32_t>(item.id))
            .text("class", tvx::Utf16ToUtf8(item.className).c_str())
            .text("text", text.c_str())
            .integer("style", item.style);
        tvx::cli::PrintLine(json);
    }
}

} // namespace

void AddDialogCommand(CLI::App& app) {
    const auto id = std::make_shared<int>(0);
    CLI::App* command =
        app.add_subcommand("dialog", "Lists a segment dialog template of the library's resources");
    command->add_option("id", *id, "1000, 1001 or 1002")
        ->required()
        ->check(CLI::IsMember({1000, 1001, 1002}));
    command->callback([id] { listDialog(static_cast<WORD>(*id)); });
}

} // namespace RobotTool
