// The help (ProgramHelp.h) of an instrument program: Orvalis starts it with -ovhost and -ovindex,
// a person without them (its logon dialog then asks for the host instrument), and it reads its
// settings folder besides the program's own variables.
#pragma once

#include "platform/mfc/ProgramHelp.h"

#include <string>
#include <vector>

namespace tvx::hostlink {

// `logonDialog` says whether the program, started without -ovhost, asks in a logon dialog (else it
// ends without logging on).
// The registry store of the programs that keep a profile (TVX_REGISTRY_FILE).
EnvironmentVariable RegistryFileVariable();
ProgramHelp InstrumentHelp(std::string name, std::string purpose, std::vector<std::string> examples,
                           std::vector<EnvironmentVariable> environment, bool logonDialog = true);

} // namespace tvx::hostlink
