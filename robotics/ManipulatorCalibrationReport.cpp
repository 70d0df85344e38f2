// The calibration report: the model, the modes, the statistics, the parameter sensitivities and
// correlation of a least-squares run, the flange offsets of repeated configurations and one row per
// pose, as comma-separated text.
#include "platform/mfc/CStringArray.h"
#include "platform/rudave/StringHelper.h"
#include "platform/rudave/TextFileContainer.h"
#include "robotics/ManipulatorCalibration.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace {

// A number printed as zero reads without a sign ("-0.000000" from a tiny negative value is 0.000000).
CString unsignedZero(const CString& number) {
    const std::string& text = number.str();
    // Past the sign, the text may hold nothing but zeros and the decimal point: "-0.000" loses its
    // sign, while "-0.010" keeps it because of the 1.
    if (text.size() > 1 && text[0] == '-' && text.find_first_not_of("0.", 1) == std::string::npos) {
        return CString(text.substr(1).c_str());
    }
    return number;
}

// The items of one row, built up and written as one line.
class Row {
public:
    // Returning the row lets calls be chained; the order of the calls is the order of the columns.
    Row& Text(const CString& item) {
        m_items.Add(item);
        return *this;
    }
    // The value goes to a printf-style format unchanged, so its type must match the format: an int
    // for "%d", a double for "%f". Sizes are cast to int by the callers for this reason.
    template <class T> Row& Number(const char* format, T value) {
        CString item;
        item.Format(format, value);
        return Text(unsignedZero(item));
    }
    Row& Point(const Vector& v) {
        CStringArray numbers;
        v.GetAsStrings(numbers, false);
        for (const CString& number : numbers) {
            m_items.Add(unsignedZero(number));
        }
        return *this;
    }
    // Translation first, then rotation, matching the order of the ToolInPart titles in the pose
    // header.
    Row& Frame(const Transform& t) {
        Vector translation;
        Vector rotation;
        t.GetTranslationRotation(translation, rotation);
        return Point(translation).Point(rotation);
    }
    void WriteTo(TextFileContainer& text) const { text.AddLine(StringHelper::SetCSVItemsIntoRow(m_items)); }

private:
    CStringArray m_items;
};

// The formatted text is written as it is, so commas in the format separate columns; Row instead
// leaves the separators to SetCSVItemsIntoRow.
template <class... Args> void line(TextFileContainer& text, const char* format, Args... args) {
    CString out;
    out.Format(format, args...);
    text.AddLine(out);
}

// Needs covariance, correlation and gradient sized for the current variable list, which
// CreateReport checks before the call, and live value pointers.
void writeSensitivities(TextFileContainer& text, const ManipCalVariableManager& variables) {
    const std::size_t n = variables.variables.GetSize();
    struct Entry {
        std::size_t index;
        double deviation;
        double sensitivity;
    };
    std::vector<Entry> entries;
    for (std::size_t i = 0; i < n; ++i) {
        // fabs keeps the root defined if a diagonal element is below zero. The sensitivity is the
        // deviation times the gradient: 0.2 and -5 give -1.
        const double deviation = std::sqrt(std::fabs(variables.covariance(i, i)));
        entries.push_back({i, deviation, deviation * variables.gradient[i]});
    }
    // Sorted by magnitude, smallest first, so the parameters with the strongest effect end the
    // table. The stable sort keeps equal ones in list order.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        return std::fabs(a.sensitivity) < std::fabs(b.sensitivity);
    });
    Row()
        .Text("Calibration Parameter")
        .Text("Offset")
        .Text("sqrt(Variance)")
        .Text("Gradient")
        .Text("Sensitivity")
        .WriteTo(text);
    for (const Entry& e : entries) {
        // The sort moved the entries, so variable and gradient are fetched through the remembered
        // index, not the position in the sorted list.
        const ManipCalVariableManager::CalVarPointer& variable = *variables.variables[e.index];
        Row()
            .Text(variable.name)
            .Number("%f", *variable.valuePointer)
            .Number("%.4e", e.deviation)
            .Number("%.4e", variables.gradient[e.index])
            .Number("%.4e", e.sensitivity)
            .WriteTo(text);
    }
    text.AddLine("");
    text.AddLine("Calibration Parameter Correlation");
    Row names;
    names.Text("Parameter");
    for (const ManipCalVariableManager::CalVarPointer* variable : variables.variables) {
        names.Text(variable->name);
    }
    names.WriteTo(text);
    // Rows and columns of the correlation follow the variable list, not the sorted order above, so
    // they line up with the names row.
    for (std::size_t i = 0; i < n; ++i) {
        Row row;
        row.Text(variables.variables[i]->name);
        for (std::size_t j = 0; j < n; ++j) {
            row.Number("%.4e", variables.correlation(i, j));
        }
        row.WriteTo(text);
    }
    text.AddLine("");
}

void writeOffsetTable(TextFileContainer& text, const ManipulatorOffsetTable& table,
                      const TVXObArray<ManipCalPose>& poses) {
    DoubleArray all;
    for (std::size_t i = 0; i < table.items.GetSize(); ++i) {
        const ManipulatorOffsetItem& item = *table.items[i];
        Row()
            .Number("Offset %d", static_cast<int>(i))
            .Text("Max BFT Resid:")
            .Number("%f", item.residuals.AbsMax())
            .WriteTo(text);
        Row()
            .Text("")
            .Text(" FlangePrimeInFlange:")
            .Frame(item.offset)
            .Text("Total Pos:")
            .Number("%f", item.offset.GetTranslation().Length())
            .Text("Total Rot:")
            .Number("%f", item.offset.GetRotation())
            .WriteTo(text);
        for (std::size_t k = 0; k < item.residuals.GetSize(); ++k) {
            // The pose list is indexed through the table, so both bounds are checked. A residual
            // without a matching pose gets no row but still enters the overall statistics.
            if (k < item.poseIndices.GetSize() && item.poseIndices[k] < poses.GetSize()) {
                Row()
                    .Text("")
                    .Text("")
                    .Text(poses[item.poseIndices[k]]->name)
                    .Number("%f", item.residuals.GetAt(k))
                    .WriteTo(text);
            }
            all.Add(item.residuals.GetAt(k));
        }
    }
    text.AddLine("");
    // These figures cover the residuals of all groups together, while the "Max BFT Resid:" of a
    // group covers just its own points.
    line(text, "Max BFT err:,%f", all.AbsMax());
    line(text, "Avg BFT err:,%f", all.AverageAbs());
    line(text, "RMS BFT err:,%f", all.RMS());
    text.AddLine("");
}

} // namespace

// Prints the stored results of the last evaluation and solve, but also builds the offset table and
// runs kinematics for it. The working model can therefore be left at the joints of some pose, and
// the poses' inOffsetTable marks change.
bool ManipulatorCalibration::CreateReport(TextFileContainer& text, const Transform& reportFrame) {
    manipulator->CreateReport(text);

    text.AddLine("");
    text.AddLine(CString("Base  DOF: ") + GetBaseCalModeString().str());
    text.AddLine(CString("Robot DOF: ") + GetRobotCalModeString().str());
    text.AddLine(CString("Tool  DOF: ") + GetToolCalModeString().str());
    text.AddLine("");

    line(text, "XYZ Max %f, Point: %s", positionMax, worstPoseName.GetString());
    line(text, "XYZ Avg %f, RMS %f", positionAverage, positionRms);
    line(text, "Orient. Max %f, Avg %f, RMS %f", orientationMax, orientationAverage, orientationRms);
    line(text, "Variables: %d,  Equations: %d,  Robustness: %.5f", variableCount, equationCount, robustness);

    CString motion = "Range of Motion (deg), ";
    for (std::size_t i = 0; i < rangeOfMotion.GetSize(); ++i) {
        // The heading already ends with a comma, so the first value comes without one: "Range of
        // Motion (deg), 10.0, 20.5".
        motion.AppendFormat(i == 0 ? "%.1f" : ", %.1f", rangeOfMotion[i]);
    }
    text.AddLine(motion);

    text.AddLine("");
    line(text, "Orientation Weight, %f", orientationWeight);
    const bool weighting = optimization.useToolOrientationWeighting;
    line(text, "Use Tool Orientation Weighting: %d", weighting ? 1 : 0);
    line(text, "Orientation Component Weights, %f, %f, %f", optimization.cx, optimization.cy,
         optimization.cz);
    text.AddLine("");

    DropStaleVariables(); // the values are read through the list's pointers
    const std::size_t n = variables.variables.GetSize();
    // The sensitivity section appears only when every result fits the variable list. After a
    // Hooke-Jeeves run the gradient is empty while the correlation may remain from an earlier run,
    // so the size test keeps old figures from being printed beside new variables.
    if (n >= 1 && variables.covariance.GetNumRows() == n && variables.covariance.GetNumCols() == n &&
        variables.correlation.GetNumRows() == n && variables.correlation.GetNumCols() == n &&
        variables.gradient.size() == n) {
        writeSensitivities(text, variables);
    }

    ManipulatorOffsetTable table;
    // The result is kept because it also decides whether the compensated rows and their summary
    // are written.
    const bool tableBuilt = BuildOffsetTransformTableFromConsecutivePoints(table);
    if (tableBuilt) {
        writeOffsetTable(text, table, poses);
    }

    text.AddLine("Manipulator pose data");
    Row header;
    for (const char* title :
         {"Active", "Name", "ToolInPartX", "ToolInPartY", "ToolInPartZ", "ToolInPartRx", "ToolInPartRy",
          "ToolInPartRz", "Residual X", "Residual Y", "Residual Z", "Residual XYZ Mag", "Residual Rx",
          "Residual Ry", "Residual Rz", "Residual Orient.", ""}) {
        header.Text(title);
    }
    // Joint titles are numbered from 0 and their count comes from the first pose. The load titles
    // follow the joints, so poses with another joint count would not line up with them.
    if (!poses.IsEmpty()) {
        for (std::size_t k = 0; k < poses[0]->jointValues.GetSize(); ++k) {
            header.Number("Joint %d", static_cast<int>(k));
        }
        for (const char* title : {"Tool Load", "CG X", "CG Y", "CG Z"}) {
            header.Text(title);
        }
    }
    header.WriteTo(text);

    const Transform frameInverse = !reportFrame;
    // With tool orientation weighting on, residuals are printed as stored; otherwise they are
    // turned into the report frame. Only the rotation matters, since a residual is a difference
    // and not a position.
    const auto inReportFrame = [&](const Vector& v) { return weighting ? v : frameInverse.MultiplyRot(v); };
    DoubleArray compensated;
    for (const ManipCalPose* pose : poses) {
        Row row;
        row.Text(pose->active ? "1" : "0").Text(pose->name).Frame(pose->computedToolTransform);
        // The magnitude is taken from the stored residual, as a rotation does not change its
        // length.
        row.Point(inReportFrame(pose->positionResidual)).Number("%f", pose->positionResidual.Length());
        if (pose->useOrientation) {
            row.Point(inReportFrame(pose->orientationResidual))
                .Number("%f", pose->orientationResidual.Length());
        } else {
            // Four empty items stand in for Rx, Ry, Rz and the orientation magnitude, so the joint
            // columns stay under their titles.
            row.Text("").Text("").Text("").Text("");
        }
        // Fills the untitled column that the header leaves between the residuals and the joints.
        row.Text("");
        for (double joint : pose->jointValues.values()) {
            row.Number("%f", joint);
        }
        // The same choice of load as in EvaluatePoses; a pose with useOwnToolLoad set must have a
        // toolLoad to point to.
        const ManipulatorDeflection& load = pose->useOwnToolLoad ? *pose->toolLoad : manipulator->toolLoad;
        row.Number("%f", load.mass).Point(load.centerOfGravity);
        row.WriteTo(text);

        Transform offset;
        // A pose gets the extra rows when the table has an offset for its joints, whether or not
        // it took part in the fit.
        if (tableBuilt && table.FindOffset(pose->jointValues, 1.0, offset)) {
            manipulator->SetJointValues(pose->jointValues);
            manipulator->ForwardKinematicsWithFlangeOffset(offset);
            // Same difference as the position residual, computed minus nominal, but with the
            // flange offset applied. It stays local, so the pose keeps its uncompensated residual.
            const Vector d = manipulator->toolInPart * pose->toolTipOffset - pose->nominalPosition;
            Row()
                .Text("")
                .Text(" With Offset:")
                .Frame(manipulator->toolInPart)
                .Point(frameInverse.MultiplyRot(d))
                .Number("%f", d.Length())
                .WriteTo(text);
            compensated.Add(d.Length());
            Row().Text("").Text(" FlangePrimeToBase:").Frame(manipulator->flangeInBase).WriteTo(text);
        }
    }
    // Summarises just the poses for which an offset was found, so the count can be smaller than
    // the number of pose rows.
    if (tableBuilt && compensated.GetSize() > 0) {
        text.AddLine("");
        Row()
            .Text("Offset Comp Residual Count")
            .Number("%d", static_cast<int>(compensated.GetSize()))
            .WriteTo(text);
        Row().Text("Offset Comp Max Residual Mag").Number("%f", compensated.AbsMax()).WriteTo(text);
        Row().Text("Offset Comp Avg Residual Mag").Number("%f", compensated.AverageAbs()).WriteTo(text);
    }
    return true;
}
