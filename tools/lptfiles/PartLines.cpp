/*
 * Turns a part into JSON Lines and builds a part back from them. Writing goes depth first: the
 * part line, then each ply's own line, its points and its child plies, so a ply is named before
 * anything that refers to it. Reading relies on that order, because it finds parents and point
 * owners by path in a map of the plies read so far. Both directions use the same path text, a
 * dotted chain of indices, and a failing line ends the reading with an exception that carries its
 * number.
 */
#include "tools/lptfiles/PartLines.h"

#include "platform/json/JsonObject.h"
#include "projector_apps/feskar/files/LPTPart.h"

#include <initializer_list>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <string_view>

namespace LptFilesTool {
namespace {

// The pieces one after the other (appended: g++ 12 warns wrongly on chained additions).
std::string Cat(std::initializer_list<std::string_view> pieces) {
    std::string out;
    for (const std::string_view piece : pieces) {
        out += piece;
    }
    return out;
}

// Gives finished JSON text, so callers must insert it with raw(); text() would turn the array into
// a quoted string.
std::string Numbers(const Vector& v) {
    std::string out = "[";
    tvx::AppendJsonNumber(out, v.x);
    out += ", ";
    tvx::AppendJsonNumber(out, v.y);
    out += ", ";
    tvx::AppendJsonNumber(out, v.z);
    return out + "]";
}

// Appends the ply's subtree to lines. The points go out before the recursion, which keeps them
// directly behind their own ply line.
void PlyLines(const LPTPly& ply, const std::string& path, std::vector<std::string>& lines) {
    lines.push_back(tvx::JsonObject()
                        .text("kind", "ply")
                        .text("path", path.c_str())
                        .text("name", ply.m_name.GetString())
                        .integer("points", ply.m_points.GetSize())
                        .close());
    for (const LPTProjPoint* point : ply.m_points) {
        lines.push_back(tvx::JsonObject()
                            .text("kind", "point")
                            .text("ply", path.c_str())
                            .signedInteger("number", point->m_number)
                            .text("name", point->name.GetString())
                            .raw("position", Numbers(point->position))
                            .raw("normal", point->HasNormal() ? Numbers(point->GetNormal()) : "null")
                            .close());
    }
    // A child's path is its parent's plus its index: child 1 of ply "0" becomes "0.1", and child 2
    // of that one "0.1.2".
    for (std::size_t i = 0; i < ply.m_plies.GetSize(); ++i) {
        PlyLines(*ply.m_plies[i], Cat({path, ".", std::to_string(i)}), lines);
    }
}

// A wrong shape throws runtime_error here, while an element that is no number throws the JSON
// library's own exception from get; ReadPartLines catches both.
Vector VectorOf(const nlohmann::json& value) {
    if (!value.is_array() || value.size() != 3) {
        throw std::runtime_error("expected [x, y, z]");
    }
    return Vector(value[0].get<double>(), value[1].get<double>(), value[2].get<double>());
}

} // namespace

std::string TopPath(std::size_t index) {
    return std::to_string(index);
}

std::vector<std::string> PartLines(const LPTPart& part) {
    std::vector<std::string> lines;
    lines.push_back(tvx::JsonObject()
                        .text("kind", "part")
                        .text("name", part.m_name.GetString())
                        .text("dbVersion", part.m_dbVersion.GetString())
                        .text("fileDate", part.m_fileDate.GetString())
                        .text("modified", part.m_modified.GetString())
                        .signedInteger("highestPly", part.m_highestPly)
                        .signedInteger("topLayers", part.m_topLayers)
                        .close());
    for (std::size_t i = 0; i < part.m_plies.GetSize(); ++i) {
        PlyLines(*part.m_plies[i], TopPath(i), lines);
    }
    return lines;
}

void ReadPartLines(std::istream& in, LPTPart& part) {
    // Lookup only: the plies are owned elsewhere, and the stored pointers stay good while lists
    // grow because each ply is its own heap object.
    std::map<std::string, LPTPly*> plies;
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        // Skipped lines still advance number, so messages give the real line of the input.
        if (line.find_first_not_of(" \t\r") == std::string::npos) {
            continue;
        }
        try {
            const nlohmann::json json = nlohmann::json::parse(line);
            const std::string kind = json.at("kind").get<std::string>();
            // Absent fields keep what the part already holds. The highestPly and topLayers values
            // of a dump are not taken over from the line.
            if (kind == "part") {
                part.m_name = json.value("name", std::string(part.m_name.GetString()));
                part.m_dbVersion = json.value("dbVersion", std::string(part.m_dbVersion.GetString()));
                part.m_fileDate = json.value("fileDate", std::string(part.m_fileDate.GetString()));
                part.m_modified = json.value("modified", std::string(part.m_modified.GetString()));
            } else if (kind == "ply") {
                const std::string path = json.at("path").get<std::string>();
                // The text before the last dot is the parent: "0.1.2" belongs under "0.1", and "3"
                // has no dot and is top level. The path is only a key; the ply's place comes from
                // the order of the lines, so a first line with path "5" still lands at index 0.
                const std::size_t dot = path.rfind('.');
                auto* ply = new LPTPly;
                ply->m_name = json.value("name", std::string());
                if (dot == std::string::npos) {
                    part.m_plies.Add(ply);
                } else {
                    const auto parent = plies.find(path.substr(0, dot));
                    if (parent == plies.end()) {
                        // No list has taken the ply yet, so it must be freed before the throw.
                        delete ply;
                        throw std::runtime_error(Cat({"ply ", path, " comes before its parent"}));
                    }
                    parent->second->m_plies.Add(ply);
                }
                plies[path] = ply;
            } else if (kind == "point") {
                const std::string path = json.at("ply").get<std::string>();
                const auto ply = plies.find(path);
                if (ply == plies.end()) {
                    throw std::runtime_error("point of the unknown ply " + path);
                }
                // Held by unique_ptr because the field reads below can throw; release hands the
                // point over once it is complete.
                auto point = std::make_unique<LPTProjPoint>();
                point->m_number = json.at("number").get<int>();
                point->name = json.value("name", std::string());
                point->position = VectorOf(json.at("position"));
                // A missing normal and a null one mean the same: the point gets none. PartLines
                // writes null for that case.
                if (json.contains("normal") && !json.at("normal").is_null()) {
                    point->SetNormal(VectorOf(json.at("normal")));
                }
                ply->second->m_points.Add(point.release());
            } else {
                throw std::runtime_error("unknown kind " + kind);
            }
        } catch (const nlohmann::json::exception& error) {
            throw std::runtime_error(Cat({"line ", std::to_string(number), ": ", error.what()}));
        } catch (const std::runtime_error& error) {
            throw std::runtime_error(Cat({"line ", std::to_string(number), ": ", error.what()}));
        }
    }
}

} // namespace LptFilesTool
