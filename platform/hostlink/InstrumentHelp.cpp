/*
 * Builds the help record of an instrument program from its own name, purpose, examples and
 * variables, adding the start-up text shared by such programs. The logonDialog flag must match
 * what the program's PopLogonDialog really does, since only the text depends on it here.
 */
#include "platform/hostlink/InstrumentHelp.h"

#include "platform/hostlink/WireProtocol.h"

namespace tvx::hostlink {

EnvironmentVariable RegistryFileVariable() {
    return {"TVX_REGISTRY_FILE", "the registry store, with the profile under Torvane (default "
                                 "$XDG_CONFIG_HOME/tvx/registry.ini, else ~/.config/tvx/registry.ini)"};
}

ProgramHelp InstrumentHelp(std::string name, std::string purpose, std::vector<std::string> examples,
                           std::vector<EnvironmentVariable> environment, bool logonDialog) {
    ProgramHelp help;
    // The usage lines copy name, so they must be built before name is moved into the record below;
    // a program "abc" gets "abc -ovhost HOST[:PORT] -ovindex N" and, with a logon dialog, also
    // plain "abc".
    help.usage = {name + " -ovhost HOST[:PORT] -ovindex N"};
    std::string byHost = "Orvalis starts it with its own address (port ";
    byHost += std::to_string(kDefaultPort);
    byHost += " unless given) and the index of the instrument it stands for;";
    help.started = {byHost, "the program logs on at once, and ends when the host closes the link."};
    if (logonDialog) {
        help.usage.push_back(name);
        help.started.push_back(
            "Started without -ovhost, it asks for the host instrument in its logon dialog.");
    } else {
        help.started.push_back("Started without -ovhost, it ends without logging on.");
    }
    help.started.push_back(
        "When Orvalis cannot be reached it asks \"Could not connect to Orvalis.  Try Again?\";");
    help.started.push_back("with nobody to answer, the answer is No and it ends with 1.");
    // Appended last, so the caller's own variables keep their order ahead of the shared one.
    environment.push_back(
        {"TVX_SETTINGS_DIR",
         "the folder of its settings file (default $XDG_CONFIG_HOME/tvx, else ~/.config/tvx)"});
    help.name = std::move(name);
    help.purpose = std::move(purpose);
    help.examples = std::move(examples);
    help.environment = std::move(environment);
    return help;
}

} // namespace tvx::hostlink
