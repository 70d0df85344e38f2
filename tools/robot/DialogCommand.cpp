// robot dialog 1000|1001|1002 [--png DIR]: a segment dialog template of the library's compiled
// resources, and a picture of the dialog made from it.
#include "platform/json/JsonObject.h"
#include "platform/win32/DialogTemplate.h"
#include "platform/win32/TextConversion.h"
#include "platform/win32/WinRes.h"
#include "platform/win32/WinUser.h"
#include "robotics/dialogs/SegmentDialogs.h"
#include "tools/common/CommandLine.h"
#include "tools/common/DialogView.h"
#include "tools/robot/Commands.h"

#include <memory>
#include <span>
#include <stdexcept>
#include <string>

namespace RobotTool {

namespace {

// Prints one JSON line for the dialog and then one for each control, in template order. Nothing is
// printed until the whole template has been parsed, so a malformed one gives no partial listing.
void listDialog(WORD id) {
    const HMODULE module = SegmentDialogModule();
    const HRSRC resource = FindResourceW(module, MAKEINTRESOURCEW(id), RT_DIALOG);
    const void* bytes = resource != nullptr ? LockResource(LoadResource(module, resource)) : nullptr;
    if (bytes == nullptr) {
        throw std::runtime_error("no dialog template " + std::to_string(id));
    }
    // The resource's own size bounds the span, which tells the parser where the template ends.
    const std::optional<tvx::DialogTemplate> parsed = tvx::ParseDialogTemplate(
        std::span<const std::byte>(static_cast<const std::byte*>(bytes), SizeofResource(module, resource)));
    if (!parsed) {
        throw std::runtime_error("dialog template " + std::to_string(id) + " is malformed");
    }
    tvx::JsonObject head;
    head.integer("dialog", id).text("caption", tvx::Utf16ToUtf8(parsed->title).c_str());
    tvx::cli::PrintLine(head);
    for (const tvx::DialogItemTemplate& item : parsed->items) {
        // A control's title is either a resource number or a string; a number is printed as
        // decimal text, so "text" is a string in both cases.
        const std::string text =
            item.title.isOrdinal ? std::to_string(item.title.ordinal) : tvx::Utf16ToUtf8(item.title.name);
        tvx::JsonObject json;
        // The signed cast makes a 32-bit id of 0xFFFFFFFF, the usual one for static controls,
        // print as -1.
        json.signedInteger("id", static_cast<std::int32_t>(item.id))
            .text("class", tvx::Utf16ToUtf8(item.className).c_str())
            .text("text", text.c_str())
            .integer("style", item.style);
        tvx::cli::PrintLine(json);
    }
}

// The dialog made from its template and shown, drawn as DIR/step-000-1.png.
void drawDialog(WORD id, const tvx::cli::DialogView& pictures) {
    // The picture output is started before the window is made, so a failure here leaves no window
    // behind.
    if (std::string error; !pictures.Start(error)) {
        throw std::runtime_error(error);
    }
    const HMODULE module = SegmentDialogModule();
    // The dialog procedure returns FALSE to each message, which leaves the handling to the
    // system's dialog defaults. The controls therefore appear as the template gives them, with
    // nothing filled in.
    const HWND dialog = CreateDialogParamW(
        module, MAKEINTRESOURCEW(id), nullptr, [](HWND, UINT, WPARAM, LPARAM) -> INT_PTR { return FALSE; },
        0);
    if (dialog == nullptr) {
        throw std::runtime_error("dialog " + std::to_string(id) + " cannot be made");
    }
    // The dialog is modeless, so it has to be shown explicitly before the picture is taken and
    // destroyed explicitly afterwards.
    ShowWindow(dialog, SW_SHOW);
    pictures.After(0);
    DestroyWindow(dialog);
}

} // namespace

void AddDialogCommand(CLI::App& app) {
    // The callback runs after this function has returned, so it shares ownership of the values
    // that the options write to.
    const auto id = std::make_shared<int>(0);
    const auto pictures = std::make_shared<tvx::cli::DialogView>();
    CLI::App* command = app.add_subcommand(
        "dialog",
        "Lists a segment dialog template of the library's resources (and draws the dialog with --png)");
    // Restricting the id to these three values also means that the casts to WORD below lose
    // nothing.
    command->add_option("id", *id, "1000, 1001 or 1002")
        ->required()
        ->check(CLI::IsMember({1000, 1001, 1002}));
    pictures->AddOption(*command);
    command->callback([id, pictures] {
        // Listing comes first, so a missing or malformed template throws before a drawing is
        // tried.
        listDialog(static_cast<WORD>(*id));
        if (pictures->Wanted()) {
            drawDialog(static_cast<WORD>(*id), *pictures);
        }
    });
}

} // namespace RobotTool
