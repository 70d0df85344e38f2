// build/bin/lusko: the scanner program; the application object runs the whole program.
#include "scanner/lusko/LuskoApp.h"

CLuskoApp app;
