// The one application object of the Brivo program.
#include "CBrivoApp.h"

CBrivoApp theApp;
