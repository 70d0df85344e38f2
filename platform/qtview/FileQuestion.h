// A program's open or save file dialog on the display: Qt's own (not the desktop's) file dialog,
// shown without a loop of its own, so that the program's loop goes on while it is open.
#pragma once

#include "platform/win32/detail/DisplayLink.h"

#include <QStringList>

namespace tvx::qtview {

// The platform's filter entries (description, patterns with ';' between them, ...) as Qt's name
// filters: "Text files (*.txt *.csv)".
QStringList NameFilters(const std::vector<std::string>& filter);

// On the display's thread: shows the dialog; `answered` gets the chosen file or nothing.
void ShowFileDialog(const detail::FileQuestion& question,
                    const std::function<void(std::optional<std::string>)>& answered);

} // namespace tvx::qtview
