/*
 * Plays the Operator's side of one TCP session. The constructor prepares pipes, folder and login
 * and then listens; Run waits for the first client and gives it to Serve, whose loop cuts the
 * received bytes into lines for Handle. Handle puts answers into m_pending through Queue, and
 * Serve sends them when they are due. Other threads may call Stop and SendLine, which wake the
 * loop through pipes, and Quiet; m_mutex guards what they share with it. Run is meant for a single
 * call, since m_finished is not reset, and Failure is read after it.
 */
#include "sim/lptoperator/SimulatedOperator.h"

#include "platform/json/JsonObject.h"
#include "platform/text/HexText.h"
#include "platform/win32/TextConversion.h"
#include "sim/lptoperator/OperatorDatabase.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <span>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace tvx::sim {
namespace {

// Commands answered "<name>,OK,done".
constexpr std::array kPlainCommands = {"SetJob",        "SetPart",         "SetTool",
                                       "SetLayers",     "StartProjection", "NextLayer",
                                       "PreviousLayer", "PauseProjection", "ContinueProjection",
                                       "SetCrossField", "SetFieldOfView",  "StartAutoAlignment"};
// Counted from the time the StartAutoAlignment reply is due: with "delay 100" the reply is due 100
// ms after the request and LaserAlignmentChanged after 300 ms.
constexpr int kAlignmentChangeMs = 200;
constexpr int kPieceGapMs = 50;
// A request line longer than this is a violation and is not kept.
constexpr std::size_t kMaxRequest = 64 * 1024;

// Counts from 0, so item 0 is the command's name and item 2 of "Login,u,p,x" is "p". A missing
// item gives an empty text, the same as an empty one.
std::string item(const std::string& text, int index) {
    std::size_t start = 0;
    for (int i = 0; i < index; ++i) {
        const std::size_t comma = text.find(',', start);
        if (comma == std::string::npos) {
            return {};
        }
        start = comma + 1;
    }
    const std::size_t comma = text.find(',', start);
    return text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
}

std::string withoutLineEnd(std::string text) {
    while (!text.empty() && (text.back() == '\r' || text.back() == '\n')) {
        text.pop_back();
    }
    return text;
}

void appendLine(std::string& bytes, const std::string& line) {
    bytes += line;
    bytes += "\r\n";
}

} // namespace

// m_port takes its number from m_config, not from the parameter, which has been moved from by
// then; this relies on m_config being declared before m_port.
SimulatedOperator::SimulatedOperator(OperatorConfig config, RecordSink sink)
    : m_config(std::move(config)), m_sink(std::move(sink)), m_port(m_config.port),
      m_start(std::chrono::steady_clock::now()) {
    int fds[2];
    // Non-blocking matters at both ends: Serve drains the wake pipe until a read fails, and a
    // write to a full pipe must not hold up the caller.
    if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) {
        throw std::runtime_error("cannot make a pipe");
    }
    m_stopRead = UniqueFd(fds[0]);
    m_stopWrite = UniqueFd(fds[1]);
    if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) {
        throw std::runtime_error("cannot make a pipe");
    }
    m_wakeRead = UniqueFd(fds[0]);
    m_wakeWrite = UniqueFd(fds[1]);
    if (m_config.reportPath.empty()) {
        std::error_code error;
        // A relative "db" started in /work is reported as "/work/db/". The slash is added only
        // when missing, so "db/" does not end in two.
        m_config.reportPath = std::filesystem::absolute(m_config.database, error).lexically_normal().string();
        if (m_config.reportPath.empty() || m_config.reportPath.back() != '/') {
            m_config.reportPath += '/';
        }
    }
    if (!m_config.database.empty() && !FillDatabaseTemplate(m_config.database, m_config.inches)) {
        throw std::runtime_error("cannot fill the database folder " + m_config.database);
    }
    if (!m_config.loginFile.empty()) {
        std::ifstream in(m_config.loginFile, std::ios::binary);
        // Both lines must be there; a missing file or a single line leaves m_haveLogin false, and
        // Reply then answers no login.
        m_haveLogin = static_cast<bool>(std::getline(in, m_loginUser)) &&
                      static_cast<bool>(std::getline(in, m_loginPassword));
        // The file is read as binary and getline removes only the LF, so a CR would otherwise stay
        // part of the user and the password.
        m_loginUser = withoutLineEnd(m_loginUser);
        m_loginPassword = withoutLineEnd(m_loginPassword);
    }
    if (!m_config.script.refuse) {
        // Listening comes last, so no client can connect before the folder and the login are
        // ready.
        m_port.Listen(1);
    }
}

// The byte is never read back, so the pipe stays readable. A Stop before Run, or between the
// accept and the first poll in Serve, is therefore still seen.
void SimulatedOperator::Stop() {
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(m_stopWrite.Get(), &byte, 1);
}

bool SimulatedOperator::SendLine(const std::string& text) {
    {
        // The check and the queueing share one lock, so the session cannot end between them and
        // leave a line in a queue nobody serves. True means queued, not yet sent.
        std::lock_guard hold(m_mutex);
        if (m_finished || m_clientFd.load() < 0) {
            return false;
        }
        std::string bytes;
        appendLine(bytes, text);
        Queue(Now(), bytes, 1);
    }
    // Serve may be asleep until a due time it worked out before this line was queued; the byte
    // makes its poll return now.
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(m_wakeWrite.Get(), &byte, 1);
    return true;
}

// Milliseconds since construction, the scale of the due times, the end of the run and the "t" of
// the records. The steady clock keeps them free of changes to the system time.
std::int64_t SimulatedOperator::Now() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - m_start)
        .count();
}

// Serve calls this with m_mutex held for much of its loop, so the sink must not call SendLine or
// Quiet, which take the same mutex.
void SimulatedOperator::Record(const std::string& json) {
    if (m_sink) {
        m_sink(json);
    }
}

bool SimulatedOperator::Quiet() const {
    // A poll with time-out 0 only looks. A client's hang-up counts as readable too, so a close
    // that Serve has not yet noticed is still work to do.
    const auto readable = [](int fd) {
        pollfd p{fd, POLLIN, 0};
        return fd >= 0 && ::poll(&p, 1, 0) > 0;
    };
    std::lock_guard hold(m_mutex);
    // After the run nobody accepts or reads any more; without this a connection left waiting at
    // the port would keep the answer false for good.
    if (m_finished) {
        return true;
    }
    return m_pending.empty() && !readable(m_clientFd.load()) &&
           (m_config.script.refuse || !readable(m_port.Fd()));
}

int SimulatedOperator::Run() {
    const std::int64_t end = Now() + m_config.timeoutMs;
    bool timedOut = true;
    bool stopped = false;
    while (!stopped && Now() < end) {
        // Built anew on every turn, so revents starts at zero and an interrupted poll cannot leave
        // an old event behind.
        std::vector<pollfd> fds = {{m_stopRead.Get(), POLLIN, 0}};
        if (!m_config.script.refuse) {
            fds.push_back({m_port.Fd(), POLLIN, 0});
        }
        const int ready =
            ::poll(fds.data(), fds.size(), static_cast<int>(std::max<std::int64_t>(0, end - Now())));
        if (ready < 0 && errno != EINTR) {
            break;
        }
        // A stop wins over a client waiting at the same moment; that client is not accepted.
        stopped = (fds[0].revents & POLLIN) != 0;
        if (!stopped && fds.size() > 1 && (fds[1].revents & POLLIN) != 0) {
            int fd = -1;
            {
                // Published under the lock, so that Quiet never sees the connection in between.
                std::lock_guard hold(m_mutex);
                fd = ::accept4(m_port.Fd(), nullptr, nullptr, SOCK_CLOEXEC);
                m_clientFd = fd;
            }
            if (fd >= 0) {
                m_connected = true;
                UniqueFd client(fd);
                Serve(client.Get(), end);
                // Serve does not say why it returned, so the clock decides: a return before the
                // end was a close or a stop. Only one client is served, hence the break.
                timedOut = Now() >= end;
                break;
            }
        }
    }
    if (stopped) {
        timedOut = false;
    }
    {
        std::lock_guard hold(m_mutex);
        m_finished = true;
    }
    m_timedOut = timedOut;
    // A run that timed out fails even without a violation. With "refuse" in the script no client
    // can end the run, so only Stop leads to 0.
    const int code = timedOut || m_violations > 0 ? kOperatorFailed : 0;
    Record(JsonObject(JsonObject::Spacing::Compact)
               .signedInteger("t", Now())
               .text("event", "summary")
               .integer("commands", static_cast<std::uint64_t>(m_commands))
               .integer("violations", static_cast<std::uint64_t>(m_violations))
               .boolean("timedOut", timedOut)
               .integer("exit", static_cast<std::uint64_t>(code))
               .close());
    return code;
}

std::string SimulatedOperator::Failure() const {
    char seconds[32];
    // %g drops needless zeros: 30000 ms reads "30 s" and 1500 ms reads "1.5 s".
    std::snprintf(seconds, sizeof seconds, "%g s", m_config.timeoutMs / 1000.0);
    // The time-out is named first and hides any violations of the same run.
    if (m_timedOut) {
        if (m_config.script.refuse) {
            return std::string("time-out: ") + seconds +
                   " passed with the connections refused, as the script says";
        }
        return std::string("time-out: ") +
               (m_connected ? "the client was still connected after " : "no client connected within ") +
               seconds;
    }
    if (m_violations > 0) {
        return "the client broke the protocol " + std::to_string(m_violations) +
               (m_violations == 1 ? " time" : " times") + " (the \"violation\" records say how)";
    }
    return {};
}

// The caller holds m_mutex. Ten bytes in three pieces go out as 3, 3 and 4 bytes, due at dueMs, 50
// ms and 100 ms later; the last piece takes the remainder.
void SimulatedOperator::Queue(std::int64_t dueMs, const std::string& bytes, int pieces) {
    // There are never more pieces than bytes, so no piece of a filled text is empty. The inner max
    // keeps the upper bound at 1 for an empty text, as clamp needs.
    const std::size_t count =
        std::clamp<std::size_t>(static_cast<std::size_t>(pieces), 1, std::max<std::size_t>(bytes.size(), 1));
    const std::size_t size = bytes.size() / count;
    std::size_t at = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t length = i + 1 == count ? bytes.size() - at : size;
        m_pending.push_back({dueMs + static_cast<std::int64_t>(i) * kPieceGapMs, bytes.substr(at, length)});
        at += length;
    }
    // Serve looks only at the front, so the earliest must stand there. The stable sort keeps
    // entries due at the same time in the order they were queued.
    std::stable_sort(m_pending.begin(), m_pending.end(),
                     [](const Pending& a, const Pending& b) { return a.dueMs < b.dueMs; });
}

void SimulatedOperator::Serve(int fd, std::int64_t end) {
    // When the session ends nothing more is owed.
    struct Forget {
        SimulatedOperator& simulation;
        ~Forget() {
            // Runs on every return from Serve, after the loop's own lock is released and before
            // Run closes the descriptor, so Quiet and SendLine never use a closed one.
            std::lock_guard hold(simulation.m_mutex);
            simulation.m_clientFd = -1;
            simulation.m_pending.clear();
        }
    } forget{*this};
    Record(JsonObject(JsonObject::Spacing::Compact)
               .signedInteger("t", Now())
               .text("event", "connected")
               .close());
    for (const TimedLine& timed : m_config.script.after) {
        std::string bytes;
        appendLine(bytes, timed.text);
        std::lock_guard hold(m_mutex);
        Queue(Now() + timed.afterMs, bytes, 1);
    }
    std::string received;
    bool dropping = false;
    while (Now() < end) {
        std::int64_t wake = end;
        {
            std::lock_guard hold(m_mutex);
            // A line queued after this point is not covered by the wake time; the wake pipe covers
            // it.
            wake = m_pending.empty() ? end : std::min(end, m_pending.front().dueMs);
        }
        pollfd fds[3] = {{fd, POLLIN, 0}, {m_stopRead.Get(), POLLIN, 0}, {m_wakeRead.Get(), POLLIN, 0}};
        // An overdue piece makes the difference negative, which poll would take as waiting without
        // limit; max turns it into 0.
        const int ready = ::poll(fds, 3, static_cast<int>(std::max<std::int64_t>(0, wake - Now())));
        if (ready < 0 && errno != EINTR) {
            return;
        }
        if ((fds[2].revents & POLLIN) != 0) {
            char drained[64];
            // One pass empties the pipe however many lines were queued, since the lines themselves
            // stand in m_pending. Bytes left behind would make each later poll return at once.
            while (::read(m_wakeRead.Get(), drained, sizeof drained) > 0) {
            }
        }
        // Held to the end of the turn, so that Quiet cannot look in between when a request has
        // left the socket but its reply is not queued yet.
        std::lock_guard hold(m_mutex);
        while (!m_pending.empty() && m_pending.front().dueMs <= Now()) {
            // Every piece gets its own record, so a reply with "split 3" shows as three "out"
            // records.
            const std::string bytes = m_pending.front().bytes;
            m_pending.erase(m_pending.begin());
            ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
            Record(JsonObject(JsonObject::Spacing::Compact)
                       .signedInteger("t", Now())
                       .text("dir", "out")
                       .text("text", Cp1252ToUtf8(bytes).c_str())
                       .close());
        }
        // What the client sent is read before a stop is obeyed.
        if ((fds[0].revents & (POLLIN | POLLHUP | POLLERR)) == 0) {
            // Pieces already due were sent above, so an immediate reply still goes out before a
            // stop ends the session; later ones are forgotten.
            if ((fds[1].revents & POLLIN) != 0) {
                return;
            }
            continue;
        }
        char chunk[4096];
        // MSG_DONTWAIT keeps the thread from blocking here while it holds the mutex. With nothing
        // to read, n is negative and the loop over the chunk does not run.
        const ssize_t n = ::recv(fd, chunk, sizeof chunk, MSG_DONTWAIT);
        if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) {
            Record(JsonObject(JsonObject::Spacing::Compact)
                       .signedInteger("t", Now())
                       .text("event", "client closed")
                       .close());
            return;
        }
        // A chunk may hold several lines or part of one; received carries an unfinished line over
        // to the next chunk.
        for (ssize_t i = 0; i < n; ++i) {
            const char c = chunk[i];
            if (dropping) {
                dropping = c != '\n';
                continue;
            }
            received += c;
            if (c == '\n') {
                const std::string line = std::move(received);
                // A moved-from string has no promised content, so it is emptied before the next
                // line starts.
                received.clear();
                if (!Handle(line, Now())) {
                    Record(JsonObject(JsonObject::Spacing::Compact)
                               .signedInteger("t", Now())
                               .text("event", "closed")
                               .close());
                    return;
                }
            } else if (received.size() > kMaxRequest) {
                // 65536 bytes without an LF are still kept, one more ends the line here. It counts
                // as one violation and not as a command, and the rest up to its LF is dropped.
                ++m_violations;
                Record(JsonObject(JsonObject::Spacing::Compact)
                           .signedInteger("t", Now())
                           .text("event", "violation")
                           .text("what", "line longer than 64 KiB")
                           .close());
                received.clear();
                dropping = true;
            }
        }
    }
}

// Takes the line with its LF. One line can give several violations, as each bad byte is counted by
// itself, and none of them stops Handle from answering.
void SimulatedOperator::CheckLine(const std::string& line) {
    const std::string masked = Masked(line);
    const auto violation = [&](const std::string& what) {
        ++m_violations;
        Record(JsonObject(JsonObject::Spacing::Compact)
                   .signedInteger("t", Now())
                   .text("event", "violation")
                   .text("what", what.c_str())
                   .text("hex", tvx::HexText(std::as_bytes(std::span(masked))).c_str())
                   .close());
    };
    if (line.empty() || line.front() != '>') {
        violation("no \">\"");
    }
    if (line.size() < 2 || line[line.size() - 2] != '\r') {
        violation("no CR before LF");
    }
    const std::string body = withoutLineEnd(line);
    for (const char c : body) {
        // Without the unsigned type a byte such as 0xE4 could turn negative and be printed as
        // FFFFFFE4.
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x20 || b > 0x7E) {
            char what[48];
            std::snprintf(what, sizeof what, "byte 0x%02X outside 0x20-0x7E", b);
            violation(what);
        }
    }
}

std::string SimulatedOperator::Masked(const std::string& text) const {
    // The password of a login shows nowhere: "Login,user,***,path".
    const std::size_t login = text.find("Login,");
    // Position 0 is a line without its ">", position 1 a line with it; "Login," further in is not
    // a login command.
    if (login == std::string::npos || login > 1) {
        return text;
    }
    const std::size_t userEnd = text.find(',', login + 6);
    if (userEnd == std::string::npos) {
        return text;
    }
    // Stopping at CR or LF keeps the line end in the hex record: ">Login,u,p\r\n" becomes
    // ">Login,u,***\r\n".
    const std::size_t passwordEnd = text.find_first_of(",\r\n", userEnd + 1);
    std::string masked = text.substr(0, userEnd + 1);
    masked += "***";
    if (passwordEnd != std::string::npos) {
        masked += text.substr(passwordEnd);
    }
    return masked;
}

// The result is only recorded: it is no violation and does not change the reply.
void SimulatedOperator::CheckDatabase(const std::string& name, const std::string& command) {
    const std::string argument = item(command, 1);
    const DatabaseCheck check = CheckDatabaseEntry(m_config.database, m_config.job, name, argument);
    Record(JsonObject(JsonObject::Spacing::Compact)
               .signedInteger("t", Now())
               .text("event", "db")
               .text("command", name.c_str())
               .text("name", Cp1252ToUtf8(argument).c_str())
               .boolean("exists", check.exists)
               .boolean("parses", check.parses)
               .boolean("inJob", check.inJob)
               .boolean("inIndex", check.inIndex)
               .close());
}

// An empty result means no answer at all, which is what a failed login gets. The orientation's
// lines are joined into one text, so they leave in one send unless the script splits them.
std::string SimulatedOperator::Reply(const std::string& command, const std::string& name) {
    std::string bytes;
    if (name == "GetOperatorVersion") {
        appendLine(bytes, "GetOperatorVersion,2.5");
    } else if (name == "GetOperatorDBInfo") {
        std::string line = "GetOperatorDBInfo,OK,";
        line += m_config.reportPath;
        line += ',';
        line += m_config.job;
        appendLine(bytes, line);
    } else if (name == "Login") {
        if (m_haveLogin && item(command, 1) == m_loginUser && item(command, 2) == m_loginPassword) {
            appendLine(bytes, "Login,OK,done");
        }
    } else if (name == "GetSystemOrientation") {
        for (const std::string& line : m_config.script.prelines) {
            appendLine(bytes, line);
        }
        appendLine(bytes, m_config.script.headerAtZero ? command : ">" + command);
        appendLine(bytes, m_config.script.translation);
        for (const std::string& row : m_config.script.rows) {
            appendLine(bytes, row);
        }
    } else if (std::find(kPlainCommands.begin(), kPlainCommands.end(), name) != kPlainCommands.end()) {
        appendLine(bytes, name + ",OK,done");
    } else {
        // The whole command is echoed, arguments included: "Foo,1" gives "Foo,1,Error,Unknown",
        // while the plain commands repeat only their name.
        appendLine(bytes, command + ",Error,Unknown");
    }
    return bytes;
}

// The caller holds m_mutex, as Queue needs. Checks and records come before the script's behaviour,
// so a command that is silent or closes is still recorded in full.
bool SimulatedOperator::Handle(const std::string& line, std::int64_t now) {
    ++m_commands;
    CheckLine(line);
    std::string command = withoutLineEnd(line);
    if (!command.empty() && command.front() == '>') {
        command.erase(0, 1);
    }
    const std::string masked = Masked(line);
    Record(JsonObject(JsonObject::Spacing::Compact)
               .signedInteger("t", now)
               .text("dir", "in")
               .text("hex", tvx::HexText(std::as_bytes(std::span(masked))).c_str())
               .text("text", Cp1252ToUtf8(withoutLineEnd(Masked(command))).c_str())
               .close());
    const std::string name = command.substr(0, command.find(','));
    if (name == "SetJob" || name == "SetPart" || name == "SetTool") {
        CheckDatabase(name, command);
    }
    const auto found = m_config.script.commands.find(name);
    const CommandBehaviour behaviour =
        found != m_config.script.commands.end() ? found->second : CommandBehaviour{};
    if (behaviour.close) {
        return false;
    }
    if (behaviour.silent) {
        return true;
    }
    std::string reply;
    if (behaviour.reply) {
        appendLine(reply, *behaviour.reply);
    } else {
        reply = Reply(command, name);
    }
    if (!reply.empty()) {
        // The delay counts from the time the line was taken up, and does not hold back replies to
        // later commands.
        Queue(now + behaviour.delayMs, reply, behaviour.pieces);
    }
    // Sent after a scripted reply as well; only "silent" and "close", which return earlier,
    // suppress it.
    if (name == "StartAutoAlignment") {
        std::string changed;
        appendLine(changed, "LaserAlignmentChanged");
        Queue(now + behaviour.delayMs + kAlignmentChangeMs, changed, 1);
    }
    return true;
}

} // namespace tvx::sim
