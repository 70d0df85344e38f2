/*
 * Binds the command line's options to the fields of an Options object, which must outlive the
 * parse because the values are stored through references to it.
 */
#include "tools/gandor-config/ConfigOptions.h"

namespace GandorConfig {

void AddOptions(CLI::App& app, Options& options) {
    app.add_option("--scenario", options.scenario, "the simulated device framework, a JSON file")->required();
    options.view.AddOption(app);
    app.add_option("--script", options.script, "the scripted user's steps")->required();
    // Optional, so the neutral 0 stays when it is not given; other values fail the parse.
    app.add_option("--language", options.language,
                   "the language the dialogs are asked for: 0 neutral, 7 German")
        ->check(CLI::IsMember({LANGID{0}, LANGID{7}}));
    app.add_flag("--reads", options.reads, "print the parameter reads too");
    app.add_flag("--framework", options.framework,
                 "print the framework's enumerations, opens and releases too");
}

} // namespace GandorConfig
