// Raising E57Exception with the place it was raised.
#pragma once

#include "platform/e57/E57Exception.h"

#define E57_THROW(code, context) throw ::e57::E57Exception((code), (context), __FILE__, __LINE__, __func__)
