// Shows the program's windows on a display when one is wanted: with TVX_DISPLAY=qt, or with
// TVX_DISPLAY unset when a display is there (DISPLAY or WAYLAND_DISPLAY); TVX_DISPLAY=none keeps
// them headless. The view is a shared library beside the stand-in's, loaded only here.
#pragma once

#include <string>
#include <vector>

namespace tvx {

// Call once, on the thread that runs the program's windows, before it makes any. True when a
// display shows them; when one was wanted but cannot be had, says why on standard error and the
// windows stay headless. In a program whose driver asks for pictures of its windows
// (ProgramPictures.h), starts the pictures in place of the display and answers the driver there.
bool StartDisplay();

// Draws the windows on Qt's offscreen platform, where no display is needed, so that pictures of
// them can be written; in place of StartDisplay, under the same conditions. True when it started.
bool StartPictures();
// Writes a PNG picture of each shown top-level window as FOLDER/STEM-N.png (N from 1, in the
// order the windows were made) and returns the files written; none without a view. Call on the
// thread that started the view, between the steps of a run.
std::vector<std::string> WriteWindowPictures(const std::string& folder, const std::string& stem);

} // namespace tvx
