// What changed in the open dialogs from one reading of their states to the next, for tools that
// print after each step only what the step did. One JSON object per dialog that changed, in an
// array:
//   a dialog that closed:  {"dialog":N,"closed":true,"caption":...} (N its place in the first reading)
//   a dialog that opened:  {"dialog":N,"opened":true,...its whole state} (N its place in the second)
//   a dialog that changed: {"dialog":N,"caption":...,...the dialog's fields that changed,
//                           "controls":[...]}, each control that changed as {"id":ID,...its fields
//                           that changed}, one that appeared whole, one that went as {"id":ID,"gone":true}
// Dialogs and controls are matched by their windows, so that controls sharing an id (the statics'
// -1) are told apart and a sheet's page change shows as its old page's controls gone and the new
// one's appearing. Nothing changed: "[]".
#pragma once

#include "platform/win32/driver/DialogStateJson.h"

#include <string>
#include <vector>

namespace tvx {

std::string DialogChangesJson(const std::vector<DialogState>& before, const std::vector<DialogState>& after);

} // namespace tvx
