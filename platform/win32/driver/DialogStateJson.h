// A dialog's state as one JSON object, for tools that show what a person would see beside the
// terminal view's DialogStatusLine: caption, enabled, focus (the focused control's id, -1 for none),
// rect, and its controls in tab order with id, kind, text, enabled, visible, rect and, by kind,
// checked (0, 1, 2), pushed, readonly, items and selected, columns, rows, top and selected, or
// min, max and pos; a bitmap static showing an image adds width and height, and file when the
// caller names one. A property sheet adds pages (the pages' captions) and page (the active one's
// index); its controls are the frame's, then the active page's. Texts go through the project's JSON
// escaping.
//
// The state is read into a DialogState first, each field's value already written as JSON, so that
// two readings can be compared field by field (DialogChanges.h).
#pragma once

#include "platform/json/JsonObject.h"
#include "platform/win32/WinGdi.h"

#include <functional>
#include <string>
#include <vector>

namespace tvx {

// The file a bitmap static's image was written to (the static, its page or dialog, the image), or
// an empty text for none.
using ImageFile = std::function<std::string(HWND control, HWND owner, HBITMAP image)>;

// One field of a state: its name and its value as JSON.
struct StateField {
    std::string name;
    std::string json;
};

struct ControlState {
    HWND window = nullptr;
    std::vector<StateField> fields; // "id" first
};

struct DialogState {
    HWND window = nullptr;
    std::vector<StateField> fields; // "caption" first; the controls apart
    std::vector<ControlState> controls;
};

DialogState ReadDialogState(HWND dialog, const ImageFile& imageFile = {});
// Each of the dialogs, in their order.
std::vector<DialogState> ReadDialogStates(const std::vector<HWND>& dialogs, const ImageFile& imageFile = {});

// Adds the fields, in their order, to an object being written.
void AddFields(JsonObject& out, const std::vector<StateField>& fields);
// Adds the dialog's fields and its "controls".
void AddState(JsonObject& out, const DialogState& state);
std::string DialogStateJson(const DialogState& state);
std::string DialogStateJson(HWND dialog, const ImageFile& imageFile = {});

} // namespace tvx
