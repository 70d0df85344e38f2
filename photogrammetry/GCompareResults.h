// The plain results of comparing records: differences (this record's value minus the other's), flags
// for labels or counts that do not match, and the nested results of the contained records. When labels
// differ, the numeric members stay 0.
#pragma once

#include "photogrammetry/KelvoExport.h"

#include <array>
#include <string>
#include <vector>

struct KELVO_EXPORT GImagePointCompare {
    bool differentLabel = false;
    std::string label;
    double dx = 0, dy = 0, dvx = 0, dvy = 0;
};

struct KELVO_EXPORT GObjectPointCompare {
    bool differentLabel = false;
    std::string label;
    double dX = 0, dY = 0, dZ = 0, di = 0, dj = 0, dk = 0;
    int dnRays = 0;
    double doffset = 0;
    std::array<double, 9> dmatrix{}; // 3 x 3, row by row
};

struct KELVO_EXPORT GStationParametersCompare {
    std::array<double, 16> dmatrix{}; // 4 x 4, row by row
    std::vector<GImagePointCompare> imagePoints;
    bool differentImagePointCount = false;
};

struct KELVO_EXPORT GCameraParametersCompare {
    double dc = 0, dxp = 0, dyp = 0, dK1 = 0, dK2 = 0, dK3 = 0, dP1 = 0, dP2 = 0, dB1 = 0, dB2 = 0;
    int dImageWidth = 0, dImageHeight = 0;
    double dPixelSize = 0;
    bool differentStationCount = false;
    std::vector<GStationParametersCompare> stations;
};

struct KELVO_EXPORT GPointCloudCompare {
    std::vector<GObjectPointCompare> points;
    bool differentPointCount = false;
};

struct KELVO_EXPORT GPhotogrammetryProjectCompare {
    std::vector<GCameraParametersCompare> cameras;
    bool differentCameraCount = false;
    bool differentPointCloudCount = false;
    std::vector<GPointCloudCompare> pointClouds;
    GPointCloudCompare objectPoints;
};
