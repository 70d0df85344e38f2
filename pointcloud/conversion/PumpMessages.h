// Dispatches every waiting message of the thread's queue (each offered to the application's
// pre-translation first), so that a long job on the dialog's thread keeps the dialog alive.
#pragma once

namespace tvx {

void PumpMessages();

} // namespace tvx
