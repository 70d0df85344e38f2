/*
 * Renders a dialog as indented plain text: a caption line, one line per visible control, and the
 * rows of lists and trees below theirs. DialogText takes the dialog's JSON state, parses it back
 * and builds the lines from its fields, so field names and kinds must match what DialogStateJson
 * writes. The windows are asked directly for just one thing, whether an edit is a password field,
 * because the state doesn't carry that.
 */
#include "platform/win32/driver/DialogText.h"

#include "platform/win32/CommCtrl.h"
#include "platform/win32/WinUser.h"
#include "platform/win32/driver/DialogStateJson.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace tvx::driver {
namespace {

using Json = nlohmann::json;

// A text in double quotes with JSON escapes, so that blanks and line ends show.
std::string inQuotes(const Json& text) {
    // An indent of -1 keeps the result on one line. The replace handler substitutes invalid UTF-8,
    // where the default one would throw.
    return text.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::string inQuotesList(const Json& texts) {
    std::string out;
    for (const Json& text : texts) {
        out += out.empty() ? "" : " ";
        out += inQuotes(text);
    }
    return out;
}

// The control with the id among the dialog's windows (a property sheet's page holds its own).
HWND findControl(HWND parent, int id) {
    // Each child is checked before its own children, and the first match wins when an id occurs
    // more than once.
    for (HWND child = GetWindow(parent, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
        if (GetDlgCtrlID(child) == id) {
            return child;
        }
        if (const HWND inner = findControl(child, id); inner != nullptr) {
            return inner;
        }
    }
    return nullptr;
}

bool isPassword(HWND dialog, int id) {
    const HWND control = findControl(dialog, id);
    return control != nullptr && (GetWindowLongW(control, GWL_STYLE) & ES_PASSWORD) != 0;
}

// The rows under a control, numbered as a "select" step counts them; the selected one marked.
void addRows(std::string& out, const Json& rows, long long selected, bool tree) {
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // Both prefixes are six characters wide, so the row numbers line up whether or not a row
        // is marked.
        out += static_cast<long long>(i) == selected ? "    * " : "      ";
        out += std::to_string(i);
        out += ' ';
        if (tree) {
            // Tree rows are [depth, text] pairs. Row 3 at depth 2 is written as its number, a
            // blank, four more blanks and the quoted text.
            out.append(2 * static_cast<std::size_t>(std::max(rows[i][0].get<int>(), 0)), ' ');
            out += inQuotes(rows[i][1]);
        } else {
            // List view rows are arrays of cells, while list and combo items are plain texts.
            out += rows[i].is_array() ? inQuotesList(rows[i]) : inQuotes(rows[i]);
        }
        out += '\n';
    }
}

std::string controlLine(HWND dialog, const Json& control, long long focus) {
    const int id = control["id"].get<int>();
    const std::string kind = control["kind"].get<std::string>();
    std::string out = "  ";
    out += std::to_string(id);
    out += ' ';
    out += kind;
    out += ' ';
    // The kind is tested first because the low style bits mean something different in each window
    // class.
    if (kind == "edit" && isPassword(dialog, id)) {
        out += inQuotes(std::string(control["text"].get<std::string>().size(), '*'));
    } else {
        out += inQuotes(control["text"]);
    }
    if (!control["enabled"].get<bool>()) {
        out += " disabled";
    }
    if (id == focus) {
        out += " focus";
    }
    if (control.contains("checked")) {
        static const char* const kChecks[] = {" unchecked", " checked", " indeterminate"};
        // The cap keeps the index inside the table for any larger value.
        out += kChecks[std::min(control["checked"].get<unsigned>(), 2U)];
    }
    if (control.value("pushed", false)) {
        out += " pushed";
    }
    if (control.value("readonly", false)) {
        out += " read-only";
    }
    if (control.contains("pos")) {
        out += " at ";
        out += std::to_string(control["pos"].get<long long>());
        // A progress bar has a position but no range, so it ends after "at 40", while a trackbar
        // goes on with "of 0..100".
        if (control.contains("min")) {
            out += " of ";
            out += std::to_string(control["min"].get<long long>());
            out += "..";
            out += std::to_string(control["max"].get<long long>());
        }
    }
    if (control.contains("columns") && !control["columns"].empty()) {
        out += " columns ";
        out += inQuotesList(control["columns"]);
    }
    out += '\n';
    // The default of -1 equals no row index, so no row is marked.
    const long long selected = control.value("selected", -1LL);
    if (control.contains("items")) {
        addRows(out, control["items"], selected, false);
    } else if (control.contains("rows")) {
        addRows(out, control["rows"], selected, kind == "tree");
    }
    return out;
}

} // namespace

std::string DialogText(HWND dialog) {
    const Json state = Json::parse(DialogStateJson(dialog));
    std::string out = "[";
    out += state["caption"].get<std::string>();
    out += ']';
    if (!state["enabled"].get<bool>()) {
        out += " disabled";
    }
    if (state.contains("pages")) {
        out += " pages ";
        out += inQuotesList(state["pages"]);
        out += ", page ";
        out += std::to_string(state["page"].get<int>());
    }
    out += '\n';
    const long long focus = state["focus"].get<long long>();
    for (const Json& control : state["controls"]) {
        // Controls on hidden windows are left out, along with their rows.
        if (control["visible"].get<bool>()) {
            out += controlLine(dialog, control, focus);
        }
    }
    return out;
}

} // namespace tvx::driver
