// build/bin/lpt-files COMMAND ...: Feskar's LPT part and tool files and the ply filters.
//   part-dump FILE
//   part-write OUT [--now "YYYY/MM/DD hh:mm:ss"]          (the dump's lines on standard input)
//   filter FILE --type angle|points|distance --value V [--svg OUT.svg] [--write OUT [--now T]]
//   tool-write OUT [--now T]                               ("name,x,y,z" lines on standard input)
//   filter-settings [--type N --angle A --points P --distance D] | --read HEX
// A written file's "path" is the file really written: the base name in the working folder when the
// named folder cannot take it. Prints JSON Lines. Exit status 0 ok, 1 failed (the reason on standard error),
// 2 usage.
#include "platform/json/JsonObject.h"
#include "platform/mfc/CArchive.h"
#include "platform/mfc/CException.h"
#include "platform/text/HexText.h"
#include "platform/win32/LocalTime.h"
#include "projector_apps/common/FilterSettings.h"
#include "projector_apps/feskar/files/LPTPart.h"
#include "projector_apps/feskar/files/Tool.h"
#include "tools/common/CommandLine.h"
#include "tools/lptfiles/FilterPicture.h"
#include "tools/lptfiles/PartLines.h"

#include <charconv>
#include <cstddef>
#include <cstdio>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// "YYYY/MM/DD hh:mm:ss", the local time of the files a command writes.
SYSTEMTIME TimeOf(const std::string& text) {
    unsigned year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    char tail = 0;
    // The final %c catches trailing text: a clean match converts exactly 6 items, while
    // "2024/05/06 07:08:09x" converts 7 and is refused.
    if (std::sscanf(text.c_str(), "%4u/%2u/%2u %2u:%2u:%2u%c", &year, &month, &day, &hour, &minute, &second,
                    &tail) != 6 ||
        month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 || second > 59) {
        throw CLI::ValidationError("--now", "takes \"YYYY/MM/DD hh:mm:ss\"");
    }
    // Value initialisation leaves the fields not set below, the weekday and the milliseconds, at
    // zero.
    SYSTEMTIME time{};
    time.wYear = static_cast<WORD>(year);
    time.wMonth = static_cast<WORD>(month);
    time.wDay = static_cast<WORD>(day);
    time.wHour = static_cast<WORD>(hour);
    time.wMinute = static_cast<WORD>(minute);
    time.wSecond = static_cast<WORD>(second);
    return time;
}

// The option's callback keeps a reference to now, so the variable must outlive the parsing of the
// command line. Without --now it stays empty, which ClockAt takes as the system's clock.
void AddNow(CLI::App& command, std::optional<SYSTEMTIME>& now) {
    command
        .add_option_function<std::string>(
            "--now", [&now](const std::string& text) { now = TimeOf(text); },
            "the local time the written file records (default: the clock's)")
        ->type_name("\"YYYY/MM/DD hh:mm:ss\"");
}

// The clock of a command that writes: the time of --now, else the system's.
std::optional<tvx::ScopedLocalTime> ClockAt(const std::optional<SYSTEMTIME>& now) {
    // The override lasts as long as the returned object, so callers must keep it in a named local
    // until the file is written; a discarded result would end it at once.
    return now ? std::optional<tvx::ScopedLocalTime>(std::in_place, *now) : std::nullopt;
}

void Dump(const LPTPart& part) {
    for (const std::string& line : LptFilesTool::PartLines(part)) {
        std::puts(line.c_str());
    }
}

LPTPart ReadPart(const std::string& path) {
    LPTPart part;
    if (!part.ReadFile(path.c_str())) {
        throw std::runtime_error("cannot read the part file " + path);
    }
    return part;
}

// Prints the outcome before throwing, so a failed write still leaves a line with "ok" false on the
// output. The path starts as the requested one and WriteFile may replace it, and the ply counts
// are read after the write.
void WritePart(LPTPart& part, const std::string& path) {
    std::string written = path;
    const bool ok = part.WriteFile(path.c_str(), &written);
    tvx::cli::PrintLine(tvx::JsonObject()
                            .text("kind", "written")
                            .text("path", written.c_str())
                            .boolean("ok", ok)
                            .signedInteger("highestPly", part.m_highestPly)
                            .signedInteger("topLayers", part.m_topLayers));
    if (!ok) {
        throw std::runtime_error("cannot write " + path);
    }
}

struct PartWriteOptions {
    std::string out;
    std::optional<SYSTEMTIME> now;
};

// All of standard input is read before the output is touched, so a bad line throws without a file
// being written. The clock is set first and, as the earlier local, outlives the part.
void PartWrite(const PartWriteOptions& options) {
    const auto clock = ClockAt(options.now);
    LPTPart part;
    LptFilesTool::ReadPartLines(std::cin, part);
    WritePart(part, options.out);
}

// Copies the positions, so the result keeps its values when the ply's points are later filtered
// away.
std::vector<Vector> PositionsOf(const LPTPly& ply) {
    std::vector<Vector> positions;
    for (const LPTProjPoint* point : ply.m_points) {
        positions.push_back(point->position);
    }
    return positions;
}

// Every ply with its path, depth first.
void CollectPlies(LPTPly& ply, const std::string& path, std::vector<std::pair<std::string, LPTPly*>>& out) {
    // Parent first, then children, with the same paths as the dump. The pointers refer into the
    // part, which must outlive the list.
    out.emplace_back(path, &ply);
    for (std::size_t i = 0; i < ply.m_plies.GetSize(); ++i) {
        std::string childPath = path;
        childPath += '.';
        childPath += std::to_string(i);
        CollectPlies(*ply.m_plies[i], childPath, out);
    }
}

struct FilterOptions {
    std::string file;
    std::string type;
    std::string value; // a finite number; a whole one for the points filter
    std::string svg;
    std::string write;
    std::optional<SYSTEMTIME> now;
};

// Parses the value once and returns a function to run on each ply. The lambdas capture the number
// by value, so they do not depend on options staying alive.
std::function<bool(LPTPly&)> PlyFilter(const FilterOptions& options) {
    if (options.type == "points") {
        unsigned wanted = 0;
        const std::string& text = options.value;
        // from_chars stops at the first character it cannot use, so the end must be checked too:
        // "2.5" yields 2 with end at the dot and is refused, and "-1" fails outright because the
        // target is unsigned.
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), wanted);
        if (error != std::errc() || end != text.data() + text.size()) {
            throw tvx::cli::UsageError("--value of the points filter takes a whole number, not " + text);
        }
        return [wanted](LPTPly& ply) { return ply.NumPointsFilter(wanted); };
    }
    const double value = tvx::cli::ParseNumber(options.value);
    if (options.type == "angle") {
        return [value](LPTPly& ply) { return ply.MinAngleFilter(value); };
    }
    // Only "distance" is left here, since the option's check in main admits three names and the
    // other two have returned.
    return [value](LPTPly& ply) { return ply.MinDistanceFilter(value); };
}

// Builds the filter before reading the file, so an unusable value fails first. The rest is ordered
// around the filters changing the part in place: note the positions, filter, dump, then draw and
// write if asked.
void Filter(const FilterOptions& options) {
    const std::function<bool(LPTPly&)> filter = PlyFilter(options);
    const auto clock = ClockAt(options.now);
    LPTPart part = ReadPart(options.file);

    // Covers nested plies as well, so the picture gets a panel for each of them, while the filter
    // loop below calls the filter on top-level plies only.
    std::vector<std::pair<std::string, LPTPly*>> plies;
    for (std::size_t i = 0; i < part.m_plies.GetSize(); ++i) {
        CollectPlies(*part.m_plies[i], LptFilesTool::TopPath(i), plies);
    }
    // Must be taken before filtering, which shortens the point lists. Entry i belongs to plies[i].
    std::vector<std::vector<Vector>> before;
    for (const auto& [path, ply] : plies) {
        before.push_back(PositionsOf(*ply));
    }
    bool allOk = true;
    for (std::size_t i = 0; i < part.m_plies.GetSize(); ++i) {
        LPTPly& ply = *part.m_plies[i];
        const std::size_t count = ply.m_points.GetSize();
        const bool ok = filter(ply);
        // The filter runs on its own line above, not inside this condition, so a refusal by one
        // ply does not keep the later ones from being filtered.
        allOk = allOk && ok;
        tvx::cli::PrintLine(tvx::JsonObject()
                                .text("kind", "filter")
                                .text("ply", LptFilesTool::TopPath(i).c_str())
                                .integer("before", count)
                                .integer("after", ply.m_points.GetSize())
                                .boolean("ok", ok));
    }
    Dump(part);
    if (!options.svg.empty()) {
        LptFilesTool::FilterPicture picture;
        for (std::size_t i = 0; i < plies.size(); ++i) {
            std::string label = plies[i].first;
            label += ' ';
            label += plies[i].second->m_name.GetString();
            // Uses the ply pointers collected before filtering, which requires that a filter
            // changes points but leaves the ply objects in place.
            picture.Add(label, before[i], PositionsOf(*plies[i].second));
        }
        if (!picture.Write(options.svg)) {
            throw std::runtime_error("cannot write " + options.svg);
        }
    }
    if (!options.write.empty()) {
        WritePart(part, options.write);
    }
    // Reported last, so the dump, the picture and the written file are all produced even when some
    // ply refused the value; the exit status still tells of it.
    if (!allOk) {
        throw std::runtime_error("the filter refused the value " + options.value);
    }
}

// "name,x,y,z" lines as targets numbered from 1.
void ReadTargets(std::istream& in, Tool& tool) {
    std::string line;
    for (int number = 1; std::getline(in, line);) {
        // getline removes only the newline, so the carriage return of a CRLF file would otherwise
        // end up in the last field.
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (line.find_first_not_of(" \t") == std::string::npos) {
            continue;
        }
        std::string where = "target line ";
        where += std::to_string(number);
        std::vector<std::string> fields;
        std::stringstream row(line);
        // A plain split without quoting. An empty name is kept, as ",1,2,3" gives 4 fields, but an
        // empty last field is not: "A,1,2," gives 3 and is refused below.
        for (std::string field; std::getline(row, field, ',');) {
            fields.push_back(field);
        }
        if (fields.size() != 4) {
            throw std::runtime_error(where + ": expected name,x,y,z");
        }
        // Owned here until Add, because ParseNumber can throw while the coordinates are being
        // filled in.
        auto target = std::make_unique<CalTarget>();
        target->m_laserNumber = 1;
        target->m_number = number++;
        target->m_name = fields[0].c_str();
        try {
            target->m_x = tvx::cli::ParseNumber(fields[1]);
            target->m_y = tvx::cli::ParseNumber(fields[2]);
            target->m_z = tvx::cli::ParseNumber(fields[3]);
        } catch (const std::invalid_argument& error) {
            throw std::runtime_error(where + ": " + error.what());
        }
        tool.m_targets.Add(target.release());
    }
}

struct ToolWriteOptions {
    std::string out;
    std::optional<SYSTEMTIME> now;
};

// Same pattern as WritePart: read everything, write, print the line, and only then throw on
// failure. The name is printed after WriteFile, so it is the one the tool has once written.
void ToolWrite(const ToolWriteOptions& options) {
    const auto clock = ClockAt(options.now);
    Tool tool;
    ReadTargets(std::cin, tool);
    std::string written = options.out;
    const bool ok = tool.WriteFile(options.out.c_str(), &written);
    tvx::cli::PrintLine(tvx::JsonObject()
                            .text("kind", "written")
                            .text("path", written.c_str())
                            .boolean("ok", ok)
                            .text("name", tool.m_name.GetString()));
    if (!ok) {
        throw std::runtime_error("cannot write " + options.out);
    }
}

// Takes two digits per byte in either case, "1A" giving 26; empty text gives no bytes.
std::vector<std::byte> FromHex(const std::string& text) {
    if (text.size() % 2 != 0) {
        throw std::runtime_error("odd number of hex digits");
    }
    std::vector<std::byte> bytes;
    for (std::size_t i = 0; i < text.size(); i += 2) {
        unsigned value = 0;
        const auto [end, error] = std::from_chars(text.data() + i, text.data() + i + 2, value, 16);
        // Catches a bad second digit as well: "0G" converts the 0 and stops one character short. A
        // "0x" prefix is refused the same way.
        if (error != std::errc() || end != text.data() + i + 2) {
            throw std::runtime_error("not hex: " + text.substr(i, 2));
        }
        bytes.push_back(static_cast<std::byte>(value));
    }
    return bytes;
}

// The settings of the options, or those of the record --read gives.
struct FilterSettingsOptions {
    FilterSettings settings;
    std::string read;
};

void PrintFilterSettings(FilterSettingsOptions& options) {
    FilterSettings& settings = options.settings;
    // The record replaces the settings as a whole. Errors from FromHex pass this handler with
    // their own message; archive errors become a runtime_error.
    if (!options.read.empty()) {
        try {
            CMemFile in(FromHex(options.read));
            CArchive ar(&in, CArchive::load);
            settings.Serialize(ar);
        } catch (const CException&) {
            throw std::runtime_error("not a filter settings record");
        }
    }
    // The settings are stored afresh even after --read, so the printed archive comes from the
    // decoded values and not from an echo of the input.
    CMemFile out;
    {
        CArchive ar(&out, CArchive::store);
        settings.Serialize(ar);
        // A CArchive buffers what it stores, so it is closed before Bytes() looks at the file.
        ar.Close();
    }
    tvx::cli::PrintLine(tvx::JsonObject()
                            .text("archive", tvx::HexText(out.Bytes()).c_str())
                            .signedInteger("filterType", settings.m_filterType)
                            .number("minAngle", settings.m_minAngle)
                            .signedInteger("numPoints", settings.m_numPoints)
                            .number("minDistance", settings.m_minDistance)
                            .number("fifthValue", settings.m_fifthValue));
}

} // namespace

// Each command has an options struct that parsing fills and a callback that uses it. Both are
// bound by reference, so these locals must stay in scope until Run returns.
int main(int argc, char** argv) {
    CLI::App app{"", "lpt-files"};
    tvx::cli::Describe(app,
                       "Reads and writes Feskar's LPT part and tool files and runs its ply filters on parts.",
                       "lpt-files filter-settings --type 3 --distance 0.5");
    // Exactly one subcommand must be given; with none, the parser reports a usage error.
    app.require_subcommand(1);

    std::string dumped;
    CLI::App* partDump = app.add_subcommand("part-dump", "print an LPT part file as JSON Lines");
    partDump->add_option("file", dumped, "the part file")->required();
    partDump->callback([&] { Dump(ReadPart(dumped)); });

    PartWriteOptions partWrite;
    CLI::App* partWriteCommand =
        app.add_subcommand("part-write", "write an LPT part file from part-dump's lines on standard input");
    partWriteCommand->add_option("out", partWrite.out, "the part file to write")->required();
    AddNow(*partWriteCommand, partWrite.now);
    partWriteCommand->callback([&] { PartWrite(partWrite); });

    FilterOptions filter;
    CLI::App* filterCommand =
        app.add_subcommand("filter", "run a ply filter on every top-level ply of a part and print the part");
    filterCommand->add_option("file", filter.file, "the part file")->required();
    // The names here and the branches of PlyFilter must change together, since PlyFilter treats an
    // unlisted name as the distance filter.
    filterCommand->add_option("--type", filter.type, "the filter")
        ->required()
        ->check(CLI::IsMember({"angle", "points", "distance"}));
    // Kept as text because its form depends on --type, whatever the order of the options. The
    // check admits any finite number; PlyFilter then insists on a whole one for points.
    filterCommand
        ->add_option("--value", filter.value,
                     "the filter's value: the angle, the number of points or the distance")
        ->required()
        ->check(tvx::cli::FiniteNumber());
    filterCommand->add_option("--svg", filter.svg, "draw the plies before and after into this SVG file");
    filterCommand->add_option("--write", filter.write, "write the filtered part to this file");
    AddNow(*filterCommand, filter.now);
    filterCommand->callback([&] { Filter(filter); });

    ToolWriteOptions toolWrite;
    CLI::App* toolWriteCommand = app.add_subcommand(
        "tool-write", "write an LPT tool file from \"name,x,y,z\" target lines on standard input");
    toolWriteCommand->add_option("out", toolWrite.out, "the tool file to write")->required();
    AddNow(*toolWriteCommand, toolWrite.now);
    toolWriteCommand->callback([&] { ToolWrite(toolWrite); });

    FilterSettingsOptions filterSettings;
    // The options below write straight into this object, so those left out keep the defaults of
    // FilterSettings.
    FilterSettings& settings = filterSettings.settings;
    CLI::App* filterSettingsCommand = app.add_subcommand(
        "filter-settings", "print the filter settings record of the values given, or read one");
    const std::vector<CLI::Option*> values = {
        filterSettingsCommand->add_option("--type", settings.m_filterType,
                                          "the filter type: 0 none, 1 angle, 2 points, 3 distance"),
        filterSettingsCommand->add_option("--angle", settings.m_minAngle, "the angle filter's least angle")
            ->check(tvx::cli::FiniteNumber()),
        filterSettingsCommand->add_option("--points", settings.m_numPoints,
                                          "the points filter's number of points"),
        filterSettingsCommand
            ->add_option("--distance", settings.m_minDistance, "the distance filter's least distance")
            ->check(tvx::cli::FiniteNumber()),
    };
    CLI::Option* read = filterSettingsCommand->add_option(
        "--read", filterSettings.read, "print the record of these archive bytes in hex instead");
    // Combining --read with a value option is a usage error, because the record would overwrite
    // the given value.
    for (CLI::Option* value : values) {
        read->excludes(value);
    }
    filterSettingsCommand->callback([&] { PrintFilterSettings(filterSettings); });

    return tvx::cli::Run(app, argc, argv);
}
