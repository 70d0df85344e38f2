/*
 * Plays a script against the scanner program and reports what each step caused as compact JSON
 * events. Run stores the starting settings, starts the program and lets a DialogDriver pull lines
 * through nextLine; the added verbs go through verb to step and hostStep, which act on the
 * simulated scanner and host. After each step settle, sync and print run in that order, so the
 * events of a step are complete before the next line is read. The program shares this thread with
 * the steps, so waits for it have to keep its messages running. The first failure, kept in
 * m_failedStep, stops the reading.
 */
#include "sim/lusko/LuskoSession.h"

#include "platform/dotnet/Debug.h"
#include "platform/hostlink/LinkPackets.h"
#include "platform/hostlink/ProjectorPackets.h"
#include "platform/hostlink/ReportPackets.h"
#include "platform/json/JsonObject.h"
#include "platform/win32/MessageSink.h"
#include "platform/win32/WinUser.h"
#include "platform/win32/driver/DialogChanges.h"
#include "platform/win32/driver/DialogStateJson.h"
#include "scanner/bridge/CreaformInteractor.h"
#include "scanner/bridge/VXelementsEventsForm.h"
#include "scanner/instrument/ILuskoDialog.h"
#include "scanner/instrument/OVLusko.h"

#include <chrono>
#include <fstream>
#include <iterator>
#include <sstream>

namespace tvx::sim {
namespace {

constexpr Millis kBound{60000};               // a bound for failures only
constexpr std::uint32_t kMarker = 0xFFFFFFFF; // the request id of the frames that sync the host

HostConfig hostConfig(const LuskoSimOptions& options) {
    HostConfig config;
    config.instruments.push_back({0, "Lusko", 2, 161});
    for (const auto& [name, groups] : options.collections) {
        config.collections.push_back({name, groups});
    }
    return config;
}

// Joins the words from index `from` with single blanks: {"a", "b", "c"} from 1 gives "b c". An
// index at or past the end gives an empty string.
std::string joined(const std::vector<std::string>& words, std::size_t from) {
    std::string out;
    for (std::size_t i = from; i < words.size(); ++i) {
        if (i > from) {
            out += ' ';
        }
        out += words[i];
    }
    return out;
}

std::string exactNumbers(const double (&values)[3]) {
    std::string out = "[";
    for (int i = 0; i < 3; ++i) {
        if (i > 0) {
            out += ',';
        }
        AppendJsonExactNumber(out, values[i]);
    }
    return out + ']';
}

// False when any of the three numbers is missing or malformed. The stream then stays failed, so a
// later read from it fails too.
bool readPoint(std::istringstream& in, VXelementsApi::Point3dFloat& point) {
    return static_cast<bool>(in >> point.X >> point.Y >> point.Z);
}

// The table is built once and returned by reference, so an iterator from one call can be compared
// with end() from another.
const std::map<std::string, PlainEvent>& buttons() {
    static const std::map<std::string, PlainEvent> table = {
        {"validate", PlainEvent::validateButtonClicked},
        {"validate-long", PlainEvent::validateButtonLongClicked},
        {"cancel", PlainEvent::cancelButtonClicked},
        {"cancel-long", PlainEvent::cancelButtonLongClicked},
        {"up", PlainEvent::arrowUpButton},
        {"down", PlainEvent::arrowDownButton},
    };
    return table;
}

} // namespace

// The constructing thread is remembered as the user-interface thread, so Run has to be called on
// that same thread for threadName to be right. The members are built in the order of their
// declaration: the scanner exists before the backend that refers to it, and the program is
// destroyed before both.
LuskoSession::LuskoSession(const LuskoSimOptions& options)
    : m_options(options), m_host(hostConfig(options)), m_scanner(options.dispatch), m_backend(m_scanner),
      m_runner(m_host, nullptr, kBound, nullptr), m_uiThread(std::this_thread::get_id()) {
    m_runner.SetFramePrinter([this](const HostFrame& frame, std::int64_t t) { return frameLine(frame, t); });
    // The listener only queues the line under the mutex; print takes the queue out later on the
    // session's thread.
    System::Diagnostics::Debug::SetListener([this](const std::string& line) {
        const std::lock_guard lock(m_debugMutex);
        m_debug.push_back(line);
    });
    if (options.probeName) {
        m_scanner.SetProbe(*options.probeName, options.probeDiameterMm);
    } else {
        m_scanner.SetProbeState(ProbeState::none);
    }
}

LuskoSession::~LuskoSession() {
    // The listener holds this session's address, so it is removed before the members it uses are
    // destroyed.
    System::Diagnostics::Debug::SetListener({});
}

// Chooses how a frame is printed: an empty string suppresses it, a text replaces its line, and
// nullopt leaves it to the runner. Only clouds get a replacement, and only when the points option
// is off: a summary with the count, the first and last point and the sums stands in for the whole
// list.
std::optional<std::string> LuskoSession::frameLine(const HostFrame& frame, std::int64_t t) const {
    if (frame.direction == HostFrame::Direction::received && frame.requestId == kMarker) {
        return std::string(); // a sync marker: not printed
    }
    const auto* cloud = dynamic_cast<const OVIPCloud*>(frame.packet.get());
    if (cloud == nullptr || m_options.points) {
        return std::nullopt;
    }
    JsonObject line(JsonObject::Spacing::Compact);
    line.signedInteger("t", t)
        .text("dir", "recv")
        .integer("req", frame.requestId)
        .text("class", "OVIPCloud")
        .text("collection", cloud->collection.GetString())
        .text("cloud", cloud->cloudName.GetString())
        .integer("count", cloud->points.size());
    // front() and back() are undefined on an empty vector, so an empty cloud gives null for both,
    // while its sum stays at three zeros.
    if (cloud->points.empty()) {
        line.raw("first", "null").raw("last", "null");
    } else {
        const OVIPCloudBlockPt& first = cloud->points.front();
        const OVIPCloudBlockPt& last = cloud->points.back();
        line.raw("first", exactNumbers({first.x, first.y, first.z}))
            .raw("last", exactNumbers({last.x, last.y, last.z}));
    }
    // The sums cover the points that first and last leave out: (1,2,3) and (4,5,6) give 5, 7 and
    // 9. They are added in the cloud's order, and rounding can make another order differ in the
    // last digits.
    double sum[3] = {0.0, 0.0, 0.0};
    for (const OVIPCloudBlockPt& point : cloud->points) {
        sum[0] += point.x;
        sum[1] += point.y;
        sum[2] += point.z;
    }
    line.raw("sum", exactNumbers(sum));
    return line.close();
}

// Gives threads stable names instead of ids that change from run to run. Numbers follow the order
// in which print first meets a thread: the first one other than the user-interface thread is api1,
// the next api2, and each keeps its name for the session.
std::string LuskoSession::threadName(std::thread::id thread) {
    if (thread == m_uiThread) {
        return "ui";
    }
    const auto it = m_threadNames.find(thread);
    if (it != m_threadNames.end()) {
        return it->second;
    }
    std::string name = "api";
    name += std::to_string(m_threadNames.size() + 1);
    m_threadNames.emplace(thread, name);
    return name;
}

// Prints what has been recorded since the last call, grouped by kind rather than in the order of
// happening: message boxes, API calls, saved files, debug lines. The first three lists keep their
// old entries, so a counter for each marks where to go on: with 3 calls printed and 5 recorded,
// indexes 3 and 4 come out.
void LuskoSession::print() {
    m_runner.Flush();
    const std::vector<MessageBoxRecord> boxes = MessageSink::Instance().Records();
    for (; m_boxesPrinted < boxes.size(); ++m_boxesPrinted) {
        const MessageBoxRecord& box = boxes[m_boxesPrinted];
        m_runner.PrintEvent(JsonObject(JsonObject::Spacing::Compact)
                                .text("event", "msgbox")
                                .text("caption", box.caption.c_str())
                                .text("text", box.text.c_str())
                                .integer("type", box.type)
                                .signedInteger("answer", box.answer)
                                .close());
    }
    const std::vector<ApiCall> calls = m_scanner.Calls();
    for (; m_callsPrinted < calls.size(); ++m_callsPrinted) {
        m_runner.PrintEvent(JsonObject(JsonObject::Spacing::Compact)
                                .text("event", "api")
                                .text("call", calls[m_callsPrinted].call.c_str())
                                .text("thread", threadName(calls[m_callsPrinted].thread).c_str())
                                .close());
    }
    const std::vector<SavedStl> saved = m_scanner.SavedFiles();
    for (; m_savedPrinted < saved.size(); ++m_savedPrinted) {
        m_runner.PrintEvent(JsonObject(JsonObject::Spacing::Compact)
                                .text("event", "stl")
                                .text("path", saved[m_savedPrinted].path.c_str())
                                .integer("triangles", saved[m_savedPrinted].triangles)
                                .integer("size", saved[m_savedPrinted].size)
                                .close());
    }
    // The queue is swapped out under the lock and printed after its release, so a debug line that
    // arrives during the printing can be queued for the next call instead of waiting on the mutex.
    std::vector<std::string> debug;
    {
        const std::lock_guard lock(m_debugMutex);
        debug.swap(m_debug);
    }
    for (const std::string& line : debug) {
        m_runner.PrintEvent(JsonObject(JsonObject::Spacing::Compact)
                                .text("event", "debug")
                                .text("line", line.c_str())
                                .close());
    }
}

// Only a time-out counts as not settled; a quit message ends the wait with true, since the program
// is then closing.
bool LuskoSession::settle() {
    return pumpUntil([this] {
               VXelementsEventsForm* form =
                   m_app && m_app->m_pInteractor != nullptr ? m_app->m_pInteractor->Form() : nullptr;
               // The zero wait only polls the scanner. Blocking here would keep the form's queued
               // calls, which need this thread's messages, from running. Without a program or a
               // form the scanner alone decides.
               return m_scanner.WaitIdle(Millis(0)) &&
                      (form == nullptr || form->GetInvokeQueue()->Pending() == 0);
           }) != Wait::timedOut;
}

// Sends a marker packet behind the frames already sent on the link and waits until the host has
// one marker more than before: with 2 seen earlier, it waits for the third. Since the link keeps
// its order, the earlier frames have then arrived as well. frameLine keeps the markers out of the
// output.
bool LuskoSession::sync() {
    const auto markers = [](const std::vector<HostFrame>& frames) {
        std::size_t n = 0;
        for (const HostFrame& frame : frames) {
            n += frame.direction == HostFrame::Direction::received && frame.requestId == kMarker ? 1 : 0;
        }
        return n;
    };
    // Counted before the send, because a marker that arrived in between would otherwise be part of
    // the old count and the wait would run to its bound.
    const std::size_t before = markers(m_host.Frames());
    OVIPInterfaceReady marker;
    if (instrument() == nullptr || instrument()->m_quickSock.SendPacket(marker, kMarker) == 0) {
        return true; // the link is down: nothing more can arrive
    }
    return m_host.WaitFor([&](const std::vector<HostFrame>& frames) { return markers(frames) > before; },
                          kBound);
}

bool LuskoSession::pumpWaiting() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(msg.wParam)); // for the dialogs' loops, which end on it
            return false;
        }
        // A message that PreTranslateMessage has handled must not be dispatched a second time.
        // Once the program object is gone, messages are dispatched directly.
        if (m_app == nullptr || m_app->PreTranslateMessage(&msg) == FALSE) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
    return true;
}

// The condition is tested before any message is handled, so one that already holds returns at
// once. It is tested again after each round of messages, ahead of the clock, so a condition met in
// the last round still counts as done.
LuskoSession::Wait LuskoSession::pumpUntil(const std::function<bool()>& done) {
    const auto end = std::chrono::steady_clock::now() + kBound;
    while (!done()) {
        if (!pumpWaiting()) {
            // Messages handled ahead of the quit may have met the condition, so it gets a last
            // look.
            return done() ? Wait::done : Wait::quit;
        }
        if (done()) {
            break;
        }
        if (std::chrono::steady_clock::now() >= end) {
            return Wait::timedOut;
        }
        // The wait is kept short because a condition can also change without a message reaching
        // this thread, as when the scanner becomes idle.
        WaitMessageFor(10);
    }
    return Wait::done;
}

// The host's packets to the program are handled on this thread: each step waits, running the
// messages, until the program has taken its packet.
bool LuskoSession::hostStep(const std::string& line, bool& badLine) {
    std::istringstream words(line);
    std::string verb;
    words >> verb;
    if (verb == "grouptarget") {
        OVIPGroupTarget packet;
        std::string collection, group, target;
        // The names are split at blanks, so none of the three can contain one.
        if (!(words >> collection >> group >> target)) {
            badLine = true;
            return false;
        }
        packet.collection = CString(collection);
        packet.group = CString(group);
        packet.target = CString(target);
        // A send that returns 0 fails the step without waiting. Otherwise the packet counts as
        // taken when the instrument shows all three names, which holds at once if it had them
        // before; an instrument that is gone ends the wait as well.
        return m_host.Send(packet) != 0 &&
               pumpUntil([&] {
                   const OVLusko* taken = instrument();
                   return taken == nullptr ||
                          (taken->m_collectionName == packet.collection &&
                           taken->m_groupName == packet.group && taken->m_targetName == packet.target);
               }) == Wait::done;
    }
    if (verb == "scanperimeter") {
        OVIPScanPerimeter packet;
        const std::uint32_t id = m_host.Send(packet);
        std::optional<int> code;
        // The answer is polled with a zero wait, because the program produces it on this very
        // thread and needs its messages run for that.
        const bool answered =
            id != 0 && pumpUntil([&] {
                           return (code = m_host.WaitForCompleted(id, Millis(0))).has_value();
                       }) == Wait::done;
        m_runner.Flush();
        // The completed event is printed after the flush and only when an answer came. The code
        // itself is not judged: whatever its value, the step holds.
        if (answered) {
            m_runner.PrintEvent(JsonObject(JsonObject::Spacing::Compact)
                                    .text("event", "completed")
                                    .integer("req", id)
                                    .signedInteger("code", *code)
                                    .close());
        }
        return answered;
    }
    if (verb == "signon") {
        // The runner parses and performs the whole line; this second reading only finds the
        // collection to wait for. In "signon 7 A" the rest behind the verb is " 7 A", so 7 is read
        // to get past it and "A" is compared.
        std::istringstream fields(line.substr(verb.size()));
        unsigned signOnId = 0;
        std::string collection;
        fields >> signOnId >> collection;
        return m_runner.Run(line, badLine) &&
               pumpUntil([&] {
                   return instrument() == nullptr || instrument()->m_signOnCollection == CString(collection);
               }) == Wait::done;
    }
    if (verb == "close") { // the program has noticed the lost link when the step ends
        return m_runner.Run(line, badLine) &&
               pumpUntil([&] { return instrument() == nullptr || !instrument()->IsConnectedToOV(); }) ==
                   Wait::done;
    }
    return m_runner.Run(line, badLine);
}

// Blank lines and lines starting with # are skipped but still counted, so m_lineNumber matches the
// script's own numbering. After a failure nothing more is read.
std::optional<std::string> LuskoSession::nextLine() {
    std::string line;
    while (m_failedStep == 0 && std::getline(*m_script, line)) {
        ++m_lineNumber;
        const std::size_t first = line.find_first_not_of(" \t\r");
        if (first == std::string::npos || line[first] == '#') {
            continue;
        }
        const std::size_t last = line.find_last_not_of(" \t\r");
        // Both ends are trimmed, including the carriage return of a CRLF script: in "  drop \r"
        // first is 2 and last is 5, so 4 characters, "drop", remain.
        std::string text = line.substr(first, last - first + 1);
        // A quit ends only the caller's present loop. No flag is kept, so a later call goes on
        // with the line behind it, which is how lines after a quit reach the last loop in Run.
        if (text == "quit") {
            return std::nullopt;
        }
        return text;
    }
    return std::nullopt;
}

// Keeps the line of the first failure, and every call prints its own error event. Line numbers
// start at 1 when a line is read, so 0 can stand for no failure, and a non-zero value makes
// nextLine stop.
void LuskoSession::failed(const std::string& why) {
    if (m_failedStep == 0) {
        m_failedStep = m_lineNumber;
    }
    m_runner.PrintEvent(JsonObject(JsonObject::Spacing::Compact)
                            .text("event", "error")
                            .signedInteger("line", m_lineNumber)
                            .text("error", why.c_str())
                            .close());
}

// The verbs answers, state and settings return at once, since they give the scanner and the host
// nothing to do. The others go through step and are then waited for.
std::string LuskoSession::verb(const std::string& name, const std::vector<std::string>& words) {
    if (name == "answers") {
        std::string names = joined(words, 0);
        MessageSink::Instance().SetMessageBoxAnswers(MessageSink::ParseAnswers(names));
        return {};
    }
    if (name == "state") {
        printDialogs(ReadDialogStates(m_driver != nullptr ? m_driver->Dialogs() : std::vector<HWND>()));
        return {};
    }
    if (name == "settings") {
        printSettings();
        return {};
    }
    std::istringstream in(joined(words, 0));
    bool badLine = false;
    const bool held = step(name, in, badLine);
    if (badLine) {
        m_badLine = true;
        return "bad step";
    }
    // settle comes first so that it also runs after a step that did not hold; with the operands
    // swapped, the leftover work of such a step would not be waited for here.
    return settle() && held ? std::string() : std::string("step failed");
}

int LuskoSession::Run(std::istream& script) {
    // Only the address is kept, so the stream has to live until Run returns.
    m_script = &script;
    {
        OVLusko stored; // the program starts from these settings
        // Five entries are read by position, so the options have to supply at least that many:
        // collection, group, target, cloud and STL path.
        const std::vector<std::string>& names = m_options.names;
        stored.m_collectionName = names[0];
        stored.m_groupName = names[1];
        stored.m_targetName = names[2];
        stored.m_cloudName = names[3];
        stored.m_stlPath = names[4];
        stored.m_sendCloud = m_options.sendCloud;
        stored.m_exportSTL = m_options.sendStl;
        stored.m_chosen = {CString("127.0.0.1:" + std::to_string(m_host.Port())), "Lusko", 0};
        if (!stored.SaveSettings()) {
            std::fprintf(stderr, "lusko-sim: cannot write the settings\n");
            return 1;
        }
    }
    std::vector<std::string> args = {"lusko"};
    if (!m_options.logonDialog) {
        args.insert(args.end(), {"-ovhost", "127.0.0.1:" + std::to_string(m_host.Port()), "-ovindex", "0"});
    }
    // These pointers lead into the strings of args, so args must not change or go away while the
    // program may read its arguments.
    std::vector<char*> argv;
    for (std::string& arg : args) {
        argv.push_back(arg.data());
    }
    m_app = std::make_unique<CLuskoApp>();
    m_app->m_argc = static_cast<int>(argv.size());
    m_app->m_argv = argv.data();
    {
        DialogDriver driver(
            [this]() -> std::optional<DialogDriver::Step> {
                const std::vector<HWND>& open = m_driver->Dialogs();
                // No dialog is open before the main one appears, so an empty list means the end
                // only once m_mainShown is set. The test comes before nextLine, so the line is
                // left unread for the loop that runs after the program.
                if (m_mainShown && (open.empty() || IsWindowVisible(open.front()) == FALSE)) {
                    return std::nullopt; // the program is ending: the rest runs after it
                }
                std::optional<std::string> line = nextLine();
                if (!line) {
                    return std::nullopt;
                }
                return DialogDriver::Line(*line);
            },
            [this](const DialogDriver::Report& report) {
                // Once set, the flag stays set, even when the main dialog is gone again.
                m_mainShown = m_mainShown || LuskoDialog() != nullptr;
                if (!report.error.empty()) {
                    // A line the driver could not read is a bad script line, not a failed step.
                    m_badLine = m_badLine || report.error.rfind("not understood: ", 0) == 0 ||
                                report.error == "bad dialog number";
                    failed(report.action + ": " + report.error);
                }
                // The order matters: settle lets the program finish and send its frames, sync
                // waits until the host has them, and only then does print report them. The dialog
                // changes follow last.
                settle();
                sync();
                print();
                printStep(report);
                m_options.view.After(report.step);
                // The messages run here are gone from the dialog's loop: wake it for the next step.
                if (m_driver != nullptr && !m_driver->Dialogs().empty()) {
                    PostMessageW(m_driver->Dialogs().back(), WM_NULL, 0, 0);
                }
            });
        m_driver = &driver;
        for (const char* name : {"move", "measure", "measure-multiple", "button", "probe", "referencing",
                                 "scan", "drop", "burst", "host", "answers", "state", "settings"}) {
            // The name is copied into the callback as a string, because the loop variable changes
            // with each verb.
            driver.AddVerb(name, [this, verbName = std::string(name)](const std::vector<std::string>& words) {
                return verb(verbName, words);
            });
        }
        // The script's steps run inside this call, from the loops of the program's dialogs; it
        // returns when the program has finished with them.
        m_app->InitInstance();
        // Cleared while the driver still exists, since later prints test this pointer and would
        // otherwise use a destroyed object.
        m_driver = nullptr;
    }
    MSG msg;
    // Throws away what is left in the queue, including a quit that pumpWaiting posted again. Left
    // there, it would cut short the waits of the host lines that follow.
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
    print();
    m_app.reset();
    // The program has ended: its link's close is told before anything after it.
    m_host.WaitForNoConnection(kBound);
    print();
    // What is left of the script runs without the program: its settings, the host.
    while (std::optional<std::string> line = nextLine()) {
        std::istringstream in(*line);
        std::string name;
        in >> name;
        std::vector<std::string> words;
        for (std::string word; in >> word;) {
            words.push_back(word);
        }
        // Only these three verbs work without the dialogs. Another one is reported as a failed
        // step, which also ends this loop, because nextLine then returns nothing.
        const std::string why = name == "settings" || name == "host" || name == "answers"
                                    ? verb(name, words)
                                    : std::string("the program has ended");
        if (!why.empty()) {
            failed(name + ": " + why);
        }
        print();
    }
    m_runner.PrintEvent(JsonObject(JsonObject::Spacing::Compact).text("event", "exit").close());
    m_runner.PrintEnd(m_failedStep == 0, m_failedStep);
    // A bad line also goes through failed, so both marks are set then; testing m_badLine first
    // makes the status 2 rather than 1.
    return m_badLine ? 2 : (m_failedStep == 0 ? 0 : 1);
}

void LuskoSession::printDialogs(const std::vector<DialogState>& states) {
    std::string list = "[";
    for (const DialogState& state : states) {
        // The list starts as "[", so a length above 1 means that an entry is already there and a
        // comma is due.
        if (list.size() > 1) {
            list += ',';
        }
        list += DialogStateJson(state);
    }
    list += ']';
    m_runner.PrintEvent(
        JsonObject(JsonObject::Spacing::Compact).text("event", "dialogs").raw("dialogs", list).close());
}

// Compares the dialogs with those the previous step left and prints the difference, or nothing
// when it is "[]". Without a driver the list of dialogs is empty.
void LuskoSession::printStep(const DialogDriver::Report& report) {
    std::vector<DialogState> states =
        ReadDialogStates(m_driver != nullptr ? m_driver->Dialogs() : std::vector<HWND>());
    if (m_options.full) {
        printDialogs(states);
    } else if (const std::string changes = DialogChangesJson(m_shown, states); changes != "[]") {
        m_runner.PrintEvent(JsonObject(JsonObject::Spacing::Compact)
                                .text("event", "changes")
                                .text("action", report.action.c_str())
                                .raw("dialogs", changes)
                                .close());
    }
    // Updated after each step, in full mode too. The state verb prints without touching it, so it
    // does not hide a change from the next comparison.
    m_shown = std::move(states);
}

void LuskoSession::printSettings() {
    // A fresh object is filled instead of asking the running instrument, so this shows the stored
    // settings and also works after the program has ended.
    OVLusko stored;
    stored.DoInitInstanceStuff(true);
    m_runner.PrintEvent(JsonObject(JsonObject::Spacing::Compact)
                            .text("event", "settings")
                            .text("collection", stored.m_collectionName.GetString())
                            .text("group", stored.m_groupName.GetString())
                            .text("target", stored.m_targetName.GetString())
                            .text("cloud", stored.m_cloudName.GetString())
                            .text("stl", stored.m_stlPath.GetString())
                            .boolean("sendCloud", stored.m_sendCloud)
                            .boolean("sendStl", stored.m_exportSTL)
                            .close());
}

// Carries out one scanner or host verb. A line that cannot be understood sets badLine; a false
// result without it means that the line was readable but the action did not succeed. Waiting for
// the effects is left to verb, except for host lines, which have waits of their own.
bool LuskoSession::step(const std::string& name, std::istringstream& in, bool& badLine) {
    VXelementsApi::Point3dFloat position, direction;
    std::string word;
    long long count = 0;
    if (name == "move" || name == "measure") {
        if (!readPoint(in, position) || !readPoint(in, direction)) {
            badLine = true;
            return false;
        }
        return name == "move" ? m_scanner.Move(position, direction) : m_scanner.Measure(position, direction);
    }
    if (name == "measure-multiple") {
        // The count is read as a signed number, so -1 is seen as negative and refused; an unsigned
        // read would wrap it to a huge value.
        if (!(in >> count) || count < 0 || count > 1000000) {
            badLine = true;
            return false;
        }
        return m_scanner.MeasureMultiple(static_cast<std::size_t>(count));
    }
    if (name == "button") {
        in >> word;
        // A missing word leaves the string empty, which is not in the table, so it is refused like
        // an unknown button.
        const auto it = buttons().find(word);
        if (it == buttons().end()) {
            badLine = true;
            return false;
        }
        return m_scanner.Raise(it->second);
    }
    if (name == "probe") {
        in >> word;
        float diameter = 0.0f;
        if (word == "none") {
            m_scanner.SetProbeState(ProbeState::none);
        } else if (!word.empty() && (in >> diameter)) {
            m_scanner.SetProbe(word, diameter);
        } else {
            badLine = true;
            return false;
        }
        // The event is raised after the probe has been set, so a handler that asks the scanner
        // finds the new state.
        return m_scanner.Raise(PlainEvent::activeProbeChanged);
    }
    if (name == "referencing") {
        int mode = 0, references = 0, observed = 0;
        if (!(in >> mode >> references >> observed)) {
            badLine = true;
            return false;
        }
        m_scanner.SetReferencing(mode, references, observed);
        return true;
    }
    if (name == "scan") {
        in >> word;
        // A missing or out-of-range count falls through the two tests below and ends as a bad
        // line.
        if (word == "grid" && (in >> count) && count >= 0 && count <= 100000000) {
            return m_scanner.ChangeScan(GridModel(static_cast<std::size_t>(count)));
        }
        if (word == "clear") {
            return m_scanner.ChangeScan(nullptr);
        }
        if (word == "stl") {
            std::string path;
            // The whole rest of the line is the path, so it may contain blanks.
            std::getline(in >> std::ws, path);
            std::ifstream file(path, std::ios::binary);
            // The extra parentheses around the first iterator keep this from being parsed as a
            // function declaration. A file that did not open gives an empty vector, and the reader
            // is then not called.
            const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(file)),
                                                   std::istreambuf_iterator<char>());
            std::string error;
            const auto model = file ? ReadBinaryStl(bytes, error) : nullptr;
            if (model == nullptr) {
                std::fprintf(stderr, "lusko-sim: %s: %s\n", path.c_str(),
                             file ? error.c_str() : "cannot read");
                // An unreadable or malformed file is a failed step, not a bad line; the reason
                // goes to stderr.
                return false;
            }
            return m_scanner.ChangeScan(model);
        }
        badLine = true;
        return false;
    }
    if (name == "drop") {
        return m_scanner.DropConnection();
    }
    if (name == "burst") {
        if (!(in >> word >> count) || count < 0 || count > 1000000 || (word != "move" && word != "scan")) {
            badLine = true;
            return false;
        }
        // One grid is built and handed over on each round, so the burst spends no time on making
        // models.
        const auto model = word == "scan" ? GridModel(25000) : nullptr;
        bool ok = true;
        for (long long k = 1; k <= count; ++k) {
            // The call stands before `ok`, so the remaining rounds still run after one has failed,
            // and one failure makes the result false. Nothing waits between rounds; "burst move 3"
            // sends x as 255, 256 and 257 back to back.
            ok = (word == "move" ? m_scanner.Move({254.0f + static_cast<float>(k), 0, 0}, {0, 0, 1})
                                 : m_scanner.ChangeScan(model)) &&
                 ok;
        }
        return ok;
    }
    if (name == "host") {
        std::string rest;
        std::getline(in >> std::ws, rest);
        return hostStep(rest, badLine);
    }
    badLine = true;
    return false;
}

} // namespace tvx::sim
