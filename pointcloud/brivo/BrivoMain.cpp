// The one application object of the Brivo program.
#include "pointcloud/brivo/CBrivoApp.h"

CBrivoApp theApp;
