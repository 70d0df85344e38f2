// Kelvo's exported classes keep the default visibility whatever the build's preset.
#pragma once

#define KELVO_EXPORT __attribute__((visibility("default")))
