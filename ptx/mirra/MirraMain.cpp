// The one application object of the Mirra program.
#include "CMirraApp.h"

CMirraApp theApp;
