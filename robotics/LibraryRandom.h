// The library's one random-number generator, alive from load to unload; threads may share it.
#pragma once

#include "platform/rudave/RandomDataGenerator.h"

RandomDataGenerator& LibraryRandom();
