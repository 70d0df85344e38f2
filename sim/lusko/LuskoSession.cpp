#include "sim/lusko/LuskoSession.h"

#include "platform/dotnet/Debug.h"
#include "platform/hostlink/LinkPackets.h"
#include "platform/hostlink/ReportPackets.h"
#include "platform/json/JsonObject.h"
#include "platform/win32/MessageSink.h"
#include "platform/win32/WinUser.h"
#include "scanner/bridge/VXelementsEventsForm.h"

#include <chrono>
#include <fstream>
#include <iterator>
#include <sstream>

namespace tvx::sim {
namespace {

constexpr Millis kBound{60000};               // a bound for failures only
constexpr std::uint32_t kMarker = 0xFFFFFFFF; // the request id of the frames that sync the host

HostConfig hostConfig() {
    HostConfig config;
    config.instruments.push_back({0, "Lusko", 2, 161});
    return config;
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

bool readPoint(std::istringstream& in, VXelementsApi::Point3dFloat& point) {
    return static_cast<bool>(in >> point.X >> point.Y >> point.Z);
}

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

LuskoSession::LuskoSession(const LuskoSimOptions& options)
    : m_options(options), m_host(hostConfig()), m_scanner(options.dispatch), m_backend(m_scanner),
      m_runner(m_host, nullptr, kBound, nullptr), m_uiThread(std::this_thread::get_id()) {
    m_runner.SetFramePrinter([this](const HostFrame& frame, std::int64_t t) { return frameLine(frame, t); });
    System::Diagnostics::Debug::SetListener([this](const std::string& line) {
        const std::lock_guard lock(m_debugMutex);
        m_debug.push_back(line);
    });
    if (options.probeName) {
        m_scanner.SetProbe(*options.probeName, options.probeDiameterMm);
    } else {
        m_scanner.SetProbeState(ProbeState::none);
    }
    OVLusko& instrument = m_app.instrument;
    instrument.SetProgramName("Lusko");
    instrument.m_chosen.name = "Lusko";
    instrument.m_commandLine.named = true;
    instrument.m_commandLine.host = "127.0.0.1";
    instrument.m_commandLine.port = m_host.Port();
    instrument.m_commandLine.index = 0;
    const std::vector<std::string>& names = options.names;
    m_panel.collection = instrument.m_collectionName = names[0];
    m_panel.group = instrument.m_groupName = names[1];
    m_panel.target = instrument.m_targetName = names[2];
    m_panel.cloud = instrument.m_cloudName = names[3];
    m_panel.stlPath = instrument.m_stlPath = names[4];
    m_panel.sendCloud = instrument.m_sendCloud = options.sendCloud;
    m_panel.sendStl = instrument.m_exportSTL = options.sendStl;
}

LuskoSession::~LuskoSession() {
    m_app.m_pMainWnd = nullptr;
    System::Diagnostics::Debug::SetListener({});
}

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
    if (cloud->points.empty()) {
        line.raw("first", "null").raw("last", "null");
    } else {
        const OVIPCloudBlockPt& first = cloud->points.front();
        const OVIPCloudBlockPt& last = cloud->points.back();
        line.raw("first", exactNumbers({first.x, first.y, first.z}))
            .raw("last", exactNumbers({last.x, last.y, last.z}));
    }
    double sum[3] = {0.0, 0.0, 0.0};
    for (const OVIPCloudBlockPt& point : cloud->points) {
        sum[0] += point.x;
        sum[1] += point.y;
        sum[2] += point.z;
    }
    line.raw("sum", exactNumbers(sum));
    return line.close();
}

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

bool LuskoSession::settle() {
    const auto end = std::chrono::steady_clock::now() + kBound;
    while (std::chrono::steady_clock::now() < end) {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message != WM_QUIT) {
                DispatchMessageW(&msg);
            }
        }
        VXelementsEventsForm* form = m_app.interactor.Form();
        if (m_scanner.WaitIdle(Millis(0)) && (form == nullptr || form->GetInvokeQueue()->Pending() == 0)) {
            return true;
        }
        WaitMessageFor(10);
    }
    return false;
}

bool LuskoSession::sync() {
    const auto markers = [](const std::vector<HostFrame>& frames) {
        std::size_t n = 0;
        for (const HostFrame& frame : frames) {
            n += frame.direction == HostFrame::Direction::received && frame.requestId == kMarker ? 1 : 0;
        }
        return n;
    };
    const std::size_t before = markers(m_host.Frames());
    OVIPInterfaceReady marker;
    if (m_app.instrument.m_quickSock.SendPacket(marker, kMarker) == 0) {
        return true; // the link is down: nothing more can arrive
    }
    return m_host.WaitFor([&](const std::vector<HostFrame>& frames) { return markers(frames) > before; },
                          kBound);
}

void LuskoSession::pumpFor(long long ms) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message != WM_QUIT) {
                DispatchMessageW(&msg);
            }
        }
        WaitMessageFor(10);
    }
}

bool LuskoSession::Start() {
    const bool logged = m_app.instrument.Logon() == 1;
    if (logged) {
        m_app.m_pMainWnd = &m_panel;
        m_app.interactor.SetProbeNameAndOffset();
        m_app.instrument.SignalInterfaceReady();
    }
    const bool settled = settle() && sync();
    print();
    return logged && settled;
}

bool LuskoSession::Run(const std::string& line, bool& badLine) {
    std::istringstream in(line);
    std::string name;
    in >> name;
    badLine = false;
    bool ok = step(name, in, badLine);
    if (badLine) {
        return false;
    }
    ok = settle() && ok;
    ok = sync() && ok;
    print();
    return ok;
}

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
        if (!(in >> count) || count < 0 || count > 1000000) {
            badLine = true;
            return false;
        }
        return m_scanner.MeasureMultiple(static_cast<std::size_t>(count));
    }
    if (name == "button") {
        in >> word;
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
        if (word == "grid" && (in >> count) && count >= 0 && count <= 100000000) {
            return m_scanner.ChangeScan(GridModel(static_cast<std::size_t>(count)));
        }
        if (word == "clear") {
            return m_scanner.ChangeScan(nullptr);
        }
        if (word == "stl") {
            std::string path;
            std::getline(in >> std::ws, path);
            std::ifstream file(path, std::ios::binary);
            const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(file)),
                                                   std::istreambuf_iterator<char>());
            std::string error;
            const auto model = file ? ReadBinaryStl(bytes, error) : nullptr;
            if (model == nullptr) {
                std::fprintf(stderr, "lusko-sim: %s: %s\n", path.c_str(),
                             file ? error.c_str() : "cannot read");
                return false;
            }
            return m_scanner.ChangeScan(model);
        }
        badLine = true;
        return false;
    }
    if (name == "start-scan") {
        const bool started = m_app.interactor.StartScanSession();
        m_runner.PrintEvent(JsonObject(JsonObject::Spacing::Compact)
                                .text("event", "start-scan")
                                .boolean("started", started)
                                .close());
        return true;
    }
    if (name == "drop") {
        return m_scanner.DropConnection();
    }
    if (name == "burst") {
        if (!(in >> word >> count) || count < 0 || count > 1000000 || (word != "move" && word != "scan")) {
            badLine = true;
            return false;
        }
        const auto model = word == "scan" ? GridModel(25000) : nullptr;
        bool ok = true;
        for (long long k = 1; k <= count; ++k) {
            ok = (word == "move" ? m_scanner.Move({254.0f + static_cast<float>(k), 0, 0}, {0, 0, 1})
                                 : m_scanner.ChangeScan(model)) &&
                 ok;
        }
        return ok;
    }
    if (name == "host") {
        std::string rest;
        std::getline(in >> std::ws, rest);
        return m_runner.Run(rest, badLine);
    }
    if (name == "names") {
        const OVLusko& instrument = m_app.instrument;
        m_runner.PrintEvent(JsonObject(JsonObject::Spacing::Compact)
                                .text("event", "names")
                                .text("collection", m_panel.collection.GetString())
                                .text("group", m_panel.group.GetString())
                                .text("target", m_panel.target.GetString())
                                .text("cloud", m_panel.cloud.GetString())
                                .text("stl", m_panel.GetSTLPath().GetString())
                                .boolean("sendCloud", m_panel.sendCloud)
                                .boolean("sendStl", m_panel.sendStl)
                                .text("probe", m_panel.probeShown.GetString())
                                .exactNumber("probeOffset", instrument.m_probeOffset)
                                .text("instrument", m_panel.instrumentShown.GetString())
                                .close());
        return true;
    }
    if (name == "wait") {
        if (!(in >> count) || count < 0 || count > 3600000) {
            badLine = true;
            return false;
        }
        pumpFor(count);
        return true;
    }
    badLine = true;
    return false;
}

void LuskoSession::Finish(bool ok, int failedStep) {
    m_app.interactor.DisconnectFromHdw();
    m_app.m_pMainWnd = nullptr;
    settle();
    print();
    m_runner.PrintEnd(ok, failedStep);
}

} // namespace tvx::sim
