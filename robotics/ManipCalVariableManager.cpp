/*
 * Gives the solver a flat vector view of offsets scattered over a model. Add records addresses,
 * GetVariables reads through them and SetVariables writes through them, so a write changes the
 * model at once. The pointers are valid only while those segments exist; the list must be cleared
 * when the chain is rebuilt.
 */
#include "robotics/ManipCalVariableManager.h"

#include "platform/rudave/GenVec.h"

#include <algorithm>
#include <memory>

using CalVarPointer = ManipCalVariableManager::CalVarPointer;
IMPLEMENT_SERIAL(CalVarPointer, CObject, 0)

void ManipCalVariableManager::Add(double& value, const CString& name, bool isAngular, bool isFlexibility,
                                  bool isPositiveOnly) {
    auto variable = std::make_unique<CalVarPointer>();
    variable->valuePointer = &value;
    variable->name = name;
    variable->isAngular = isAngular;
    variable->isFlexibility = isFlexibility;
    variable->isPositiveOnly = isPositiveOnly;
    variables.Add(variable.release());
}

void ManipCalVariableManager::Clear() {
    variables.RemoveAll();
    covariance.Clear();
    correlation.Clear();
    gradient.clear();
}

void ManipCalVariableManager::GetVariables(GenVec& values) const {
    values.SetSize(variables.GetSize());
    for (std::size_t i = 0; i < variables.GetSize(); ++i) {
        values[i] = *variables[i]->valuePointer;
    }
}

void ManipCalVariableManager::SetVariables(const GenVec& values) {
    // With 7 variables and 5 values, the first 5 are written and the last 2 keep their current
    // value.
    const std::size_t count = std::min(values.GetSize(), variables.GetSize());
    for (std::size_t i = 0; i < count; ++i) {
        *variables[i]->valuePointer = values[i];
    }
}
