#include "tools/feskardemo/Scenarios.h"

namespace feskardemo {
namespace {

// Feskar answers no host request with a completion code, so every request is sent without waiting
// for one; what Feskar did shows in the requests the Operator receives.
constexpr char kStart[] = R"(signon 1 Main 0 0 LPT 1
command-nowait Set Part Name Wing
projector-nowait {"plies":[{"name":"Wing","points":[{"name":"P1","position":[0,0,0],"normal":[0,0,1]},{"name":"P2","position":[10,0,0],"normal":[0,0,1]},{"name":"P3","position":[10,5,0],"normal":[0,0,1]}]},{"name":"Rib","points":[{"name":"P1","position":[2,0,0]},{"name":"P2","position":[2,5,0]}]},{"name":"Spar","points":[{"name":"P1","position":[0,2,0]},{"name":"P2","position":[10,2,0]}]}]}
)";

constexpr char kOnlineRest[] = R"(operator-expect StartProjection
command-nowait Next
operator-expect NextLayer
command-nowait Cross
operator-expect SetCrossField,1,1
command-nowait Cross
operator-expect SetCrossField,1,0
cal-nowait {"tools":[{"name":"T1","points":[{"name":"A","position":[0,0,0]},{"name":"B","position":[40,0,0]},{"name":"C","position":[0,30,0]}]}]}
operator-expect SetTool,T1
operator-send LaserAlignmentChanged
operator-expect GetSystemOrientation,1
expect OVIPNetworkElementList
close
)";

} // namespace

std::string OnlineScenario() {
    std::string scenario = kStart;
    scenario += kOnlineRest;
    return scenario;
}

std::string OfflineScenario() {
    std::string scenario = kStart;
    scenario += "close\n";
    return scenario;
}

} // namespace feskardemo
