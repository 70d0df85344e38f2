/*
 * One routine both writes and reads the settings record, so its two field lists must keep the same
 * order and types.
 */
#include "platform/rudave/OptimizationParameters.h"

#include "platform/mfc/CArchive.h"

void OptimizationParameters::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ar << BYTE{0} << lengthStep << angularStep << flexibilityStep << cx << cy << cz
           << BYTE{useToolOrientationWeighting ? BYTE{1} : BYTE{0}} << LONG{maxIterations}
           << convergenceTolerance;
        return;
    }
    BYTE version = 0;
    BYTE weighting = 0;
    ar >> version >> lengthStep >> angularStep >> flexibilityStep >> cx >> cy >> cz >> weighting >>
        maxIterations >> convergenceTolerance;
    // Storing writes exactly 0 or 1; loading takes any nonzero byte as true.
    useToolOrientationWeighting = weighting != 0;
}
