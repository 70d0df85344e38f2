// build/bin/hulva: the AG projector program; the application object runs the whole program.
#include "projector_apps/hulva/HulvaApp.h"

HulvaApp theApp;
