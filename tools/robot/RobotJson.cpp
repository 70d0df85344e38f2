/*
 * Turns a robot model and its computed frames into JSON objects for the tool's output. ModelJson
 * describes how the model is set up, segment by segment, while ForwardJson reports the frames that
 * a forward kinematics run has left in the robot. Neither computes anything on the robot, so
 * ForwardKinematics must be run before ForwardJson for the frames to match the joints. Small
 * helpers build the nested objects: segmentJson picks the writers for the segment's kind and
 * passes them to kindJson, and FrameJson writes each transform.
 */
#include "tools/robot/RobotJson.h"

#include "platform/rudave/GenVec.h"
#include "robotics/Manipulator.h"
#include "robotics/SegmentKinds.h"

#include <vector>

namespace RobotTool {

using tvx::JsonObject;

namespace {

// Writes a vector as an array of three numbers under the key. It returns the same object, so
// callers can end with it.
JsonObject& vec(JsonObject& json, const char* key, const Vector& v) {
    const double values[3] = {v.x, v.y, v.z};
    return json.vector(key, values);
}

JsonObject dhJson(const DHVector& r) {
    JsonObject json;
    json.number("alpha", r.alpha).number("a", r.a).number("d", r.d).number("theta", r.theta);
    return vec(json, "flexibility", r.flexibility);
}

JsonObject hrJson(const HRVector& r) {
    JsonObject json;
    json.number("alpha", r.alpha)
        .number("beta", r.beta)
        .number("l", r.l)
        .number("m", r.m)
        .number("theta", r.theta);
    return vec(json, "flexibility", r.flexibility);
}

// Translation and rotation are written as two arrays, unlike the DH and HR records, whose
// parameters have a key each.
JsonObject sixDofJson(const SixDOFVector& r) {
    JsonObject json;
    vec(json, "translation", r.translation);
    return vec(json, "rotation", r.rotation);
}

JsonObject dhFlagsJson(const DHFlags& f) {
    JsonObject json;
    return json.boolean("alpha", f.alpha)
        .boolean("a", f.a)
        .boolean("d", f.d)
        .boolean("theta", f.theta)
        .boolean("fz", f.fz)
        .boolean("fx", f.fx)
        .boolean("fy", f.fy);
}

JsonObject hrFlagsJson(const HRFlags& f) {
    JsonObject json;
    return json.boolean("alpha", f.alpha)
        .boolean("beta", f.beta)
        .boolean("l", f.l)
        .boolean("m", f.m)
        .boolean("theta", f.theta)
        .boolean("fz", f.fz);
}

// These flags are ints, unlike those of the other two kinds, so each is compared with zero; a 1 is
// printed as true.
JsonObject sixDofFlagsJson(const SixDOFFlags& f) {
    JsonObject json;
    return json.boolean("x", f.x != 0)
        .boolean("y", f.y != 0)
        .boolean("z", f.z != 0)
        .boolean("rx", f.rx != 0)
        .boolean("ry", f.ry != 0)
        .boolean("rz", f.rz != 0);
}

// The kind's records: kind, nominal, offsets and the three flag records.
template <class Kind, class RecordJson, class FlagsJson>
void kindJson(JsonObject& json, const char* kind, const Kind& segment, RecordJson record, FlagsJson flags) {
    // Nominal values and offsets go through one writer and the three sets of flags through
    // another, so each pair or group has the same keys. A field added to a writer appears in all
    // of them.
    json.text("kind", kind)
        .object("nominal", record(segment.nominal))
        .object("offsets", record(segment.offsets))
        .object("fullFlags", flags(segment.fullFlags))
        .object("partialFlags", flags(segment.partialFlags))
        .object("customFlags", flags(segment.customFlags));
}

// The component is given both as its number and as text. Fields held as integers but used as yes
// or no are compared with zero, so they are printed as booleans.
JsonObject jointJson(const JointVariable& joint) {
    JsonObject json;
    return json.integer("component", static_cast<std::uint64_t>(joint.component))
        .text("componentText", joint.GetComponentString().GetString())
        .boolean("hasEncoder", joint.hasEncoder != 0)
        .number("encoderValue", joint.encoderValue)
        .number("offset", joint.offset)
        .boolean("encoderMinus", joint.IsEncoderMinus())
        .boolean("usingAnotherEncoder", joint.usingAnotherEncoder != 0)
        .number("anotherEncoderIndex", joint.anotherEncoderIndex)
        .boolean("anotherEncoderMinus", joint.anotherEncoderMinus != 0)
        .number("lowerLimit", joint.lowerLimit)
        .number("upperLimit", joint.upperLimit);
}

JsonObject segmentJson(const Segment& segment) {
    JsonObject json;
    // The casts find the segment's real kind, which decides the keys of its records. A segment of
    // none of the three kinds gets no "kind" or records, but still has the common fields below.
    if (const auto* dh = dynamic_cast<const SegmentDH*>(&segment)) {
        kindJson(json, "DH", *dh, dhJson, dhFlagsJson);
    } else if (const auto* hr = dynamic_cast<const SegmentHR*>(&segment)) {
        kindJson(json, "HR", *hr, hrJson, hrFlagsJson);
    } else if (const auto* six = dynamic_cast<const Segment6DOF*>(&segment)) {
        kindJson(json, "6DOF", *six, sixDofJson, sixDofFlagsJson);
    }
    json.text("name", segment.name.GetString()).object("joint", jointJson(segment.joint));
    json.number("originMass", segment.originMass).number("cgMass", segment.cgMass);
    return vec(json, "centerOfMass", segment.centerOfMass);
}

} // namespace

// Gives the same frame in two forms: translation "t" with rotation "r", and the matrix "m".
JsonObject FrameJson(const Transform& frame) {
    Vector t, r;
    frame.GetTranslationRotation(t, r);
    JsonObject json;
    vec(json, "t", t);
    vec(json, "r", r);
    std::vector<std::vector<double>> rows;
    for (int row = 0; row < 3; ++row) {
        // Copies the four numbers of the row; the second pointer is one past the last. With three
        // rows, "m" holds twelve numbers.
        rows.emplace_back(frame.M[row], frame.M[row] + 4);
    }
    return json.rows("m", rows);
}

// The joints are those the caller asked for, not read back from the robot, so when "ok" is false
// the frames may belong to other joints.
JsonObject ForwardJson(const Manipulator& robot, const GenVec& joints, bool ok, bool links) {
    JsonObject json;
    json.numbers("joints", joints.values()).boolean("ok", ok);
    json.object("toolInBase", FrameJson(robot.toolInBase))
        .object("toolInPart", FrameJson(robot.toolInPart))
        .object("flangeInBase", FrameJson(robot.flangeInBase))
        .object("baseInPart", FrameJson(robot.baseInPart));
    // Without links the key is left out altogether, rather than written as an empty array.
    if (links) {
        std::vector<JsonObject> segments;
        for (const Segment* segment : robot.segments) {
            JsonObject link;
            // Frame, moment and deflection are read from the segment as the last forward run left
            // them.
            link.text("name", segment->name.GetString()).object("inBase", FrameJson(segment->inBase));
            vec(link, "moment", segment->moment);
            vec(link, "deflection", segment->deflection);
            segments.push_back(link);
        }
        json.objects("links", segments);
    }
    return json;
}

JsonObject ModelJson(const Manipulator& robot) {
    JsonObject json;
    json.text("name", robot.name.GetString()).boolean("hasRail", robot.hasRail != 0);
    json.number("toolMass", robot.toolLoad.mass);
    vec(json, "toolCenterOfGravity", robot.toolLoad.centerOfGravity);
    vec(json, "gravity", robot.gravityVectorInPart);
    std::vector<JsonObject> segments;
    // Segments are listed in chain order, so a segment's place in the array, counted from 0, is
    // the index that options such as --flex and --vary take.
    for (const Segment* segment : robot.segments) {
        segments.push_back(segmentJson(*segment));
    }
    return json.objects("segments", segments);
}

} // namespace RobotTool
