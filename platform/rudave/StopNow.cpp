/*
 * Defines the one flag all searches share, initially clear.
 */
#include "platform/rudave/StopNow.h"

std::atomic<bool> StopNow{false};
