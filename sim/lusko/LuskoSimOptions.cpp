/*
 * Declares the command line of lusko-sim on a CLI11 app and stores what it reads in a
 * LuskoSimOptions. Options with a form of their own go through addRead, which runs one reader
 * twice: first as a check on a scratch copy, then as the callback that fills the real options.
 * CLI11 runs checks before callbacks, so a refused text never reaches the caller's options. The
 * callbacks keep a reference to those options, so they must outlive the parse. The default texts
 * given here serve the help alone; the values in effect are the initializers of LuskoSimOptions,
 * and the two must be changed together.
 */
#include "sim/lusko/LuskoSimOptions.h"

#include "tools/common/CommandLine.h"

#include <charconv>
#include <functional>

namespace tvx::sim {
namespace {

// Reads an option's text into the options; false when the text is not of its form.
using Reader = std::function<bool(const std::string& text, LuskoSimOptions& options)>;

// Takes the whole text or nothing: from_chars stops at the first character that is no digit, so
// "8x" ends before the x and is refused. An empty text, a leading plus sign or a number too large
// for an int is refused as well.
bool parseInt(const std::string& text, int& value) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size();
}

// The three plain words map to one mode each; "pool:8" gives the pool mode with 8 threads.
bool readDispatch(const std::string& text, LuskoSimOptions& options) {
    DispatchConfig& dispatch = options.dispatch;
    if (text == "inline" || text == "thread" || text == "per-raise") {
        dispatch.mode = text == "inline"   ? DispatchMode::inlineCall
                        : text == "thread" ? DispatchMode::apiThread
                                           : DispatchMode::perRaise;
        return true;
    }
    if (text.rfind("pool:", 0) == 0) {
        // The mode is set before the number is checked, so a refused "pool:65" leaves it changed.
        // addRead's check confines that to its scratch options.
        dispatch.mode = DispatchMode::pool;
        return parseInt(text.substr(5), dispatch.threads) && dispatch.threads >= 1 && dispatch.threads <= 64;
    }
    return false;
}

bool readProbe(const std::string& text, LuskoSimOptions& options) {
    if (text == "none") {
        // Only the name is cleared; the diameter keeps its earlier value, so an empty name is what
        // stands for no probe.
        options.probeName.reset();
        return true;
    }
    // Splits at the last colon, so a name may hold colons itself: "A:B:6" gives the name "A:B" and
    // 6 mm. A text without a colon, or with nothing before it, is refused.
    const std::size_t colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0) {
        return false;
    }
    try {
        options.probeDiameterMm = static_cast<float>(tvx::cli::ParseNumber(text.substr(colon + 1)));
    } catch (const std::invalid_argument&) {
        return false;
    }
    options.probeName = text.substr(0, colon);
    return true;
}

// Five names split at the first four commas; the STL path may hold more.
bool readNames(const std::string& text, LuskoSimOptions& options) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    // "a,b" has one comma, so the second search finds none and the text is refused. An empty part
    // is kept, as in ",Main,P1,...", whose collection is "".
    while (parts.size() < 4) {
        const std::size_t comma = text.find(',', start);
        if (comma == std::string::npos) {
            return false;
        }
        parts.push_back(text.substr(start, comma - start));
        start = comma + 1;
    }
    parts.push_back(text.substr(start));
    options.names = parts;
    return true;
}

// NAME:GROUP,... (no groups without the colon).
void readCollection(const std::string& text, LuskoSimOptions& options) {
    // For "Coll:Main,Wing" the separators are at 4 and 9: the first pass takes the 4 characters
    // from 5, "Main", the second takes all from 10, "Wing", and ends the loop. Without a colon the
    // loop does not start, and substr up to npos takes the whole text as the name.
    const std::size_t colon = text.find(':');
    std::vector<std::string> groups;
    for (std::size_t at = colon; at != std::string::npos && at < text.size();) {
        const std::size_t comma = text.find(',', at + 1);
        groups.push_back(
            text.substr(at + 1, comma == std::string::npos ? std::string::npos : comma - at - 1));
        at = comma;
    }
    options.collections.emplace_back(text.substr(0, colon), groups);
}

// An option whose text the reader takes; a text it refuses is a wrong argument, named with its form.
CLI::Option* addRead(CLI::App& app, const std::string& name, LuskoSimOptions& options, const Reader& read,
                     const std::string& form, const std::string& description) {
    // The reader's result is not looked at here, because the check below has already accepted the
    // same text.
    CLI::Option* option = app.add_option_function<std::string>(
        name, [&options, read](const std::string& text) { read(text, options); }, description);
    option->check(CLI::Validator(
        [read, form](std::string& text) {
            // A fresh scratch for each check keeps a half-read text out of the real options. CLI11
            // takes an empty string from a validator as consent and any other as the error
            // message.
            LuskoSimOptions scratch;
            return read(text, scratch) ? std::string() : "\"" + text + "\" is not " + form;
        },
        "", ""));
    option->type_name(form);
    return option;
}

} // namespace

void AddLuskoSimOptions(CLI::App& app, LuskoSimOptions& options) {
    tvx::cli::Describe(app,
                       "Runs the scanner program Lusko against a simulated host and scanner in one process, "
                       "the script's lines as a person's steps in its dialogs and the scanner's and host's "
                       "verbs, and prints JSON Lines: host frames, message boxes, scanner calls, what each "
                       "step changed in the dialogs, and the end.",
                       "lusko-sim --collection Coll:Main,Wing samples/lusko/demo.script");
    // The check lets "-" pass before ExistingFile sees it, as standard input is no file on disk.
    app.add_option("script", options.script,
                   "the steps, one a line (the dialog driver's and move, measure, measure-multiple, button, "
                   "probe, referencing, scan, drop, burst, host, answers, state, settings, quit); - reads "
                   "them as they are typed")
        ->type_name("SCRIPT|-")
        ->check(CLI::Validator(
            [](std::string& path) { return path == "-" ? std::string() : CLI::ExistingFile(path); }, "", ""));
    addRead(app, "--names", options, readNames, "C,G,T,CLOUD,STL",
            "the starting collection, group, target, cloud name and STL path (which may hold commas)")
        ->default_str(",Main,P1,MetraCloud,c:\\Orvalis Data\\STL\\MetraMesh");
    // IsMember narrows the words CLI11 would otherwise take for a bool, such as "true", to 0 and
    // 1; the empty description keeps its list out of the help.
    app.add_option("--cloud", options.sendCloud, "send the scans' clouds to the host")
        ->check(CLI::IsMember({"0", "1"}).description(""))
        ->type_name("0|1")
        ->default_str("1");
    app.add_option("--stl", options.sendStl, "export the scans as STL files to the host")
        ->check(CLI::IsMember({"0", "1"}).description(""))
        ->type_name("0|1")
        ->default_str("1");
    app.add_option_function<std::string>(
           "--length-unit",
           [&options](const std::string& text) {
               // The word "none" is taken for the missing value, so it cannot itself be given as a
               // LengthUnit text.
               options.lengthUnit = text == "none" ? std::nullopt : std::optional<std::string>(text);
           },
           "the scanner software's LengthUnit value; none: no value")
        ->type_name("TEXT|none")
        ->default_str("none");
    addRead(app, "--probe", options, readProbe, "NAME:MM|none", "the scanner's probe and its diameter")
        ->default_str("HP-6:6");
    addRead(app, "--dispatch", options, readDispatch, "inline|thread|pool:N|per-raise",
            "how the simulated scanner runs its events (pool:N with 1 to 64 threads)")
        ->default_str("thread");
    app.add_flag("--points", options.points, "print the clouds with every point");
    options.view.AddOption(app);
    app.add_option_function<std::vector<std::string>>(
           "--collection",
           [&options](const std::vector<std::string>& texts) {
               // CLI11 hands over the texts of all --collection options together, in their order
               // on the command line, which decides the active collection. Without
               // allow_extra_args(false) one --collection would also swallow the arguments after
               // it, the script's path among them.
               for (const std::string& text : texts) {
                   readCollection(text, options);
               }
           },
           "a collection of the host with its groups (repeatable; the first is the active one)")
        ->allow_extra_args(false)
        ->type_name("NAME:GROUP,...");
    app.add_flag("--logon-dialog", options.logonDialog,
                 "no host on the program's command line: its logon dialog chooses");
    app.add_flag("--full", options.full,
                 "print every open dialog's whole state after each step, not only what the step changed");
}

} // namespace tvx::sim
