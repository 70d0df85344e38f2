/*
 * Turns script lines into actions on Hulva and the simulated component, and prints what follows as
 * JSON Lines. ScriptSource feeds lines to the dialog driver, and AddVerbs gives the driver its
 * extra verbs: host builds packets and hands them to the instrument by direct call, sim changes
 * how the component answers, dump and state print. EventLog gathers what calls, message boxes,
 * pages and packets have left in their recorders; Status, Step, State and File start with Sync, so
 * earlier events come out first. A verb answers with an empty string when it worked and with a
 * message otherwise.
 */
#include "tools/hulva-run/ScriptSteps.h"

#include "platform/hostlink/LinkPackets.h"
#include "platform/hostlink/ProjectorPackets.h"
#include "platform/hostlink/ReportPackets.h"
#include "platform/win32/DrivePath.h"
#include "platform/win32/MessageSink.h"
#include "platform/win32/TextConversion.h"
#include "platform/win32/WinUser.h"
#include "projector_apps/hulva/HulvaApp.h"
#include "projector_apps/hulva/HulvaDlg.h"
#include "projector_apps/hulva/HulvaResources.h"
#include "projector_apps/hulva/OVHulvaProjector.h"
#include "sim/laserguide/LaserGuideSim.h"
#include "sim/orvalishost/OrvalisHost.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <sstream>

namespace HulvaRun {
namespace {

namespace lg = tvx::sim::laserguide;

std::string join(const std::vector<std::string>& words, std::size_t from) {
    std::string out;
    for (std::size_t i = from; i < words.size(); ++i) {
        out += i == from ? "" : " ";
        out += words[i];
    }
    return out;
}

std::string textsJson(const CStringArray& texts) {
    std::string out = "[";
    for (const CString& t : texts) {
        out += out.size() > 1 ? "," : "";
        tvx::AppendJsonText(out, tvx::Utf8ToUtf16(t.str()));
    }
    return out + "]";
}

// Gives at most 1023 characters; the zeroed buffer makes a missing control read as an empty text.
std::string windowText(HWND dialog, int id) {
    WCHAR text[1024] = {};
    GetDlgItemTextW(dialog, id, text, 1024);
    return tvx::Utf16ToUtf8(text);
}

// "x,y,z/x,y,z" or "-" for no points.
bool parsePly(const std::string& text, ProjectorPoints& ply) {
    if (text == "-") {
        return true;
    }
    std::istringstream points(text);
    std::string point;
    // Points parsed before a bad one stay in ply, so a caller has to drop it on false. An empty
    // text has no points and still passes, which parsePoint catches by counting.
    while (std::getline(points, point, '/')) {
        double v[3];
        std::istringstream parts(point);
        std::string part;
        int n = 0;
        while (std::getline(parts, part, ',')) {
            // A fourth number is read into v[2] to stay inside the array; the n >= 3 test then
            // refuses it before v[n] is looked at. from_chars takes inf and nan as numbers, hence
            // isfinite.
            const auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), v[n < 3 ? n : 2]);
            if (n >= 3 || ec != std::errc() || end != part.data() + part.size() || !std::isfinite(v[n])) {
                return false;
            }
            ++n;
        }
        if (n != 3) {
            return false;
        }
        auto* p = new ProjectorPointAndNormal();
        p->position = Vector(v[0], v[1], v[2]);
        ply.points.Add(p);
    }
    return true;
}

std::optional<HRESULT> hresultNamed(const std::string& name) {
    static const std::map<std::string, HRESULT> kNames{
        {"RPC_E_DISCONNECTED", RPC_E_DISCONNECTED},
        {"E_FAIL", E_FAIL},
        {"E_NOINTERFACE", E_NOINTERFACE},
        {"E_OUTOFMEMORY", E_OUTOFMEMORY},
        {"REGDB_E_CLASSNOTREG", REGDB_E_CLASSNOTREG},
    };
    if (kNames.count(name) != 0) {
        return kNames.at(name);
    }
    // from_chars wants hex digits without the 0x, so it starts two characters in. 0x80004005
    // becomes the negative HRESULT E_FAIL; more than 32 bits or a stray character ends in nullopt.
    std::uint32_t value = 0;
    if (name.rfind("0x", 0) == 0) {
        const auto [end, ec] = std::from_chars(name.data() + 2, name.data() + name.size(), value, 16);
        if (ec == std::errc() && end == name.data() + name.size()) {
            return static_cast<HRESULT>(value);
        }
    }
    return std::nullopt;
}

std::string simVerb(lg::LaserGuideSim& sim, const std::vector<std::string>& words) {
    static const std::map<std::string, lg::TransformsMode> kModes{{"normal", lg::TransformsMode::normal},
                                                                  {"none", lg::TransformsMode::none},
                                                                  {"short", lg::TransformsMode::shortFile},
                                                                  {"garbage", lg::TransformsMode::garbage},
                                                                  {"stale", lg::TransformsMode::stale}};
    if (words.size() == 1 && words[0] == "dead") {
        sim.SetDead(true);
        return {};
    }
    if (words.size() == 2 && words[0] == "transforms" && kModes.count(words[1]) != 0) {
        sim.SetTransformsMode(kModes.at(words[1]));
        return {};
    }
    // "fault ProjectFile result=12 once" has four words, so the fault is marked once and carries
    // the result 12. The method name is passed on as written; a malformed answer falls through to
    // the usage text.
    if ((words.size() == 3 || (words.size() == 4 && words[3] == "once")) && words[0] == "fault") {
        lg::Fault fault;
        fault.once = words.size() == 4;
        const std::string& answer = words[2];
        int result = 0;
        if (answer.rfind("result=", 0) == 0) {
            const auto [end, ec] = std::from_chars(answer.data() + 7, answer.data() + answer.size(), result);
            if (ec == std::errc() && end == answer.data() + answer.size()) {
                fault.result = result;
                sim.SetFault(words[1], fault);
                return {};
            }
        } else if (answer.rfind("hresult=", 0) == 0) {
            // Success codes are refused here: hresult= stands for a call that fails.
            if (const std::optional<HRESULT> hr = hresultNamed(answer.substr(8)); hr && FAILED(*hr)) {
                fault.hresult = *hr;
                sim.SetFault(words[1], fault);
                return {};
            }
        }
    }
    return "sim fault METHOD result=N|hresult=NAME [once] | sim dead | sim transforms "
           "normal|none|short|garbage|stale";
}

// "name,x,y,z".
bool parsePoint(const std::string& text, std::string& name, Vector& position) {
    const std::size_t comma = text.find(',');
    if (comma == std::string::npos || comma == 0) {
        return false;
    }
    name = text.substr(0, comma);
    ProjectorPoints one;
    // The rest must be exactly one point, while parsePly also accepts an empty text, a dash and
    // several points joined by slashes.
    if (!parsePly(text.substr(comma + 1), one) || one.points.GetSize() != 1) {
        return false;
    }
    position = one.points[0]->position;
    return true;
}

// host command TEXT | host cal NAME POINT... | host measgroup GROUP POINT...
std::string alignmentHostVerb(HulvaApp& app, const std::vector<std::string>& words) {
    // hostVerb has already tested m_pInstrument for null and let only command, cal and measgroup
    // through. This dereference depends on that, and so does the last part, which takes measgroup
    // for granted.
    OVHulvaProjector& inst = *app.m_pInstrument;
    if (words[0] == "command") {
        std::string text;
        for (std::size_t i = 1; i < words.size(); ++i) {
            text += i > 1 ? " " : "";
            text += words[i];
        }
        CString command(text);
        inst.OpCheck(command);
        return {};
    }
    if (words.size() < 2) {
        return "host cal NAME POINT... | host measgroup GROUP POINT... (POINT name,x,y,z)";
    }
    if (words[0] == "cal") {
        OVIPProjectorCAL packet;
        auto* tool = new ProjectorToolCal;
        packet.tools.Add(tool);
        tool->name = CString(words[1]);
        for (std::size_t i = 2; i < words.size(); ++i) {
            auto* point = new ProjectorToolCalPoint;
            // Attached before it is parsed, so that an early return leaves no point outside the
            // packet.
            tool->points.Add(point);
            std::string name;
            if (!parsePoint(words[i], name, point->position)) {
                return "a point is name,x,y,z";
            }
            point->name = CString(name);
        }
        inst.OnOVIPProjectorCAL(packet);
        return {};
    }
    // The group name is written to each item, so a group without points reaches the handler with
    // no items and no name.
    OVIPMeasGroup group;
    for (std::size_t i = 2; i < words.size(); ++i) {
        OVIPMeasGroup::Item item;
        std::string name;
        if (!parsePoint(words[i], name, item.position)) {
            return "a point is name,x,y,z";
        }
        item.name = CString(name);
        item.group = CString(words[1]);
        group.items.push_back(item);
    }
    inst.OnOVIPMeasGroup(group);
    return {};
}

std::string hostVerb(HulvaApp& app, const std::vector<std::string>& words) {
    if (words.empty() || app.m_pInstrument == nullptr) {
        return "host project NAME PLY... | host command TEXT | host cal NAME POINT... | host measgroup GROUP "
               "POINT...";
    }
    if (words[0] == "command" || words[0] == "cal" || words[0] == "measgroup") {
        return alignmentHostVerb(app, words);
    }
    if (words.size() < 2 || words[0] != "project") {
        return "host project NAME PLY...";
    }
    OVIPProjector packet;
    std::vector<std::string> plies(words.begin() + 2, words.end());
    if (plies.empty()) {
        plies.emplace_back("-");
    }
    // Only the first ply carries the name, and a dash as the name leaves it unnamed. "project WING
    // 0,0,0/1,0,0 -" gives a ply WING with two points and a second, nameless one with none. One
    // bad ply stops the step before the instrument sees the packet.
    for (std::size_t i = 0; i < plies.size(); ++i) {
        auto* ply = new ProjectorPoints();
        packet.items.Add(ply);
        if (i == 0 && words[1] != "-") {
            ply->name = CString(words[1]);
        }
        if (!parsePly(plies[i], *ply)) {
            return "a ply is x,y,z/x,y,z or -";
        }
    }
    app.m_pInstrument->OnOVIPProjector(packet);
    return {};
}

} // namespace

// Flushed after each line, so a reader at the other end of a pipe gets it at once and a crash
// loses no finished line.
void EventLog::Print(const tvx::JsonObject& line) {
    std::fprintf(m_out, "%s\n", line.close().c_str());
    std::fflush(m_out);
}

// The order goes by kind, not by time: component calls come before the boxes, pages and packets
// gathered in the same Sync. Frequent calls keep the lines close to the step that caused them.
void EventLog::Sync() {
    calls();
    boxes();
    urls();
    hostPackets();
}

void EventLog::calls() {
    for (const lg::CallRecord& call : m_sim.TakeCalls()) {
        tvx::JsonObject line(tvx::JsonObject::Spacing::Compact);
        line.text("event", "call").integer("seq", static_cast<std::uint64_t>(call.seq));
        line.text("method", call.method.c_str()).raw("args", call.args);
        if (call.result) {
            line.signedInteger("result", *call.result);
        } else {
            line.raw("result", "null");
        }
        char hr[16];
        std::snprintf(hr, sizeof hr, "0x%08X", static_cast<unsigned>(call.hresult));
        line.text("hresult", hr);
        Print(line);
        if (call.method == "ProjectFile" && call.result) {
            tvx::JsonObject projection(tvx::JsonObject::Spacing::Compact);
            // Results 0 and 12 both count as projected; other results are printed as refused, with
            // 0 plies and an empty svg. A call without a result gets no projection line.
            const bool projected = *call.result == 0 || *call.result == 12;
            projection.text("event", "projection").text("state", projected ? "projected" : "refused");
            // Cuts the first string that follows a comma out of the JSON text, quotes included, so
            // that it can go out raw. In [1,"a.ply",2] start is 2 and stop is 9, and substr(3, 7)
            // is the quoted a.ply.
            const std::size_t start = call.args.find(",\"");
            const std::size_t stop = call.args.find("\",", start + 2);
            projection.raw("file", start != std::string::npos && stop != std::string::npos
                                       ? call.args.substr(start + 1, stop - start)
                                       : std::string("null"));
            projection.integer("plies", projected ? m_sim.LastPlies() : 0);
            projection.text("svg", projected ? m_sim.LastSvg().c_str() : "");
            Print(projection);
        }
    }
}

void EventLog::boxes() {
    // m_boxesSeen is the index of the first record not yet printed, which holds as long as the
    // sink only appends. urls() works the same way with its own index.
    const std::vector<tvx::MessageBoxRecord> all = tvx::MessageSink::Instance().Records();
    for (; m_boxesSeen < all.size(); ++m_boxesSeen) {
        const tvx::MessageBoxRecord& box = all[m_boxesSeen];
        tvx::JsonObject line(tvx::JsonObject::Spacing::Compact);
        char flags[16];
        std::snprintf(flags, sizeof flags, "0x%X", box.type);
        line.text("event", "msgbox").text("caption", box.caption.c_str()).text("text", box.text.c_str());
        line.text("flags", flags);
        Print(line);
    }
}

void EventLog::urls() {
    const std::vector<tvx::UrlRecord> all = tvx::MessageSink::Instance().UrlRecords();
    for (; m_urlsSeen < all.size(); ++m_urlsSeen) {
        tvx::JsonObject line(tvx::JsonObject::Spacing::Compact);
        line.text("event", "url").text("path", all[m_urlsSeen].url.c_str());
        line.signedInteger("mode", all[m_urlsSeen].showCommand);
        Print(line);
    }
}

void EventLog::hostPackets() {
    // The count is kept in a member, so that the last known one still stands once the instrument
    // is gone.
    if (m_app.m_pInstrument != nullptr) {
        m_framesSent = m_app.m_pInstrument->m_quickSock.SentFrames();
    }
    const auto received = [](const std::vector<tvx::sim::HostFrame>& frames) {
        std::uint64_t n = 0;
        for (const tvx::sim::HostFrame& f : frames) {
            n += f.direction == tvx::sim::HostFrame::Direction::received ? 1 : 0;
        }
        return n;
    };
    const std::uint64_t expected = m_framesSent;
    // A frame can reach the host after the send has returned. With 3 frames sent and 2 received
    // this waits for the third, 5 seconds at most; one that comes later is printed by a later
    // Sync.
    m_host.WaitFor(
        [&](const std::vector<tvx::sim::HostFrame>& frames) { return received(frames) >= expected; },
        tvx::sim::Millis(5000));
    const std::vector<tvx::sim::HostFrame> frames = m_host.Frames();
    // m_framesSeen indexes the whole list, so frames of the other direction are passed over but
    // still counted.
    for (; m_framesSeen < frames.size(); ++m_framesSeen) {
        const tvx::sim::HostFrame& frame = frames[m_framesSeen];
        if (frame.direction != tvx::sim::HostFrame::Direction::received) {
            continue;
        }
        tvx::JsonObject line(tvx::JsonObject::Spacing::Compact);
        line.text("event", "host").text("packet", frame.className.c_str());
        // A packet of another class, or an empty element list, gets its class name alone.
        if (const auto* done = dynamic_cast<const OVIPProcessCompleted*>(frame.packet.get())) {
            line.signedInteger("code", done->code);
        } else if (const auto* report = dynamic_cast<const OVIPInstReportItem*>(frame.packet.get())) {
            line.text("title", report->title.GetString()).text("subtitle", report->text.GetString());
            line.raw("lines", textsJson(report->lines));
        } else if (const auto* list = dynamic_cast<const OVIPNetworkElementList*>(frame.packet.get());
                   list != nullptr && list->elements.GetSize() > 0) {
            const OVIPNetworkElement& element = *list->elements[0];
            // The matrix holds the rotation in its upper left 3x3 block and the translation in its
            // fourth column. Only the first element of the list is printed.
            double rows[3][3];
            for (int r = 0; r < 3; ++r) {
                for (int c = 0; c < 3; ++c) {
                    rows[r][c] = element.transform.M[r][c];
                }
            }
            const double t[3] = {element.transform.M[0][3], element.transform.M[1][3],
                                 element.transform.M[2][3]};
            line.text("name", element.name.GetString()).rows("rotation", rows).vector("translation", t);
        }
        Print(line);
    }
}

void EventLog::Status(const std::string& text) {
    Sync();
    tvx::JsonObject line(tvx::JsonObject::Spacing::Compact);
    line.text("event", "status").text("text", text.c_str());
    Print(line);
}

void EventLog::Step(const tvx::DialogDriver::Report& report) {
    Sync();
    // Step 0 has no line of its own, but the Sync before this test still prints what has gathered.
    if (report.step == 0) {
        return;
    }
    tvx::JsonObject line(tvx::JsonObject::Spacing::Compact);
    line.text("event", "step").text("line", report.action.c_str()).boolean("ok", report.error.empty());
    if (!report.error.empty()) {
        line.text("error", report.error.c_str());
    }
    Print(line);
}

void EventLog::State() {
    Sync();
    tvx::JsonObject line(tvx::JsonObject::Spacing::Compact);
    line.text("event", "state");
    // Fields of an instrument or dialog that does not exist are left out, not printed as null.
    if (const OVHulvaProjector* inst = m_app.m_pInstrument) {
        line.text("partName", inst->PartName.GetString())
            .text("autoAlignFile", inst->AutoAlignFile.GetString());
        line.signedInteger("newPart", inst->NewPart)
            .text("address", inst->ProjectorAddress->GetDottedText().GetString());
    }
    line.signedInteger("crossShown", g_crossShown);
    if (const HulvaDlg* dialog = m_app.MainDialog(); dialog != nullptr && dialog->m_hWnd != nullptr) {
        const std::string focus = windowText(dialog->m_hWnd, IDC_FOCUS);
        long value = 0;
        // The focus goes out as a number only when the whole text is an integer: 120 does, while
        // 12.5 or an empty box stays text.
        const auto [end, ec] = std::from_chars(focus.data(), focus.data() + focus.size(), value);
        if (ec == std::errc() && end == focus.data() + focus.size()) {
            line.signedInteger("focus", value);
        } else {
            line.text("focus", focus.c_str());
        }
        line.text("filterCaption", windowText(dialog->m_hWnd, IDC_FILTER).c_str());
    }
    Print(line);
}

void EventLog::File(const std::string& path) {
    Sync();
    std::ifstream in(tvx::MapToLocalPath(path), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    tvx::JsonObject line(tvx::JsonObject::Spacing::Compact);
    line.text("event", "file").text("path", path.c_str());
    // A missing file leaves the input stream failed and prints null. An empty one sets the fail
    // bit on the string stream alone, so it prints as an empty text and the two can be told apart.
    if (in) {
        line.text("text", text.str().c_str());
    } else {
        line.raw("text", "null");
    }
    Print(line);
}

tvx::DialogDriver::Source ScriptSource(const std::optional<std::string>& script) {
    // Shared, so that copies of the returned closure read on from the same stream. For "-" the
    // deleter does nothing, because std::cin is not ours to delete.
    std::shared_ptr<std::istream> in;
    if (script && *script == "-") {
        in = std::shared_ptr<std::istream>(&std::cin, [](std::istream*) {});
    } else if (script) {
        in = std::make_shared<std::ifstream>(*script);
    }
    return [in]() -> std::optional<tvx::DialogDriver::Step> {
        std::string line;
        while (in != nullptr && std::getline(*in, line)) {
            // getline leaves the carriage return of a CRLF script on the line.
            if (!line.empty() && line.back() == '\r') {
                line.pop_back();
            }
            // The first character after the blanks decides; a # further along belongs to the step.
            const std::size_t first = line.find_first_not_of(" \t");
            if (first != std::string::npos && line[first] != '#') {
                return tvx::DialogDriver::Line(line);
            }
        }
        return std::nullopt;
    };
}

// The verbs keep references to log, sim and app, so all three must outlive the driver's last step.
// Each verb gets the words after its own name.
void AddVerbs(tvx::DialogDriver& driver, EventLog& log, lg::LaserGuideSim& sim, HulvaApp& app) {
    driver.AddVerb("host", [&app](const std::vector<std::string>& words) { return hostVerb(app, words); });
    driver.AddVerb("sim", [&sim](const std::vector<std::string>& words) { return simVerb(sim, words); });
    driver.AddVerb("dump", [&log](const std::vector<std::string>& words) -> std::string {
        if (words.empty()) {
            return "dump PATH";
        }
        log.File(join(words, 0));
        return {};
    });
    driver.AddVerb("state", [&log](const std::vector<std::string>& words) -> std::string {
        if (!words.empty()) {
            return "state";
        }
        log.State();
        return {};
    });
}

} // namespace HulvaRun
