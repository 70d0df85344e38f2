// The script of the scripted user: one step per line, as a person works a dialog.
//   dialog TEXT          wait for the dialog with that caption
//   page TEXT            show the sheet's page with that caption (its tab)
//   select ID N          click the combo box and move its selection to item N with the arrow keys
//   type ID TEXT         click the edit, clear it with backspace, type the text (may be empty)
//   tab                  the tab key
//   check ID 0|1         click the check box when its state differs
//   address ID A.B.C.D   click the address control and type the address
//   click ID             click the button
//   ok                   the Enter key (the focus stays where it is)
//   cancel               the Escape key
//   devicechange         the system's report that device nodes changed
//   expect ID enabled|disabled|checked N|selected N|text TEXT
// IDs are control ids 0..65535; texts are UTF-8, the rest of the line after one space. Blank lines and
// lines starting with '#' are skipped.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace Sim::User {

class UserScriptError : public std::runtime_error {
public:
    UserScriptError(std::size_t line, const std::string& fault)
        : std::runtime_error("line " + std::to_string(line) + ": " + fault) {}
};

enum class StepKind {
    Dialog,
    Page,
    Select,
    Type,
    Tab,
    Check,
    Address,
    Click,
    Ok,
    Cancel,
    DeviceChange,
    Expect
};

enum class ExpectKind { Enabled, Disabled, Checked, Selected, Text };

struct UserStep {
    StepKind kind = StepKind::Tab;
    std::size_t line = 0;
    int id = 0;
    int number = 0;   // select's item, check's state, checked's and selected's value
    std::string text; // dialog, page, type, address and expect text
    ExpectKind expect = ExpectKind::Enabled;
};

// The script's steps; throws UserScriptError naming the line and the fault of the first bad line.
std::vector<UserStep> ReadUserScript(std::string_view script);

} // namespace Sim::User
