// Reading the transforms file the component writes after an alignment.
#include "platform/rudave/Delay.h"
#include "platform/rudave/TVXLang.h"
#include "platform/win32/DrivePath.h"
#include "projector_apps/hulva/HulvaApp.h"
#include "projector_apps/hulva/HulvaFiles.h"
#include "projector_apps/hulva/OVHulvaProjector.h"

#include <fstream>
#include <sstream>

namespace {

// More than the five lines the reader needs is never read.
constexpr std::streamsize kMaxRead = 64 * 1024;

} // namespace

bool HulvaApp::ReadTransformsFile(const CString& targetFile) {
    const CString path = hulva::TransformsPath(targetFile);
    // The wait comes before the open, because the component writes this file after the alignment
    // and it may not be there yet.
    Delay(2.0, 1);
    std::ifstream in(tvx::MapToLocalPath(path.str()), std::ios::binary);
    if (!in) {
        ShowStatus(TVXLang.Translate("Could Not Open Transform File"));
        return false;
    }
    std::string text(static_cast<std::size_t>(kMaxRead), '\0');
    in.read(text.data(), kMaxRead);
    // Reading a file shorter than the buffer ends in a failed stream state, which is normal here;
    // gcount tells how much arrived, so a file of 300 bytes leaves a text of 300.
    text.resize(static_cast<std::size_t>(in.gcount()));
    const std::optional<Transform> transform = hulva::ParseTransforms(text);
    if (!transform) {
        ShowStatus(TVXLang.Translate("Could Not Read Transform File"));
        return false;
    }
    // What is stored is the result of Transform's ! operator, not the transform as parsed. It
    // stays stored even if sending fails, and the return value reports only the sending.
    m_pInstrument->ProjectorTransform = !*transform;
    return m_pInstrument->SendProjectorTransform();
}
