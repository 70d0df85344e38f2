// pointcloud-host-sim --program PATH --source FILE --output FILE [--options 1,1,0,0,0,0]
// Plays the host for one reader run: starts the program, keeps its heartbeat, prints its
// announcement, requests the conversion of the source into the output and prints the answer.
// Exits 0 only after a complete exchange. Standard error says once what it waits for and, when a
// wait fails, why (the program's end, the time-out, a refused connection).
#include "platform/mfc/CObject.h"
#include "pointcloud/records/tvxE57FileNames.h"
#include "sim/pointcloudhost/PointCloudHost.h"
#include "tools/common/CommandLine.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

namespace {

using tvx::sim::Millis;
using tvx::sim::PointCloudHost;

// The step that failed on standard output, and on standard error with its cause; exit 1.
int fail(const std::string& what, const std::string& cause = {}) {
    std::cout << "FAILED: " << what << std::endl;
    std::cerr << "pointcloud-host-sim: " << what << (cause.empty() ? "" : ": " + cause) << '\n';
    return tvx::cli::kFailed;
}

// Why a wait of `waited` for the program ended without what it waited for.
std::string causeOf(PointCloudHost& host, Millis waited) {
    if (const std::optional<int> status = host.WaitExit(Millis(0))) {
        return "the reader program ended with status " + std::to_string(*status);
    }
    return "time-out after " + std::to_string(waited.count() / 1000) + " s";
}

// The exchange with the program: the exit status.
int playHost(const std::string& program, const tvxE57FileNames& names) {
    const tvx::sim::HostWaits waits;
    // The answer comes when the conversion is done, which takes as long as the file needs.
    const Millis answerWait = std::chrono::hours(1);
    PointCloudHost host(PointCloudHost::Mode::accepting, waits);
    std::cout << "host listening on 127.0.0.1:" << host.Port() << std::endl;
    std::cerr << "pointcloud-host-sim: listening on 127.0.0.1:" << host.Port()
              << ", waiting for the reader program" << std::endl;
    try {
        host.Launch(program, names.m_sourcePath.str());
    } catch (const std::exception& e) {
        return fail(e.what());
    }
    if (!host.AcceptHeartbeat()) {
        return fail("no heartbeat connection", causeOf(host, waits.program));
    }
    std::cout << "heartbeat connected\n";
    const std::optional<tvx::sim::Bytes> announcementBytes = host.ReceivePacket();
    tvx::sim::Announcement announcement;
    try {
        if (!announcementBytes) {
            return fail("no announcement", causeOf(host, waits.program));
        }
        if (!tvx::sim::DecodeAnnouncement(tvx::sim::DecodePacket(*announcementBytes), announcement)) {
            return fail("no announcement", "a packet came that is none");
        }
    } catch (const std::exception& e) {
        return fail(e.what());
    }
    std::cout << "announcement: client " << announcement.name << " listening on " << announcement.host << ':'
              << announcement.port << '\n';
    if (std::string failure; !host.SendRequest(announcement.port, names, &failure)) {
        return fail("the request could not be sent",
                    failure + " at 127.0.0.1:" + std::to_string(announcement.port));
    }
    std::cout << "request sent: " << names.m_sourcePath.GetString() << " -> "
              << names.m_outputPath.GetString() << ", options";
    for (std::size_t i = 0; i < names.m_options.size(); ++i) {
        std::cout << (i == 0 ? " " : ",") << names.m_options[i];
    }
    std::cout << std::endl;
    const std::optional<tvx::sim::Bytes> answerBytes = host.ReceivePacket(answerWait);
    try {
        const tvx::sim::Packet answer =
            answerBytes ? tvx::sim::DecodePacket(*answerBytes) : tvx::sim::Packet{};
        const auto* answered =
            answer.objects.size() == 1 ? DYNAMIC_DOWNCAST(tvxE57FileNames, answer.objects[0]) : nullptr;
        if (answered == nullptr) {
            return fail("no answer", answerBytes ? "a packet came that is none" : causeOf(host, answerWait));
        }
        std::cout << "answer: " << answered->m_sourcePath.GetString() << " -> "
                  << answered->m_outputPath.GetString() << '\n';
    } catch (const std::exception& e) {
        return fail(e.what());
    }
    const std::optional<int> status = host.WaitExit();
    if (!status) {
        return fail("the program did not end", causeOf(host, waits.program));
    }
    std::cout << "program ended with status " << *status << std::endl;
    if (*status != 0) {
        std::cerr << "pointcloud-host-sim: the reader program ended with status " << *status << '\n';
        return tvx::cli::kFailed;
    }
    return tvx::cli::kDone;
}

} // namespace

int main(int argc, char** argv) {
    CLI::App app{"", "pointcloud-host-sim"};
    tvx::cli::Describe(app,
                       "Plays the host of the point-cloud programs for one reader run: starts the program, "
                       "keeps its heartbeat, takes its announcement, requests the conversion of the source "
                       "into the output and prints the answer.",
                       "build/bin/pointcloud-host-sim --program build/bin/brivo --source samples/demo.e57 "
                       "--output /tmp/demo.tvxE57");
    std::string program;
    std::string source;
    std::string output;
    const tvxE57FileNames defaults;
    std::vector<LONG> options(defaults.m_options.begin(), defaults.m_options.end());
    app.add_option("--program", program, "the reader program to start")->required();
    app.add_option("--source", source, "the file the program is started for and asked to convert")
        ->required();
    app.add_option("--output", output, "the converted file the request asks for")->required();
    app.add_option("--options", options, "the request's six options, separated by commas")
        ->delimiter(',')
        ->expected(6)
        ->allow_extra_args(false);
    return tvx::cli::Run(app, argc, argv, [&] {
        tvxE57FileNames names;
        names.m_sourcePath = source.c_str();
        names.m_outputPath = output.c_str();
        std::copy(options.begin(), options.end(), names.m_options.begin());
        return playHost(program, names);
    });
}
