/*
 * Reads live windows by sending them messages and turns what they answer into JSON text.
 * ReadDialogState gathers the dialog's own fields, then runs readControl on each child, which
 * classifies the window by class and style and hands it to the helper for its kind. Values become
 * JSON as soon as they are read, through Fields, which appends them to the state being filled.
 * AddState and the first DialogStateJson overload only join those finished pieces and touch no
 * window, so a state can be kept and written later. Focus is read with GetFocus, which knows only
 * the calling thread's windows, so the reading belongs on the dialog's thread.
 */
#include "platform/win32/driver/DialogStateJson.h"

#include "platform/json/JsonObject.h"
#include "platform/win32/CommCtrl.h"
#include "platform/win32/PrSht.h"
#include "platform/win32/TextConversion.h"
#include "platform/win32/WinUser.h"

#include <string_view>
#include <vector>

namespace tvx {
namespace {

// Writes each value as JSON into the fields of a state.
class Fields {
public:
    explicit Fields(std::vector<StateField>& into) : m_into(into) {}
    // The text goes in unchecked, so the caller must pass one complete JSON value. The order of
    // calls is the order of the fields in the output.
    Fields& raw(const char* name, std::string json) {
        m_into.push_back(StateField{name, std::move(json)});
        return *this;
    }
    // AppendJsonText writes the quotes along with the escapes, so its result is already a complete
    // value for raw().
    Fields& text(const char* name, std::u16string_view value) {
        std::string json;
        AppendJsonText(json, value);
        return raw(name, std::move(json));
    }
    Fields& number(const char* name, std::int64_t value) { return raw(name, std::to_string(value)); }
    Fields& boolean(const char* name, bool value) { return raw(name, value ? "true" : "false"); }

private:
    // Refers to the vector inside a state, so that state has to stay in place for as long as
    // fields are added through this object.
    std::vector<StateField>& m_into;
};

// The buffer has one unit more than the text because GetWindowTextW also writes a terminator. Its
// return value leaves the terminator out and trims the buffer: "OK" reports 2, reads into 3 units
// and is cut back to 2. A window without text gives an empty string.
std::u16string windowText(HWND hwnd) {
    std::u16string text(static_cast<std::size_t>(GetWindowTextLengthW(hwnd)) + 1, u'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(hwnd, text.data(), static_cast<int>(text.size()))));
    return text;
}

// A failed call returns 0 and so gives an empty name, which kindOf files under "other". Names
// longer than 63 units are cut.
std::u16string className(HWND hwnd) {
    WCHAR name[64];
    return std::u16string(name, static_cast<std::size_t>(GetClassNameW(hwnd, name, 64)));
}

// Screen coordinates in the order left, top, right, bottom, such as [10,5,90,25]. The rectangle
// starts zeroed, so a window that can't be read gives [0,0,0,0].
std::string rectJson(HWND hwnd) {
    RECT r{};
    GetWindowRect(hwnd, &r);
    std::string out = "[";
    for (const LONG value : {r.left, r.top, r.right, r.bottom}) {
        // Only the opening bracket is there before the first value, so a length above 1 means a
        // comma is due.
        out += out.size() > 1 ? "," : "";
        out += std::to_string(value);
    }
    out += ']';
    return out;
}

std::string textsJson(const std::vector<std::u16string>& texts) {
    std::string out = "[";
    for (std::size_t i = 0; i < texts.size(); ++i) {
        out += i == 0 ? "" : ",";
        AppendJsonText(out, texts[i]);
    }
    return out + "]";
}

// The button types are consecutive numbers, not flags, so the masked style is compared whole.
// Testing bits would mix them up: BS_AUTO3STATE is 6 and contains the 4 of BS_RADIOBUTTON. Default
// and owner-drawn buttons end up as plain "button".
const char* buttonKind(DWORD style) {
    switch (style & BS_TYPEMASK) {
    case BS_CHECKBOX:
    case BS_AUTOCHECKBOX:
    case BS_3STATE:
    case BS_AUTO3STATE:
        return "checkbox";
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON:
        return "radio";
    case BS_GROUPBOX:
        return "group";
    default:
        return "button";
    }
}

// The names returned here steer the branches in readControl and are read again by DialogText, so
// renaming one means changing those places too. They are string literals, which lets callers keep
// a view of them.
const char* kindOf(std::u16string_view cls, DWORD style) {
    struct Entry {
        std::u16string_view cls;
        const char* kind;
    };
    // Class names are compared exactly, including case. Button is handled apart because its one
    // class covers several kinds.
    static constexpr Entry kKinds[] = {{u"Edit", "edit"},
                                       {u"Static", "static"},
                                       {u"ComboBox", "combo"},
                                       {u"ListBox", "list"},
                                       {u"SysListView32", "listview"},
                                       {u"SysTreeView32", "tree"},
                                       {u"msctls_trackbar32", "trackbar"},
                                       {u"msctls_updown32", "updown"},
                                       {u"msctls_progress32", "progress"},
                                       {u"SysIPAddress32", "ipaddress"}};
    if (cls == u"Button") {
        return buttonKind(style);
    }
    for (const Entry& e : kKinds) {
        if (e.cls == cls) {
            return e.kind;
        }
    }
    return "other";
}

// Asks for the length first and sizes the buffer to fit. An error answer of -1 is raised to 0,
// which leaves room for just the terminator. The text is then measured up to its terminator, so
// the zero-filled buffer gives an empty string if nothing was written.
std::u16string itemText(HWND control, UINT lengthMessage, UINT textMessage, int index) {
    const LRESULT length = SendMessageW(control, lengthMessage, static_cast<WPARAM>(index), 0);
    std::u16string text(static_cast<std::size_t>(std::max<LRESULT>(length, 0)) + 1, u'\0');
    SendMessageW(control, textMessage, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
    text.resize(std::char_traits<char16_t>::length(text.c_str()));
    return text;
}

void addItems(Fields& out, HWND control, bool combo) {
    const UINT countMessage = combo ? CB_GETCOUNT : LB_GETCOUNT;
    std::vector<std::u16string> items;
    // An error answer is negative, so the loop doesn't run and "items" becomes an empty array.
    const int n = static_cast<int>(SendMessageW(control, countMessage, 0, 0));
    for (int i = 0; i < n; ++i) {
        items.push_back(combo ? itemText(control, CB_GETLBTEXTLEN, CB_GETLBTEXT, i)
                              : itemText(control, LB_GETTEXTLEN, LB_GETTEXT, i));
    }
    out.raw("items", textsJson(items));
    // Both messages answer -1 when nothing is selected, and that value is passed on as it is.
    out.number("selected", SendMessageW(control, combo ? CB_GETCURSEL : LB_GETCURSEL, 0, 0));
}

// The message returns how many units it copied, and only those are taken from the buffer. Text
// beyond 511 units is cut.
std::u16string cellText(HWND list, int row, int column) {
    WCHAR buffer[512];
    LVITEMW item;
    item.iSubItem = column;
    item.pszText = buffer;
    item.cchTextMax = 512;
    const LRESULT n =
        SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
    return std::u16string(buffer, static_cast<std::size_t>(n));
}

void addListView(Fields& out, HWND list) {
    std::vector<std::u16string> columns;
    // Columns are probed by rising index until the control refuses one, so the number of columns
    // needn't be known beforehand.
    for (int c = 0;; ++c) {
        WCHAR buffer[256];
        LVCOLUMNW column;
        column.mask = LVCF_TEXT;
        column.pszText = buffer;
        column.cchTextMax = 256;
        if (!SendMessageW(list, LVM_GETCOLUMNW, static_cast<WPARAM>(c), reinterpret_cast<LPARAM>(&column))) {
            break;
        }
        columns.emplace_back(buffer);
    }
    out.raw("columns", textsJson(columns));
    std::string rows = "[";
    const int n = static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
    for (int r = 0; r < n; ++r) {
        std::vector<std::u16string> cells;
        // A list view may have items but no columns, as in list or icon view. Reading at least one
        // cell keeps the item's own text, which is subitem 0.
        for (int c = 0; c < static_cast<int>(std::max<std::size_t>(columns.size(), 1)); ++c) {
            cells.push_back(cellText(list, r, c));
        }
        rows += r == 0 ? "" : ",";
        rows += textsJson(cells);
    }
    out.raw("rows", rows + "]");
    out.number("top", SendMessageW(list, LVM_GETTOPINDEX, 0, 0));
    // Starting from -1 makes the search include item 0. With several rows selected the first is
    // reported, and with none the answer is -1.
    out.number("selected", SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
}

HTREEITEM treeItem(HWND tree, UINT relation, HTREEITEM item) {
    return reinterpret_cast<HTREEITEM>(
        SendMessageW(tree, TVM_GETNEXTITEM, relation, reinterpret_cast<LPARAM>(item)));
}

// The rows in the order shown, each [depth, text]; the selected row's number (-1: none).
void addTreeRows(std::string& rows, int& count, int& selected, HWND tree, HTREEITEM first, int depth) {
    // The caret is the tree's selected item. Each level asks again, and the answer stays the same
    // because the walk doesn't change the selection.
    const HTREEITEM caret = treeItem(tree, TVGN_CARET, nullptr);
    for (HTREEITEM item = first; item != nullptr; item = treeItem(tree, TVGN_NEXT, item)) {
        WCHAR buffer[512] = {};
        TVITEMW request;
        request.mask = TVIF_TEXT | TVIF_HANDLE;
        request.hItem = item;
        request.pszText = buffer;
        request.cchTextMax = 512;
        SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&request));
        // All levels write into one flat array, so the comma depends on the running count and not
        // on the position among siblings.
        rows += count == 0 ? "[" : ",[";
        rows += std::to_string(depth);
        rows += ',';
        AppendJsonText(rows, std::u16string(buffer));
        rows += "]";
        selected = item == caret ? count : selected;
        ++count;
        // Going down before moving to the next sibling puts children right after their parent,
        // whether or not the branch is expanded. With A holding B, followed by C, the rows are
        // [0,"A"],[1,"B"],[0,"C"], and a selected C gives 2.
        addTreeRows(rows, count, selected, tree, treeItem(tree, TVGN_CHILD, item), depth + 1);
    }
}

void addTree(Fields& out, HWND tree) {
    std::string rows = "[";
    int count = 0;
    int selected = -1;
    addTreeRows(rows, count, selected, tree, treeItem(tree, TVGN_ROOT, nullptr), 0);
    rows += ']';
    out.raw("rows", rows);
    out.number("selected", selected);
}

void addRange(Fields& out, HWND control, std::string_view kind) {
    if (kind == "trackbar") {
        out.number("min", SendMessageW(control, TBM_GETRANGEMIN, 0, 0));
        out.number("max", SendMessageW(control, TBM_GETRANGEMAX, 0, 0));
        out.number("pos", SendMessageW(control, TBM_GETPOS, 0, 0));
        return;
    }
    if (kind == "updown") {
        int lower = 0;
        int upper = 0;
        // The range comes back through two pointers, the lower bound in wParam and the upper in
        // lParam.
        SendMessageW(control, UDM_GETRANGE32, reinterpret_cast<WPARAM>(&lower),
                     reinterpret_cast<LPARAM>(&upper));
        out.number("min", lower);
        out.number("max", upper);
        out.number("pos", SendMessageW(control, UDM_GETPOS32, 0, 0));
        return;
    }
    // What remains is a progress bar, which reports its position without a range.
    out.number("pos", SendMessageW(control, PBM_GETPOS, 0, 0));
}

// Adds nothing when the static holds no bitmap or the bitmap can't be described, so a missing
// "width" means no image was read.
void addImage(Fields& out, HWND control, const ImageFile& imageFile) {
    const auto image = reinterpret_cast<HBITMAP>(SendMessageW(control, STM_GETIMAGE, IMAGE_BITMAP, 0));
    BITMAP size;
    if (image == nullptr || GetObjectW(image, sizeof(size), &size) != sizeof(size)) {
        return;
    }
    out.number("width", size.bmWidth);
    out.number("height", size.bmHeight);
    // Calling an empty std::function throws, so the callback is tested first. GetParent gives the
    // page for a control on a property sheet and the dialog otherwise.
    const std::string file = imageFile ? imageFile(control, GetParent(control), image) : std::string();
    if (!file.empty()) {
        out.text("file", Utf8ToUtf16(file));
    }
}

ControlState readControl(HWND control, const ImageFile& imageFile) {
    const DWORD style = static_cast<DWORD>(GetWindowLongW(control, GWL_STYLE));
    // The class name is a temporary that ends with this statement. The view stays valid because it
    // refers to kindOf's literal.
    const std::string_view kind = kindOf(className(control), style);
    ControlState state{control, {}};
    Fields out(state.fields);
    out.number("id", GetDlgCtrlID(control));
    out.text("kind", Utf8ToUtf16(kind));
    out.text("text", windowText(control));
    // Enabled is the control's own flag and stays true inside a disabled dialog, whereas
    // IsWindowVisible also needs every parent to be visible.
    out.boolean("enabled", IsWindowEnabled(control) != FALSE);
    out.boolean("visible", IsWindowVisible(control) != FALSE);
    out.raw("rect", rectJson(control));
    if (kind == "checkbox" || kind == "radio") {
        out.number("checked", SendMessageW(control, BM_GETCHECK, 0, 0));
    } else if (kind == "button") {
        out.boolean("pushed", (SendMessageW(control, BM_GETSTATE, 0, 0) & 0x4) != 0);
    } else if (kind == "edit") {
        out.boolean("readonly", (style & ES_READONLY) != 0);
    } else if (kind == "combo" || kind == "list") {
        addItems(out, control, kind == "combo");
    } else if (kind == "listview") {
        addListView(out, control);
    } else if (kind == "tree") {
        addTree(out, control);
    } else if (kind == "trackbar" || kind == "updown" || kind == "progress") {
        addRange(out, control, kind);
    } else if (kind == "static" && (style & SS_TYPEMASK) == SS_BITMAP) {
        addImage(out, control, imageFile);
    }
    return state;
}

} // namespace

DialogState ReadDialogState(HWND dialog, const ImageFile& imageFile) {
    DialogState state{dialog, {}, {}};
    Fields out(state.fields);
    out.text("caption", windowText(dialog));
    out.boolean("enabled", IsWindowEnabled(dialog) != FALSE);
    const HWND focus = GetFocus();
    // IsChild looks at any depth, so a control on a sheet's page counts. Focus in another dialog
    // gives -1.
    out.number("focus", focus != nullptr && IsChild(dialog, focus) ? GetDlgCtrlID(focus) : -1);
    out.raw("rect", rectJson(dialog));
    const auto page = reinterpret_cast<HWND>(SendMessageW(dialog, PSM_GETCURRENTPAGEHWND, 0, 0));
    // This message number lies in the range dialogs may use for themselves, so an answer counts as
    // a page only if it is a window inside this dialog.
    const bool sheet = page != nullptr && IsChild(dialog, page);
    if (sheet) {
        std::vector<std::u16string> titles;
        for (WPARAM i = 0;; ++i) {
            WCHAR title[kPageTitleCapacity] = {};
            if (!SendMessageW(dialog, PSM_TVX_GETPAGETITLE, i, reinterpret_cast<LPARAM>(title))) {
                break;
            }
            titles.emplace_back(title);
        }
        out.raw("pages", textsJson(titles));
        out.number("page", SendMessageW(dialog, PSM_HWNDTOINDEX, reinterpret_cast<WPARAM>(page), 0));
    }
    // A sheet's frame buttons, then the controls of its active page.
    for (HWND child = GetWindow(dialog, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
        // The pages are children of the frame as well. Those the sheet knows by index are skipped
        // here, or each would be listed as a control of its own.
        if (!sheet || SendMessageW(dialog, PSM_HWNDTOINDEX, reinterpret_cast<WPARAM>(child), 0) < 0) {
            state.controls.push_back(readControl(child, imageFile));
        }
    }
    for (HWND child = sheet ? GetWindow(page, GW_CHILD) : nullptr; child != nullptr;
         child = GetWindow(child, GW_HWNDNEXT)) {
        state.controls.push_back(readControl(child, imageFile));
    }
    return state;
}

std::vector<DialogState> ReadDialogStates(const std::vector<HWND>& dialogs, const ImageFile& imageFile) {
    std::vector<DialogState> states;
    for (const HWND dialog : dialogs) {
        states.push_back(ReadDialogState(dialog, imageFile));
    }
    return states;
}

void AddFields(JsonObject& out, const std::vector<StateField>& fields) {
    for (const StateField& field : fields) {
        out.raw(field.name.c_str(), field.json);
    }
}

void AddState(JsonObject& out, const DialogState& state) {
    AddFields(out, state.fields);
    std::vector<JsonObject> controls;
    for (const ControlState& control : state.controls) {
        // Adding an element can move the earlier ones, so each object is filled through back()
        // right after it is added.
        controls.emplace_back(JsonObject::Spacing::Compact);
        AddFields(controls.back(), control.fields);
    }
    out.objects("controls", controls);
}

std::string DialogStateJson(const DialogState& state) {
    JsonObject out(JsonObject::Spacing::Compact);
    AddState(out, state);
    return out.close();
}

// Reads and writes in one go, for callers that don't need to compare or keep the state.
std::string DialogStateJson(HWND dialog, const ImageFile& imageFile) {
    return DialogStateJson(ReadDialogState(dialog, imageFile));
}

} // namespace tvx
