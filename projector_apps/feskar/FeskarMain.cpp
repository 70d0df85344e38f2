// The program build/bin/feskar: its one application object.
#include "projector_apps/feskar/FeskarApp.h"

CFeskarApp theApp;
