// The small value classes of a scan's data header; each is archived only as part of the header.
#pragma once

#include "platform/win32/WinTypes.h"

// Both ends start at 0, so widening from these values alone keeps 0 in the range: points from 5 to
// 9 would give 0 to 9.
struct tvxE57CartesianBounds {
    double xMinimum = 0, xMaximum = 0;
    double yMinimum = 0, yMaximum = 0;
    double zMinimum = 0, zMaximum = 0;
};

struct tvxE57SphericalBounds {
    double rangeMinimum = 0, rangeMaximum = 0;
    double elevationMinimum = 0, elevationMaximum = 0;
    double azimuthStart = 0, azimuthEnd = 0;
};

struct tvxE57IndexBounds {
    LONG rowMinimum = 0, rowMaximum = 0;
    LONG columnMinimum = 0, columnMaximum = 0;
    LONG returnMinimum = 0, returnMaximum = 0;
};

struct tvxE57IntensityLimits {
    float intensityMinimum = 0, intensityMaximum = 1.0f;
};

// Loading a header does not touch these, so a loaded header has whatever was set before, normally
// 0 to 1.
struct tvxE57ColorLimits {
    float redMinimum = 0, redMaximum = 1.0f;
    float greenMinimum = 0, greenMaximum = 1.0f;
    float blueMinimum = 0, blueMaximum = 1.0f;
};

struct tvxE57DateTime {
    double dateTimeValue = 0;
    LONG isAtomicClockReferenced = 0;
};

// The default is the identity rotation. Values are given by position, w first, so the member order
// matters to brace initialisers.
struct tvxE57Quaternion {
    double w = 1.0, x = 0, y = 0, z = 0;
};

struct tvxE57Pose {
    tvxE57Quaternion rotation;
    double translationX = 0, translationY = 0, translationZ = 0;
};
