// Forward kinematics: gravity moments on the joints, their deflections, then the chained frames.
#include "robotics/Manipulator.h"

#include <cstring>

namespace {

// The segment's deflection rotation applied after its link transform.
void deflect(Segment& segment) {
    if (!segment.deflection.IsZero()) {
        Transform rotation;
        rotation.SetRotation(segment.deflection);
        segment.toPrevious = segment.toPrevious * rotation;
    }
}

void computeDeflectedLink(Segment& segment) {
    segment.ComputeSegmentToPrevious();
    deflect(segment);
}

// The link's deflection: its moment times its flexibility, over the divisor. False when the link has
// no flexibility (the deflection is zero then).
bool computeDeflection(Segment& link, double divisor) {
    link.deflection.Zero();
    Vector flexibility;
    link.GetCurrentFlexibilityValue(flexibility);
    if (flexibility.IsZero()) {
        return false;
    }
    link.deflection = {link.moment.x * flexibility.x / divisor, link.moment.y * flexibility.y / divisor,
                       link.moment.z * flexibility.z / divisor};
    return true;
}

// The next frame of a chain, normalised; out is neither factor, so the product goes straight into it.
void chainInto(const Transform& __restrict soFar, const Transform& __restrict link,
               Transform& __restrict out) {
    out = soFar * link;
    out.Normalize();
}

// The identity but perhaps for the signs of its zeros; the identity times it is then exactly the
// identity (each sum of products has a +0 term, and +0 + -0 is +0).
bool equalsIdentity(const Transform& transform) {
    static const Transform identity;
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            if (!(transform.M[r][c] == identity.M[r][c])) {
                return false;
            }
        }
    }
    return true;
}

// Bit for bit the identity (no negative zeros).
bool isExactIdentity(const Transform& transform) {
    static const Transform identity;
    return std::memcmp(transform.M, identity.M, sizeof identity.M) == 0;
}

} // namespace

void Manipulator::ForwardKinematics() {
    const std::size_t n = segments.GetSize();
    if (n < 2) {
        return;
    }
    const auto chain = segments.begin(); // the links stay; each is taken without a bounds check
    // When loaded, the base's deflected link and the robot links' undeflected ones are in place.
    // Else every moment is zero, set in the link loop.
    const bool linksInPlace = ComputeLoading();
    if (linksInPlace) {
        ComputeDeflection();
    }
    // Every link first: the sines and cosines do not wait for the chained products.
    for (std::size_t i = 0; i < n; ++i) {
        Segment& segment = *chain[i];
        const bool robotLink = i > 0 && i + 1 < n;
        if (!linksInPlace) {
            if (!robotLink) {
                computeDeflectedLink(segment);
                continue;
            }
            segment.moment.Zero();
            if (computeDeflection(segment, toolLoad.deflectionDivisor)) {
                computeDeflectedLink(segment);
            } else {
                segment.ComputeSegmentToPrevious();
            }
        } else if (robotLink) {
            deflect(segment);
        } else if (i > 0) {
            computeDeflectedLink(segment);
        }
    }
    const Transform identity;
    Segment& base = *chain[0];
    // With the base frame exactly the identity, each frame in the part is the same product of the
    // same factors as the frame in the base.
    bool partIsBase = equalsIdentity(base.toPrevious);
    if (partIsBase) {
        base.inPart = identity; // what the product and Normalize give for it
    } else {
        base.inPart = identity * base.toPrevious;
        base.inPart.Normalize();
        partIsBase = isExactIdentity(base.inPart);
    }
    const Transform* inPartSoFar = &base.inPart;
    const Transform* inBaseSoFar = &identity;
    for (std::size_t i = 1; i < n; ++i) {
        Segment& segment = *chain[i];
        chainInto(*inBaseSoFar, segment.toPrevious, segment.inBase);
        inBaseSoFar = &segment.inBase;
        if (partIsBase) {
            segment.inPart = segment.inBase;
        } else {
            chainInto(*inPartSoFar, segment.toPrevious, segment.inPart);
        }
        inPartSoFar = &segment.inPart;
    }
    flangeInBase = chain[n - 2]->inBase;
    toolInPart = chain[n - 1]->inPart;
    toolInBase = chain[n - 1]->inBase;
    baseInPart = chain[0]->inPart;
}

bool Manipulator::ComputeLoading() {
    const std::size_t n = segments.GetSize();
    bool loaded = toolLoad.mass != 0.0;
    const auto chain = segments.begin();
    for (std::size_t i = 1; i + 1 < n; ++i) {
        const Segment& link = *chain[i];
        loaded |= (link.originMass != 0.0) | (link.cgMass != 0.0);
    }
    if (!loaded) {
        return false;
    }

    // The undeflected chain, its links first.
    Segment& base = *segments[0];
    computeDeflectedLink(base);
    for (std::size_t i = 1; i + 1 < n; ++i) {
        segments[i]->ComputeSegmentToPrevious();
    }
    const Transform identity;
    const Transform* flange = &identity;
    for (std::size_t i = 1; i + 1 < n; ++i) {
        Segment& link = *segments[i];
        link.inBase = *flange * link.toPrevious;
        flange = &link.inBase;
    }
    const Vector toolCenter = *flange * toolLoad.centerOfGravity;

    // Gravity in the robot-base frame, through the base segment as it stands now.
    Vector gravity = (!base.toPrevious).MultiplyRot(gravityVectorInPart);
    gravity.Normalize();

    for (std::size_t f = 1; f + 1 < n; ++f) {
        Segment& link = *segments[f];
        const Transform fromBase = !link.inBase;
        const Vector center = fromBase * toolCenter;
        const Vector down = fromBase.MultiplyRot(gravity);
        Vector moment;
        if (toolLoad.mass != 0.0) {
            moment = center ^ (down * toolLoad.mass);
        }
        if (link.cgMass != 0.0) {
            moment += link.centerOfMass ^ (down * link.cgMass);
        }
        for (std::size_t k = f + 1; k + 1 < n; ++k) {
            const Segment& later = *segments[k];
            if (later.originMass == 0.0 && later.cgMass == 0.0) {
                continue;
            }
            const Transform laterInLink = fromBase * later.inBase;
            if (later.originMass != 0.0) {
                moment += (laterInLink * Vector()) ^ (down * later.originMass);
            }
            if (later.cgMass != 0.0) {
                moment += (laterInLink * later.centerOfMass) ^ (down * later.cgMass);
            }
        }
        link.moment = moment * 0.001;
    }
    return true;
}

void Manipulator::ComputeDeflection() {
    for (std::size_t i = 1; i + 1 < segments.GetSize(); ++i) {
        computeDeflection(*segments[i], toolLoad.deflectionDivisor);
    }
}

void Manipulator::ForwardKinematicsWithFlangeOffset(const Transform& offset) {
    const std::size_t n = segments.GetSize();
    if (n <= 2) {
        return;
    }
    ForwardKinematics();
    Segment& flange = *segments[n - 2];
    flange.toPrevious = flange.toPrevious * offset;
    flange.toPrevious.Normalize();
    Transform inPartSoFar = segments[n - 3]->inPart;
    Transform inBaseSoFar = segments[n - 3]->inBase;
    for (std::size_t i = n - 2; i < n; ++i) {
        Segment& segment = *segments[i];
        segment.inPart = inPartSoFar * segment.toPrevious;
        segment.inPart.Normalize();
        inPartSoFar = segment.inPart;
        segment.inBase = inBaseSoFar * segment.toPrevious;
        segment.inBase.Normalize();
        inBaseSoFar = segment.inBase;
    }
    flangeInBase = segments[n - 2]->inBase;
    toolInPart = segments[n - 1]->inPart;
    toolInBase = segments[n - 1]->inBase;
}
