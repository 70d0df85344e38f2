// Data exchange of check boxes and radio groups (DoDataExchange).
#pragma once

class CDataExchange;

// A check box: 1 checked, 0 not.
void DDX_Check(CDataExchange* dx, int id, int& value);
// A radio group from the button with firstId up to the next control that starts a group
// (WS_GROUP): value is the index of the checked button, -1 when none is checked.
void DDX_Radio(CDataExchange* dx, int firstId, int& value);
