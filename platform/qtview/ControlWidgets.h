// The widget that shows each kind of control, and how what a person does in it reaches the
// control: as the dialog driver's actions, run on the thread that owns the control's window.
// Widgets only show the stand-in's state; they are brought up to date with their signals blocked.
#pragma once

#include "platform/qtview/WindowSnapshot.h"
#include "platform/win32/driver/PersonActions.h"

#include <functional>
#include <string>

class QWidget;

namespace tvx::qtview {

using Action = std::function<std::string(driver::PersonActions& person)>;
// Hands an action on to the thread that owns the window.
using Act = std::function<void(Action action)>;

// The widget kind a control is shown with; a control whose kind changes gets a new widget.
std::string WidgetKindOf(const ControlSnapshot& control);
QWidget* MakeControlWidget(const ControlSnapshot& control, QWidget* parent, const Act& act);
void UpdateControlWidget(QWidget* widget, const ControlSnapshot& control);
// The platform's virtual key of a Qt key that a dialog or a program may handle, or 0.
WPARAM VirtualKeyOf(int qtKey);

} // namespace tvx::qtview
