// pointcloud-host-sim --program PATH --source FILE --output FILE [--options 1,1,0,0,0,0]
// Plays the host for one reader run: starts the program, keeps its heartbeat, prints its
// announcement, requests the conversion of the source into the output and prints the answer.
// Exits 0 only after a complete exchange.
#include "platform/mfc/CObject.h"
#include "pointcloud/records/tvxE57FileNames.h"
#include "sim/pointcloudhost/PointCloudHost.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <sstream>
#include <string>

namespace {

int usage() {
    std::fprintf(stderr, "usage: pointcloud-host-sim --program PATH --source FILE --output FILE "
                         "[--options 1,1,0,0,0,0]\n");
    return 2;
}

bool parseOptions(const std::string& text, tvxE57FileNames& names) {
    std::istringstream in(text);
    std::string field;
    std::size_t i = 0;
    while (std::getline(in, field, ',')) {
        char* end = nullptr;
        const long value = std::strtol(field.c_str(), &end, 10);
        if (i >= names.m_options.size() || field.empty() || *end != '\0') {
            return false;
        }
        names.m_options[i++] = static_cast<LONG>(value);
    }
    return i == names.m_options.size();
}

int fail(const char* what) {
    std::printf("FAILED: %s\n", what);
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    std::string program;
    tvxE57FileNames names;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string flag = argv[i];
        const std::string value = argv[i + 1];
        if (flag == "--program") {
            program = value;
        } else if (flag == "--source") {
            names.m_sourcePath = value.c_str();
        } else if (flag == "--output") {
            names.m_outputPath = value.c_str();
        } else if (flag != "--options" || !parseOptions(value, names)) {
            return usage();
        }
    }
    if (argc % 2 == 0 || program.empty() || names.m_sourcePath.IsEmpty() || names.m_outputPath.IsEmpty()) {
        return usage();
    }

    tvx::sim::PointCloudHost host;
    std::printf("host listening on 127.0.0.1:%u\n", static_cast<unsigned>(host.Port()));
    std::fflush(stdout);
    try {
        host.Launch(program, names.m_sourcePath.str());
    } catch (const std::exception& e) {
        return fail(e.what());
    }
    if (!host.AcceptHeartbeat()) {
        return fail("no heartbeat connection");
    }
    std::printf("heartbeat connected\n");
    const std::optional<tvx::sim::Bytes> announcementBytes = host.ReceivePacket();
    tvx::sim::Announcement announcement;
    try {
        if (!announcementBytes ||
            !tvx::sim::DecodeAnnouncement(tvx::sim::DecodePacket(*announcementBytes), announcement)) {
            return fail("no announcement");
        }
    } catch (const std::exception& e) {
        return fail(e.what());
    }
    std::printf("announcement: client %s listening on %s:%d\n", announcement.name.c_str(),
                announcement.host.c_str(), announcement.port);
    if (!host.SendRequest(announcement.port, names)) {
        return fail("the request could not be sent");
    }
    std::printf("request sent: %s -> %s, options %ld,%ld,%ld,%ld,%ld,%ld\n", names.m_sourcePath.GetString(),
                names.m_outputPath.GetString(), static_cast<long>(names.m_options[0]),
                static_cast<long>(names.m_options[1]), static_cast<long>(names.m_options[2]),
                static_cast<long>(names.m_options[3]), static_cast<long>(names.m_options[4]),
                static_cast<long>(names.m_options[5]));
    std::fflush(stdout);
    // The answer comes when the conversion is done, which takes as long as the file needs.
    const std::optional<tvx::sim::Bytes> answerBytes = host.ReceiveWhileRunning(tvx::sim::Millis(3600000));
    try {
        const tvx::sim::Packet answer =
            answerBytes ? tvx::sim::DecodePacket(*answerBytes) : tvx::sim::Packet{};
        const auto* answered =
            answer.objects.size() == 1 ? DYNAMIC_DOWNCAST(tvxE57FileNames, answer.objects[0]) : nullptr;
        if (answered == nullptr) {
            return fail("no answer");
        }
        std::printf("answer: %s -> %s\n", answered->m_sourcePath.GetString(),
                    answered->m_outputPath.GetString());
    } catch (const std::exception& e) {
        return fail(e.what());
    }
    const std::optional<int> status = host.WaitExit();
    if (!status) {
        return fail("the program did not end");
    }
    std::printf("program ended with status %d\n", *status);
    return *status == 0 ? 0 : 1;
}
