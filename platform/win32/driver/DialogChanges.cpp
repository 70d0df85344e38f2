/*
 * Compares two readings of the open dialogs and writes the differences as a JSON array. Dialogs,
 * and the controls within them, are paired by window handle, and their fields by name, with values
 * compared as JSON text. Entries for closed dialogs come first, then the opened and changed ones
 * in the order of the second reading. The code relies on the order of fields: a control's first
 * field must be its id and a dialog's first its caption, since both are taken with front().
 */
#include "platform/win32/driver/DialogChanges.h"

#include "platform/json/JsonObject.h"

#include <algorithm>
#include <optional>

namespace tvx {
namespace {

template <typename State> const State* find(const std::vector<State>& states, HWND window) {
    const auto found =
        std::find_if(states.begin(), states.end(), [window](const State& s) { return s.window == window; });
    return found != states.end() ? &*found : nullptr;
}

const std::string* valueOf(const std::vector<StateField>& fields, const std::string& name) {
    const auto found =
        std::find_if(fields.begin(), fields.end(), [&name](const StateField& f) { return f.name == name; });
    return found != fields.end() ? &found->json : nullptr;
}

// The fields of `after` whose value differs from the one in `before`.
std::vector<StateField> changedFields(const std::vector<StateField>& before,
                                      const std::vector<StateField>& after) {
    // Keeps the order of `after`, on which the callers' look at the first changed field rests. A
    // field found only in `before` is not reported.
    std::vector<StateField> changed;
    for (const StateField& field : after) {
        const std::string* earlier = valueOf(before, field.name);
        if (earlier == nullptr || *earlier != field.json) {
            changed.push_back(field);
        }
    }
    return changed;
}

std::vector<JsonObject> controlChanges(const DialogState& before, const DialogState& after) {
    std::vector<JsonObject> changes;
    for (const ControlState& control : before.controls) {
        if (find(after.controls, control.window) == nullptr) {
            JsonObject gone(JsonObject::Spacing::Compact);
            gone.raw("id", control.fields.front().json).boolean("gone", true);
            changes.push_back(gone);
        }
    }
    for (const ControlState& control : after.controls) {
        const ControlState* earlier = find(before.controls, control.window);
        // A control without an earlier state counts as changed in all its fields, so it is written
        // whole.
        const std::vector<StateField> changed =
            earlier != nullptr ? changedFields(earlier->fields, control.fields) : control.fields;
        if (changed.empty()) {
            continue;
        }
        JsonObject change(JsonObject::Spacing::Compact);
        // The id names the control even when it did not change: if only a field "text" differs,
        // the id is written before it. A new control's fields already begin with the id, which
        // must not appear twice.
        if (changed.front().name != "id") {
            change.raw("id", control.fields.front().json);
        }
        AddFields(change, changed);
        changes.push_back(change);
    }
    return changes;
}

// The dialog's changes, or nothing when it has none.
std::optional<JsonObject> dialogChanges(std::size_t place, const DialogState& before,
                                        const DialogState& after) {
    const std::vector<StateField> fields = changedFields(before.fields, after.fields);
    const std::vector<JsonObject> controls = controlChanges(before, after);
    if (fields.empty() && controls.empty()) {
        return std::nullopt;
    }
    JsonObject change(JsonObject::Spacing::Compact);
    change.integer("dialog", place);
    // The same rule as for a control's id: an unchanged caption is added as a label, a changed one
    // comes with the fields.
    if (fields.empty() || fields.front().name != "caption") {
        change.raw("caption", after.fields.front().json);
    }
    AddFields(change, fields);
    if (!controls.empty()) {
        change.objects("controls", controls);
    }
    return change;
}

} // namespace

std::string DialogChangesJson(const std::vector<DialogState>& before, const std::vector<DialogState>& after) {
    std::vector<JsonObject> changes;
    for (std::size_t i = 0; i < before.size(); ++i) {
        if (find(after, before[i].window) == nullptr) {
            JsonObject closed(JsonObject::Spacing::Compact);
            closed.integer("dialog", i).boolean("closed", true).raw("caption", before[i].fields.front().json);
            changes.push_back(closed);
        }
    }
    // Places count in `after` here but in `before` above. With A and B open first and then only a
    // changed B, both the closed A and the changed B carry "dialog":0.
    for (std::size_t i = 0; i < after.size(); ++i) {
        if (const DialogState* earlier = find(before, after[i].window)) {
            if (std::optional<JsonObject> change = dialogChanges(i, *earlier, after[i])) {
                changes.push_back(*change);
            }
            continue;
        }
        JsonObject opened(JsonObject::Spacing::Compact);
        opened.integer("dialog", i).boolean("opened", true);
        AddState(opened, after[i]);
        changes.push_back(opened);
    }
    std::string out = "[";
    for (const JsonObject& change : changes) {
        // The opening bracket alone has size 1, so the first object gets no comma before it.
        out += out.size() > 1 ? "," : "";
        out += change.close();
    }
    return out + "]";
}

} // namespace tvx
