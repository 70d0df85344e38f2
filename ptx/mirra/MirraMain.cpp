// The one application object of the Mirra program.
#include "ptx/mirra/CMirraApp.h"

CMirraApp theApp;
