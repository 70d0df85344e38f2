// The calibration variables: pointers straight at the offset doubles inside a model's segments.
#pragma once

#include "platform/mfc/CObject.h"
#include "platform/mfc/CString.h"
#include "platform/rudave/TVXMatrix.h"
#include "platform/rudave/TVXObArray.h"

#include <vector>

class GenVec;

class ManipCalVariableManager : public CObject {
public:
    class CalVarPointer : public CObject {
        DECLARE_SERIAL(CalVarPointer)

    public:
        CalVarPointer() = default;
        CalVarPointer(const CalVarPointer& other) = default;
        CalVarPointer& operator=(const CalVarPointer& other) = default;

        double* valuePointer = nullptr; // not owned
        bool isAngular = false;
        bool isFlexibility = false;
        bool isPositiveOnly = false;
        CString name;
    };

    // Appends a variable pointing at value.
    void Add(double& value, const CString& name, bool isAngular, bool isFlexibility, bool isPositiveOnly);
    // Every variable's current value, in list order.
    void GetVariables(GenVec& values) const;
    // Writes as many values as both the list and the vector hold.
    void SetVariables(const GenVec& values);
    // Deletes the entries and empties the covariance, correlation and gradient.
    void Clear();

    TVXObArray<CalVarPointer> variables;
    TVXMatrix covariance;
    TVXMatrix correlation;
    std::vector<double> gradient;
};
