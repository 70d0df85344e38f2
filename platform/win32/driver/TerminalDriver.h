// The person at the terminal operates the modal dialogs that no script drives: a dialog driver takes
// its steps from standard input, in the step language of the dialog scripts (DialogDriver.h), and
// before each step the innermost dialog is shown as text (DialogText.h) with a prompt on standard
// error. The dialogs' loops go on while the person types (standard input is polled with the thread's
// other events, so timers and sockets keep running); an empty line shows the dialog again, a step
// that fails says why, and at the end of the input the steps have run out: the open dialogs get
// Escape, one after the other.
#pragma once

#include "platform/win32/detail/DialogHooks.h"

#include <memory>

namespace tvx::driver {

// A driver of the modal dialogs of this thread that reads its steps from the terminal.
std::unique_ptr<detail::ModalObserver> MakeTerminalDriver();

// From now on a modal dialog that no script drives is operated from the terminal when a person is
// there (Terminal.h); the framework's entry does this for every program.
void AnswerDialogsAtTerminal();

} // namespace tvx::driver
