/*
 * Reads a window and its controls into plain values that another thread can show without asking
 * the window again. The dialog driver's state gives most of them as JSON text, looked up by name
 * with a fallback for what a control does not have; style, image, progress range and recorded
 * paint are read separately by window handle. Control positions come in screen coordinates and are
 * moved to the client area's origin, so that origin is found before the controls are read.
 */
#include "platform/qtview/WindowSnapshot.h"

#include "platform/win32/CommCtrl.h"
#include "platform/win32/RecordingDc.h"
#include "platform/win32/WinGdi.h"
#include "platform/win32/WinUser.h"
#include "platform/win32/detail/DisplayLink.h"
#include "platform/win32/driver/DialogStateJson.h"

#include <nlohmann/json.hpp>

namespace tvx::qtview {
namespace {

// What the window painted, its latest lines at most (a window that repaints for hours keeps
// every paint in its recording).
std::vector<std::string> drawingOf(HWND window) {
    constexpr std::size_t kLatest = 4096;
    std::vector<std::string> lines = RecordingDc::TraceOf(window);
    // Of 5000 lines the first 904 go, and the rest keep their order.
    if (lines.size() > kLatest) {
        lines.erase(lines.begin(), lines.end() - static_cast<std::ptrdiff_t>(kLatest));
    }
    return lines;
}

// Gives JSON null for a name that is not there; text that is not valid JSON makes parse throw.
nlohmann::json field(const std::vector<StateField>& fields, std::string_view name) {
    for (const StateField& f : fields) {
        if (f.name == name) {
            return nlohmann::json::parse(f.json);
        }
    }
    return nullptr;
}

// A field that holds JSON null counts as missing too. A value that cannot be read as T throws
// instead of giving the fallback.
template <class T> T fieldOr(const std::vector<StateField>& fields, std::string_view name, T fallback) {
    const nlohmann::json value = field(fields, name);
    return value.is_null() ? fallback : value.get<T>();
}

QRect screenRect(const std::vector<StateField>& fields) {
    const nlohmann::json r = field(fields, "rect");
    if (!r.is_array() || r.size() != 4) {
        return {};
    }
    // The four numbers are left, top, right and bottom: [10, 20, 110, 50] gives a rectangle of 100
    // by 30 at 10,20.
    const int left = r[0].get<int>();
    const int top = r[1].get<int>();
    return QRect(left, top, r[2].get<int>() - left, r[3].get<int>() - top);
}

// A bitmap static's image (a 32-bit section, rows from the bottom), copied; null for none.
QImage bitmapOf(HWND control) {
    const auto image = reinterpret_cast<HBITMAP>(SendMessageW(control, STM_GETIMAGE, IMAGE_BITMAP, 0));
    BITMAP b;
    if (image == nullptr || GetObjectW(image, sizeof b, &b) != sizeof b || b.bmBits == nullptr ||
        b.bmBitsPixel != 32 || b.bmWidth <= 0 || b.bmHeight <= 0) {
        return {};
    }
    // This QImage only refers to the bitmap's own memory; mirrored() makes the copy that the
    // snapshot can keep, with the top row first.
    const QImage rows(static_cast<const uchar*>(b.bmBits), b.bmWidth, b.bmHeight, b.bmWidthBytes,
                      QImage::Format_RGB32);
    return rows.mirrored();
}

ControlSnapshot readControl(const tvx::ControlState& state, QPoint clientOrigin) {
    ControlSnapshot c;
    c.window = state.window;
    c.id = fieldOr(state.fields, "id", 0);
    c.kind = fieldOr<std::string>(state.fields, "kind", "other");
    c.style = static_cast<DWORD>(GetWindowLongW(state.window, GWL_STYLE));
    c.rect = screenRect(state.fields).translated(-clientOrigin);
    c.enabled = fieldOr(state.fields, "enabled", true);
    c.visible = fieldOr(state.fields, "visible", true);
    c.text = fieldOr<std::string>(state.fields, "text", "");
    c.checked = fieldOr(state.fields, "checked", 0);
    c.items = fieldOr(state.fields, "items", std::vector<std::string>());
    if (c.kind == "listview") {
        c.columns = fieldOr(state.fields, "columns", std::vector<std::string>());
        c.rows = fieldOr(state.fields, "rows", std::vector<std::vector<std::string>>());
    } else if (c.kind == "tree") {
        // Rows in the order shown, each [depth, text].
        for (const nlohmann::json& row : field(state.fields, "rows")) {
            // depths and rows grow together, so that an index means the same row in both.
            c.depths.push_back(row.at(0).get<int>());
            c.rows.push_back({row.at(1).get<std::string>()});
        }
    }
    c.selected = fieldOr(state.fields, "selected", -1);
    c.position = fieldOr(state.fields, "pos", 0);
    c.drawing = drawingOf(state.window);
    // The static's type is a number in the low bits and not a flag, so it is masked out and
    // compared whole.
    if (c.kind == "static" && (c.style & SS_TYPEMASK) == SS_BITMAP) {
        c.bitmap = bitmapOf(state.window);
    }
    if (c.kind == "progress") {
        // TRUE asks for the low limit, FALSE for the high one.
        c.minimum = static_cast<int>(SendMessageW(state.window, PBM_GETRANGE, TRUE, 0));
        c.maximum = static_cast<int>(SendMessageW(state.window, PBM_GETRANGE, FALSE, 0));
    } else {
        c.minimum = fieldOr(state.fields, "min", 0);
        c.maximum = fieldOr(state.fields, "max", 100);
    }
    return c;
}

} // namespace

HWND TopLevelOf(HWND hwnd) {
    // GetParent also gives the owner of a popup, so the style is tested first: an owned dialog is
    // its own top-level window.
    while ((GetWindowLongW(hwnd, GWL_STYLE) & WS_CHILD) != 0 && GetParent(hwnd) != nullptr) {
        hwnd = GetParent(hwnd);
    }
    return hwnd;
}

WindowSnapshot TakeSnapshot(HWND topLevel) {
    WindowSnapshot w;
    w.window = topLevel;
    // A person's actions are later queued for this thread, which is why the snapshot must be taken
    // on the window's own.
    w.thread = std::this_thread::get_id();
    w.visible = IsWindowVisible(topLevel) != FALSE;
    w.modal = detail::RunsModalLoop(topLevel);
    // A hidden window is read no further: its view is removed, and the handle is enough for that.
    if (!w.visible) {
        return w;
    }
    const DialogState state = ReadDialogState(topLevel);
    w.caption = fieldOr<std::string>(state.fields, "caption", "");
    w.focus = fieldOr(state.fields, "focus", -1);
    w.drawing = drawingOf(topLevel);
    w.pages = fieldOr(state.fields, "pages", std::vector<std::string>());
    w.page = fieldOr(state.fields, "page", -1);
    RECT client{};
    GetClientRect(topLevel, &client);
    POINT origin{0, 0};
    ClientToScreen(topLevel, &origin);
    w.client = QRect(origin.x, origin.y, client.right - client.left, client.bottom - client.top);
    for (const tvx::ControlState& control : state.controls) {
        w.controls.push_back(readControl(control, w.client.topLeft()));
    }
    return w;
}

} // namespace tvx::qtview
