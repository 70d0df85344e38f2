/*
 * Turns a message box type into its list of buttons and chooses answers from that list. The
 * default answer, the safe answer and the question at the terminal all start from
 * MessageBoxButtons, whose order matters because the default-button flags are an index into it.
 * One table of names serves both the shown text and the reading of typed or scripted names.
 */
#include "platform/win32/MessageBoxButtons.h"

#include "platform/win32/WinUser.h"

#include <algorithm>
#include <cctype>

namespace tvx {
namespace {

bool contains(const std::vector<int>& buttons, int id) {
    return std::find(buttons.begin(), buttons.end(), id) != buttons.end();
}

std::string lowered(std::string text) {
    for (char& c : text) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return text;
}

std::string trimmed(const std::string& text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) {
        return {};
    }
    // The last position is inclusive, hence the + 1: " yes " has its first letter at 1 and its
    // last at 3, which gives a length of 3.
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

} // namespace

std::vector<int> MessageBoxButtons(UINT type) {
    switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL:
        return {IDOK, IDCANCEL};
    case MB_ABORTRETRYIGNORE:
        return {IDABORT, IDRETRY, IDIGNORE};
    case MB_YESNOCANCEL:
        return {IDYES, IDNO, IDCANCEL};
    case MB_YESNO:
        return {IDYES, IDNO};
    case MB_RETRYCANCEL:
        return {IDRETRY, IDCANCEL};
    // Any other type gets a lone OK, so the list is never empty and DefaultAnswer may fall back on
    // index 0.
    default:
        return {IDOK};
    }
}

int DefaultAnswer(UINT type) {
    const std::vector<int> buttons = MessageBoxButtons(type);
    // MB_DEFBUTTON2 is 0x100 and gives index 1, which is No in a MB_YESNO box. An index past the
    // end, such as the third button of two, takes the first button.
    const std::size_t index = (type & MB_DEFMASK) >> 8;
    return buttons[index < buttons.size() ? index : 0];
}

int SafeAnswer(UINT type) {
    const std::vector<int> buttons = MessageBoxButtons(type);
    // The order is the preference: MB_YESNOCANCEL gives IDCANCEL, MB_YESNO gives IDNO, and
    // MB_ABORTRETRYIGNORE has neither and takes its default.
    for (const int safe : {IDCANCEL, IDNO}) {
        if (contains(buttons, safe)) {
            return safe;
        }
    }
    return DefaultAnswer(type);
}

namespace {

struct Button {
    int id;
    const char* name;
};

constexpr Button kButtons[] = {{IDOK, "OK"},       {IDCANCEL, "Cancel"}, {IDABORT, "Abort"},
                               {IDRETRY, "Retry"}, {IDIGNORE, "Ignore"}, {IDYES, "Yes"},
                               {IDNO, "No"}};

} // namespace

std::string ButtonName(int id) {
    for (const Button& button : kButtons) {
        if (button.id == id) {
            return button.name;
        }
    }
    return std::to_string(id);
}

int ButtonFromName(std::string_view name) {
    for (const Button& button : kButtons) {
        // Only the table's side is lowered, so a name passed as "OK" finds nothing.
        if (lowered(button.name) == name) {
            return button.id;
        }
    }
    return 0;
}

std::optional<int> AskForButton(UINT type, const std::function<void(const std::string&)>& prompt,
                                const std::function<std::optional<std::string>()>& readLine) {
    const std::vector<int> buttons = MessageBoxButtons(type);
    const int fallback = DefaultAnswer(type);
    // Every button's name begins with a letter of its own.
    std::string question;
    for (const int id : buttons) {
        const std::string name = ButtonName(id);
        question += question.empty() ? "[" : " / [";
        question += name.substr(0, 1);
        question += "]";
        question += name.substr(1);
    }
    question += " (Enter: ";
    question += ButtonName(fallback);
    question += ")? ";
    while (true) {
        prompt(question);
        const std::optional<std::string> line = readLine();
        // The end of the input is kept apart from an empty line, which takes the default; asking
        // again here would loop forever.
        if (!line) {
            return std::nullopt;
        }
        const std::string answer = lowered(trimmed(*line));
        if (answer.empty()) {
            return fallback;
        }
        for (const int id : buttons) {
            const std::string name = lowered(ButtonName(id));
            // Only this box's buttons are compared, so "c" at a MB_YESNO box asks again.
            if (answer == name || answer == name.substr(0, 1)) {
                return id;
            }
        }
    }
}

} // namespace tvx
