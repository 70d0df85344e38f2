// hulva-run's `steer` step and its `dialog` events: the tool follows the modal dialogs as they open
// and end, and steers the next beam-steering dialog as a person would, with the driver's own
// `mouse 1034 ...` and `key return` lines.
#pragma once

#include "platform/win32/detail/DialogHooks.h"
#include "platform/win32/driver/DialogDriver.h"

#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace tvx::sim::laserguide {
struct Beam;
} // namespace tvx::sim::laserguide

namespace HulvaRun {

class EventLog;

// What `steer` asks of the next beam-steering dialog: `cancel` closes it at once; otherwise each
// point is dragged to and scanned after the first tick, with `miss` (1-based) scanned once at beam
// (25, 25) first and Enter pressed after `accept` points.
struct SteerPlan {
    bool cancel = false;
    std::optional<std::size_t> accept;
    std::optional<std::size_t> miss;
};

// auto | accept=N | miss=I (one or more, auto implied) | cancel; nothing, with the usage in error.
std::optional<SteerPlan> ParseSteer(const std::vector<std::string>& words, std::string& error);

// The steering area as the dialog laid it out: its client size and the steering centre.
struct SteerArea {
    int width = 0;
    int height = 0;
    int centreX = 0;
    int centreY = 0;
};

// The driver lines of a plan for points at these beams: the pixel of a beam is the centre plus
// beam / scale (scale 60 / client size, as after the first tick), rounded and kept in the area.
std::vector<std::string> SteerLines(const SteerPlan& plan, const SteerArea& area,
                                    const std::vector<tvx::sim::laserguide::Beam>& beams);

// Prints a `dialog` line when a modal dialog opens and when it ends (with its result), the target
// file when a beam-steering dialog ends, and hands out the armed plan's lines while that dialog is
// the innermost.
class DialogFollower final : public tvx::detail::ModalObserver {
public:
    explicit DialogFollower(EventLog& log);
    ~DialogFollower() override;
    DialogFollower(const DialogFollower&) = delete;
    DialogFollower& operator=(const DialogFollower&) = delete;

    void Arm(const SteerPlan& plan) { m_armed = plan; }
    // The next line of the plan while its dialog is the innermost open one, else nothing.
    std::optional<tvx::DialogDriver::Step> Next();

    void Shown(HWND dialog) override;
    void Activity() override {}
    void Closed(HWND dialog) override;

private:
    void print(HWND dialog, bool ended);

    EventLog& m_log;
    std::vector<HWND> m_open;
    std::optional<SteerPlan> m_armed;
    HWND m_steered = nullptr;
    SteerPlan m_plan;
    bool m_planned = false;
    std::deque<std::string> m_lines;
};

} // namespace HulvaRun
