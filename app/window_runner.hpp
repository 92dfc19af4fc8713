#pragma once
// The windowed frame loop: an SDL window, the OpenGL renderer, the SDL input
// backend, the immediate-mode GUI and the audio device around the Engine bundle.
// A script and a trace work here as in a headless run: the script's inputs come on
// top of the player's, and a screenshot after scripted input is repeatable because a
// run that writes one steps a fixed frame time.
#include "app/run_options.hpp"

namespace busao {

/// Plays in a window. Returns the process exit code; no display, a display that
/// cannot be opened, a scene or script that cannot be read, or a screenshot that
/// cannot be written gives one message on stderr and 2.
int run_windowed(const RunOptions& options);

}  // namespace busao
