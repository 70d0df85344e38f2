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
#include "tools/lptfiles/FilterPicture.h"
#include "tools/lptfiles/PartLines.h"

#include <charconv>
#include <cstddef>
#include <cstdio>
#include <functional>
#include <initializer_list>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

const char kUsage[] =
    "usage: lpt-files part-dump FILE\n"
    "       lpt-files part-write OUT [--now \"YYYY/MM/DD hh:mm:ss\"] < dump lines\n"
    "       lpt-files filter FILE --type angle|points|distance --value V [--svg OUT.svg] [--write OUT [--now "
    "T]]\n"
    "       lpt-files tool-write OUT [--now T] < name,x,y,z lines\n"
    "       lpt-files filter-settings [--type N --angle A --points P --distance D] | --read HEX\n";

// A wrong command line: the usage and exit status 2.
struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The options after the command: "--key value" pairs, and the positional arguments.
struct Arguments {
    std::vector<std::string> positional;
    std::map<std::string, std::string> options;

    Arguments(int argc, char** argv) {
        for (int i = 2; i < argc; ++i) {
            const std::string arg = argv[i];
            if (arg.size() > 2 && arg.starts_with("--")) {
                if (i + 1 >= argc) {
                    throw UsageError("missing value of " + arg);
                }
                options[arg.substr(2)] = argv[++i];
            } else {
                positional.push_back(arg);
            }
        }
    }
    std::optional<std::string> Option(const std::string& key) const {
        const auto it = options.find(key);
        return it == options.end() ? std::nullopt : std::optional<std::string>(it->second);
    }
    void Only(std::size_t positionalCount, std::initializer_list<const char*> keys) const {
        if (positional.size() != positionalCount) {
            throw UsageError("wrong number of arguments");
        }
        for (const auto& [key, value] : options) {
            bool known = false;
            for (const char* allowed : keys) {
                known = known || key == allowed;
            }
            if (!known) {
                throw UsageError("unknown option --" + key);
            }
        }
    }
};

template <class T> T NumberOf(const std::string& key, const std::string& text) {
    T value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) {
        throw UsageError("--" + key + " takes a number, not " + text);
    }
    return value;
}

// "YYYY/MM/DD hh:mm:ss" as the local time of the files written.
std::optional<tvx::ScopedLocalTime> ClockFrom(const Arguments& args) {
    const std::optional<std::string> now = args.Option("now");
    if (!now) {
        return std::nullopt;
    }
    unsigned year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    char tail = 0;
    if (std::sscanf(now->c_str(), "%4u/%2u/%2u %2u:%2u:%2u%c", &year, &month, &day, &hour, &minute, &second,
                    &tail) != 6 ||
        month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 || second > 59) {
        throw UsageError("--now takes \"YYYY/MM/DD hh:mm:ss\"");
    }
    SYSTEMTIME time{};
    time.wYear = static_cast<WORD>(year);
    time.wMonth = static_cast<WORD>(month);
    time.wDay = static_cast<WORD>(day);
    time.wHour = static_cast<WORD>(hour);
    time.wMinute = static_cast<WORD>(minute);
    time.wSecond = static_cast<WORD>(second);
    return std::optional<tvx::ScopedLocalTime>(std::in_place, time);
}

void Print(const std::string& line) {
    std::puts(line.c_str());
}

void Dump(const LPTPart& part) {
    for (const std::string& line : LptFilesTool::PartLines(part)) {
        Print(line);
    }
}

LPTPart ReadPart(const std::string& path) {
    LPTPart part;
    if (!part.ReadFile(path.c_str())) {
        throw std::runtime_error("cannot read the part file " + path);
    }
    return part;
}

int PartDump(const Arguments& args) {
    args.Only(1, {});
    Dump(ReadPart(args.positional[0]));
    return 0;
}

int WritePart(LPTPart& part, const std::string& path) {
    std::string written = path;
    const bool ok = part.WriteFile(path.c_str(), &written);
    Print(tvx::JsonObject()
              .text("kind", "written")
              .text("path", written.c_str())
              .boolean("ok", ok)
              .signedInteger("highestPly", part.m_highestPly)
              .signedInteger("topLayers", part.m_topLayers)
              .close());
    if (!ok) {
        throw std::runtime_error("cannot write " + path);
    }
    return 0;
}

int PartWrite(const Arguments& args) {
    args.Only(1, {"now"});
    const auto clock = ClockFrom(args);
    LPTPart part;
    LptFilesTool::ReadPartLines(std::cin, part);
    return WritePart(part, args.positional[0]);
}

std::vector<Vector> PositionsOf(const LPTPly& ply) {
    std::vector<Vector> positions;
    for (const LPTProjPoint* point : ply.m_points) {
        positions.push_back(point->position);
    }
    return positions;
}

// Every ply with its path, depth first.
void CollectPlies(LPTPly& ply, const std::string& path, std::vector<std::pair<std::string, LPTPly*>>& out) {
    out.emplace_back(path, &ply);
    for (std::size_t i = 0; i < ply.m_plies.GetSize(); ++i) {
        std::string childPath = path;
        childPath += '.';
        childPath += std::to_string(i);
        CollectPlies(*ply.m_plies[i], childPath, out);
    }
}

int Filter(const Arguments& args) {
    args.Only(1, {"type", "value", "svg", "write", "now"});
    const std::string type = args.Option("type").value_or("");
    const std::string valueText = args.Option("value").value_or("");
    if (valueText.empty()) {
        throw UsageError("filter needs --value");
    }
    std::function<bool(LPTPly&)> filter;
    if (type == "angle") {
        const double angle = NumberOf<double>("value", valueText);
        filter = [angle](LPTPly& ply) { return ply.MinAngleFilter(angle); };
    } else if (type == "points") {
        const unsigned wanted = NumberOf<unsigned>("value", valueText);
        filter = [wanted](LPTPly& ply) { return ply.NumPointsFilter(wanted); };
    } else if (type == "distance") {
        const double distance = NumberOf<double>("value", valueText);
        filter = [distance](LPTPly& ply) { return ply.MinDistanceFilter(distance); };
    } else {
        throw UsageError("--type is angle, points or distance");
    }
    const auto clock = ClockFrom(args);
    LPTPart part = ReadPart(args.positional[0]);

    std::vector<std::pair<std::string, LPTPly*>> plies;
    for (std::size_t i = 0; i < part.m_plies.GetSize(); ++i) {
        CollectPlies(*part.m_plies[i], LptFilesTool::TopPath(i), plies);
    }
    std::vector<std::vector<Vector>> before;
    for (const auto& [path, ply] : plies) {
        before.push_back(PositionsOf(*ply));
    }
    bool allOk = true;
    for (std::size_t i = 0; i < part.m_plies.GetSize(); ++i) {
        LPTPly& ply = *part.m_plies[i];
        const std::size_t count = ply.m_points.GetSize();
        const bool ok = filter(ply);
        allOk = allOk && ok;
        Print(tvx::JsonObject()
                  .text("kind", "filter")
                  .text("ply", LptFilesTool::TopPath(i).c_str())
                  .integer("before", count)
                  .integer("after", ply.m_points.GetSize())
                  .boolean("ok", ok)
                  .close());
    }
    Dump(part);
    if (const auto svg = args.Option("svg")) {
        LptFilesTool::FilterPicture picture;
        for (std::size_t i = 0; i < plies.size(); ++i) {
            std::string label = plies[i].first;
            label += ' ';
            label += plies[i].second->m_name.GetString();
            picture.Add(label, before[i], PositionsOf(*plies[i].second));
        }
        if (!picture.Write(*svg)) {
            throw std::runtime_error("cannot write " + *svg);
        }
    }
    if (const auto out = args.Option("write")) {
        WritePart(part, *out);
    }
    if (!allOk) {
        throw std::runtime_error("the filter refused the value " + valueText);
    }
    return 0;
}

// "name,x,y,z" lines as targets numbered from 1.
void ReadTargets(std::istream& in, Tool& tool) {
    std::string line;
    for (int number = 1; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (line.find_first_not_of(" \t") == std::string::npos) {
            continue;
        }
        std::vector<std::string> fields;
        std::stringstream row(line);
        for (std::string field; std::getline(row, field, ',');) {
            fields.push_back(field);
        }
        if (fields.size() != 4) {
            throw std::runtime_error("target line " + std::to_string(number) + ": expected name,x,y,z");
        }
        auto target = std::make_unique<CalTarget>();
        target->m_laserNumber = 1;
        target->m_number = number++;
        target->m_name = fields[0].c_str();
        target->m_x = NumberOf<double>("x", fields[1]);
        target->m_y = NumberOf<double>("y", fields[2]);
        target->m_z = NumberOf<double>("z", fields[3]);
        tool.m_targets.Add(target.release());
    }
}

int ToolWrite(const Arguments& args) {
    args.Only(1, {"now"});
    const auto clock = ClockFrom(args);
    Tool tool;
    ReadTargets(std::cin, tool);
    const std::string& path = args.positional[0];
    std::string written = path;
    const bool ok = tool.WriteFile(path.c_str(), &written);
    Print(tvx::JsonObject()
              .text("kind", "written")
              .text("path", written.c_str())
              .boolean("ok", ok)
              .text("name", tool.m_name.GetString())
              .close());
    if (!ok) {
        throw std::runtime_error("cannot write " + path);
    }
    return 0;
}

std::vector<std::byte> FromHex(const std::string& text) {
    if (text.size() % 2 != 0) {
        throw std::runtime_error("odd number of hex digits");
    }
    std::vector<std::byte> bytes;
    for (std::size_t i = 0; i < text.size(); i += 2) {
        unsigned value = 0;
        const auto [end, error] = std::from_chars(text.data() + i, text.data() + i + 2, value, 16);
        if (error != std::errc() || end != text.data() + i + 2) {
            throw std::runtime_error("not hex: " + text.substr(i, 2));
        }
        bytes.push_back(static_cast<std::byte>(value));
    }
    return bytes;
}

int FilterSettingsCommand(const Arguments& args) {
    args.Only(0, {"type", "angle", "points", "distance", "read"});
    FilterSettings settings;
    if (const auto hex = args.Option("read")) {
        if (args.options.size() != 1) {
            throw UsageError("--read goes alone");
        }
        try {
            CMemFile in(FromHex(*hex));
            CArchive ar(&in, CArchive::load);
            settings.Serialize(ar);
        } catch (const CException&) {
            throw std::runtime_error("not a filter settings record");
        }
    }
    if (const auto type = args.Option("type")) {
        settings.m_filterType = NumberOf<int>("type", *type);
    }
    if (const auto angle = args.Option("angle")) {
        settings.m_minAngle = NumberOf<double>("angle", *angle);
    }
    if (const auto points = args.Option("points")) {
        settings.m_numPoints = NumberOf<int>("points", *points);
    }
    if (const auto distance = args.Option("distance")) {
        settings.m_minDistance = NumberOf<double>("distance", *distance);
    }
    CMemFile out;
    {
        CArchive ar(&out, CArchive::store);
        settings.Serialize(ar);
        ar.Close();
    }
    Print(tvx::JsonObject()
              .text("archive", tvx::HexText(out.Bytes()).c_str())
              .signedInteger("filterType", settings.m_filterType)
              .number("minAngle", settings.m_minAngle)
              .signedInteger("numPoints", settings.m_numPoints)
              .number("minDistance", settings.m_minDistance)
              .number("fifthValue", settings.m_fifthValue)
              .close());
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    const std::string command = argv[1];
    try {
        const Arguments args(argc, argv);
        if (command == "part-dump") {
            return PartDump(args);
        }
        if (command == "part-write") {
            return PartWrite(args);
        }
        if (command == "filter") {
            return Filter(args);
        }
        if (command == "tool-write") {
            return ToolWrite(args);
        }
        if (command == "filter-settings") {
            return FilterSettingsCommand(args);
        }
        throw UsageError("unknown command " + command);
    } catch (const UsageError& error) {
        std::fprintf(stderr, "lpt-files: %s\n%s", error.what(), kUsage);
        return 2;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "lpt-files: %s\n", error.what());
        return 1;
    }
}
