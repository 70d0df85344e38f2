// The buttons of a message box and the answers the sink takes from them: the default button (the
// one Enter presses), the safe answer (what a box answers when no one can: Cancel where it has one,
// else No, else its default button, so that no "Try again?" loop can spin), and the question put to
// the person at the terminal.
#pragma once

#include "platform/win32/WinTypes.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tvx {

// The buttons of the box type, in the order the default-button flags count them.
std::vector<int> MessageBoxButtons(UINT type);
int DefaultAnswer(UINT type);
int SafeAnswer(UINT type);
// The button's name as the box shows it: "OK", "Cancel", "Abort", "Retry", "Ignore", "Yes", "No".
std::string ButtonName(int id);
// The button a name in lower case stands for ("ok", "cancel", ..., "no"), or 0.
int ButtonFromName(std::string_view name);

// Asks for one of the box's buttons: writes the choices with their letters and the default, as
// "[Y]es / [N]o (Enter: Yes)? ", through `prompt`, then reads a line. A letter or a button's name
// (in any case) chooses that button, an empty line the default; anything else asks again. Nothing
// when the input has ended.
std::optional<int> AskForButton(UINT type, const std::function<void(const std::string&)>& prompt,
                                const std::function<std::optional<std::string>()>& readLine);

} // namespace tvx
