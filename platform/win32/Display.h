// Shows the program's windows on a display when one is wanted: with TVX_DISPLAY=qt, or with
// TVX_DISPLAY unset when a display is there (DISPLAY or WAYLAND_DISPLAY); TVX_DISPLAY=none keeps
// them headless. The view is a shared library beside the stand-in's, loaded only here.
#pragma once

namespace tvx {

// Call once, on the thread that runs the program's windows, before it makes any. True when a
// display shows them; when one was wanted but cannot be had, says why on standard error and the
// windows stay headless.
bool StartDisplay();

} // namespace tvx
