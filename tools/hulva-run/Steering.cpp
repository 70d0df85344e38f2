/*
 * Steers the beam dialog as a person would, by turning a steer step into mouse and key lines for
 * the dialog driver. ParseSteer reads the step into a plan. DialogFollower is told of modal
 * dialogs, logs them and, when an armed plan meets a BeamSteerDlg, marks that dialog as steered.
 * Next then has SteerLines make the lines once, from the dialog's geometry and the scene's beams,
 * and hands them out one at a time while that dialog is on top.
 */
#include "tools/hulva-run/Steering.h"

#include "platform/hostlink/ProjectorPackets.h"
#include "platform/json/JsonObject.h"
#include "platform/mfc/CDialog.h"
#include "platform/win32/TextConversion.h"
#include "platform/win32/WinUser.h"
#include "projector_apps/hulva/BeamSteerDlg.h"
#include "projector_apps/hulva/HulvaResources.h"
#include "sim/laserguide/LaserGuideSim.h"
#include "tools/hulva-run/ScriptSteps.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <utility>

namespace HulvaRun {
namespace {

namespace lg = tvx::sim::laserguide;

constexpr char kSteerUsage[] = "steer auto|accept=N|miss=I (one or more) | steer cancel";
constexpr double kSpan = 60.0;            // degrees across the steering area, as the dialog scales
constexpr double kUnscaled = 0.1;         // the dialog's scale before its first tick
constexpr int kFirstTickMs = 500;         // the dialog's start timer
constexpr lg::Beam kMissBeam{25.0, 25.0}; // no target of a scene lies there unless put there

bool countAfter(const std::string& word, std::string_view key, std::optional<std::size_t>& value) {
    // A value already set refuses the word, so accept=1 accept=2 is an error and not an overwrite.
    if (word.rfind(key, 0) != 0 || value) {
        return false;
    }
    std::size_t n = 0;
    const char* end = word.data() + word.size();
    const auto [stop, ec] = std::from_chars(word.data() + key.size(), end, n);
    if (ec != std::errc() || stop != end || word.size() == key.size()) {
        return false;
    }
    value = n;
    return true;
}

// Pixel of a beam along one axis, kept inside the area a person can click. The scale is the
// dialog's after its first tick (60 / size; a zero-sized area keeps 0.1).
int pixelOf(double beam, int size, int centre) {
    // With size 300 and centre 150 a pixel is 0.2 degrees: a beam at 10 lands on 150 + 50 = 200,
    // and one at 40 on 350, held to 299. A non-finite beam goes to the centre, since NaN would
    // pass through the clamp into an undefined cast to int.
    const double scale = size > 0 ? kSpan / size : kUnscaled;
    const double offset = std::isfinite(beam) ? std::round(beam / scale) : 0.0;
    const double pixel = std::clamp(centre + offset, 0.0, static_cast<double>(std::max(0, size - 1)));
    return static_cast<int>(pixel);
}

std::string mouse(const char* action, int x, int y) {
    std::string line = "mouse ";
    line += std::to_string(IDC_STEER_AREA);
    line += " ";
    line += action;
    line += " ";
    line += std::to_string(x);
    line += " ";
    line += std::to_string(y);
    return line;
}

// From the centre to the beam, released there, and scanned with a right click.
void aimAndScan(std::vector<std::string>& lines, const SteerArea& area, const lg::Beam& beam) {
    const int x = pixelOf(beam.x, area.width, area.centreX);
    const int y = pixelOf(beam.y, area.height, area.centreY);
    lines.push_back(mouse("ldown", area.centreX, area.centreY));
    lines.push_back(mouse("move", x, y));
    lines.push_back(mouse("lup", x, y));
    lines.push_back(mouse("rdown", x, y));
    lines.push_back(mouse("rup", x, y));
}

CDialog* dialogOf(HWND hwnd) {
    return dynamic_cast<CDialog*>(CWnd::FromHandlePermanent(hwnd));
}

std::string captionOf(HWND hwnd) {
    WCHAR text[1024] = {};
    GetWindowTextW(hwnd, text, 1024);
    return tvx::Utf16ToUtf8(text);
}

} // namespace

std::optional<SteerPlan> ParseSteer(const std::vector<std::string>& words, std::string& error) {
    SteerPlan plan;
    // The word auto only has to be recognised: a plan with neither count set already scans each
    // beam. A second auto drops to the last branch and fails there.
    bool automatic = false;
    for (const std::string& word : words) {
        if (word == "cancel" && words.size() == 1) {
            plan.cancel = true;
        } else if (word == "auto" && !automatic) {
            automatic = true;
        } else if (!countAfter(word, "accept=", plan.accept) && !countAfter(word, "miss=", plan.miss)) {
            error = kSteerUsage;
            return std::nullopt;
        }
    }
    // miss counts from 1, so 0 is refused; accept=0 is allowed and accepts before the first scan.
    if (words.empty() || (plan.miss && *plan.miss == 0)) {
        error = kSteerUsage;
        return std::nullopt;
    }
    return plan;
}

std::vector<std::string> SteerLines(const SteerPlan& plan, const SteerArea& area,
                                    const std::vector<lg::Beam>& beams) {
    if (plan.cancel) {
        return {"close"};
    }
    // The first tick must have passed, because pixelOf counts on the scale the dialog has after
    // it.
    std::vector<std::string> lines{"wait " + std::to_string(kFirstTickMs)};
    // Runs one past the last beam so that accept can equal their number. With two beams, accept=1
    // and miss=1 give the wait, five lines for the miss, five for the first beam, then key return.
    // Accepting is tested first, so accept=1 miss=2 makes no miss.
    for (std::size_t i = 0; i <= beams.size(); ++i) {
        if (plan.accept && *plan.accept == i) {
            lines.emplace_back("key return");
            break;
        }
        if (i == beams.size()) {
            break;
        }
        if (plan.miss && *plan.miss == i + 1) {
            aimAndScan(lines, area, kMissBeam);
        }
        aimAndScan(lines, area, beams[i]);
    }
    return lines;
}

// The observer list gets this object's address, so it must stay where it is until the destructor
// takes it out.
DialogFollower::DialogFollower(EventLog& log) : m_log(log) {
    tvx::detail::AddModalObserver(this);
}

DialogFollower::~DialogFollower() {
    tvx::detail::RemoveModalObserver(this);
}

void DialogFollower::print(HWND hwnd, bool ended) {
    m_log.Sync();
    tvx::JsonObject line(tvx::JsonObject::Spacing::Compact);
    line.text("event", "dialog");
    const CDialog* dialog = dialogOf(hwnd);
    if (dialog != nullptr && dialog->GetTemplateId() != 0) {
        line.integer("template", dialog->GetTemplateId());
    } else {
        line.raw("template", "null");
    }
    line.text("caption", captionOf(hwnd).c_str());
    if (ended && dialog != nullptr) {
        line.signedInteger("result", dialog->GetModalResult());
    } else if (ended) {
        line.raw("result", "null"); // not a framework dialog: its result is the caller's
    }
    m_log.Print(line);
}

void DialogFollower::Shown(HWND dialog) {
    m_open.push_back(dialog);
    print(dialog, false);
    if (m_armed && dynamic_cast<BeamSteerDlg*>(dialogOf(dialog)) != nullptr) {
        m_steered = dialog;
        // The exchange empties m_armed, so one plan steers one dialog; a plan armed while a
        // steering dialog is already open waits for the next.
        m_plan = *std::exchange(m_armed, std::nullopt);
        m_planned = false;
        m_lines.clear();
    }
}

std::optional<tvx::DialogDriver::Step> DialogFollower::Next() {
    // While another dialog lies over the steered one the lines are held back; they go on once it
    // closes.
    if (m_steered == nullptr || m_open.empty() || m_open.back() != m_steered) {
        return std::nullopt;
    }
    if (!m_planned) {
        // Set before the checks below, so a dialog that cannot be planned is not tried again.
        m_planned = true;
        const auto* steering = dynamic_cast<const BeamSteerDlg*>(dialogOf(m_steered));
        const HWND areaWindow = GetDlgItem(m_steered, IDC_STEER_AREA);
        if (steering == nullptr || areaWindow == nullptr) {
            return std::nullopt;
        }
        RECT client{};
        GetClientRect(areaWindow, &client);
        const POINT centre = steering->SteeringCentre();
        const SteerArea area{client.right, client.bottom, centre.x, centre.y};
        std::vector<lg::Beam> beams;
        const lg::Scene& scene = lg::LaserGuideSim::Instance().GetScene();
        const OVIPProjectorCAL& packet = steering->Packet();
        // Only the first tool's points are aimed at, in packet order, which is the order accept
        // and miss count in.
        if (packet.tools.GetSize() > 0) {
            for (const ProjectorToolCalPoint* point : packet.tools[0]->points) {
                beams.push_back(scene.BeamOf({point->position.x, point->position.y, point->position.z}));
            }
        }
        const std::vector<std::string> lines = SteerLines(m_plan, area, beams);
        m_lines.assign(lines.begin(), lines.end());
    }
    if (m_lines.empty()) {
        return std::nullopt;
    }
    std::string line = std::move(m_lines.front());
    m_lines.pop_front();
    return tvx::DialogDriver::Line(std::move(line));
}

void DialogFollower::Closed(HWND dialog) {
    print(dialog, true);
    if (const auto* steering = dynamic_cast<const BeamSteerDlg*>(dialogOf(dialog))) {
        m_log.File(steering->TargetFile().str());
    }
    // Lines left over from an early close must not reach the next dialog, and m_steered must not
    // match a later one that gets the same handle.
    if (dialog == m_steered) {
        m_steered = nullptr;
        m_lines.clear();
    }
    std::erase(m_open, dialog);
}

} // namespace HulvaRun
