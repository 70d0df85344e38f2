/*
 * Goes over the same archive bytes twice and renders the result as one compact JSON object. The
 * first pass reads only the leading records to pick up two version bytes; the second loads the
 * archive into the instrument of a fresh CFeskarApp, and the remaining values are taken from that
 * app's objects. When either pass fails, the result is empty and the error text names the path.
 */
#include "tools/feskardemo/SettingsDump.h"

#include "platform/hostlink/PacketFields.h"
#include "platform/json/JsonObject.h"
#include "platform/mfc/CArchive.h"
#include "platform/mfc/CException.h"
#include "platform/mfc/CFile.h"
#include "platform/rudave/TVXSerialize.h"
#include "projector_apps/common/FilterSettings.h"
#include "projector_apps/common/IPAddressField.h"
#include "projector_apps/feskar/FeskarApp.h"
#include "projector_apps/feskar/OVLPTProjector.h"
#include "projector_apps/feskar/files/LPTPart.h"
#include "projector_apps/feskar/files/Tool.h"
#include "projector_apps/feskar/operator/LPTOperator.h"

#include <fstream>
#include <iterator>
#include <optional>
#include <vector>

namespace feskardemo {
namespace {

using tvx::JsonObject;

// The version bytes of the instrument's and the client's records, which the classes do not keep:
// the base record, the instrument's version, the address record, then the client's version.
std::optional<std::pair<int, int>> versionsOf(const std::vector<std::byte>& bytes) {
    // An archive is read strictly in sequence, so the records ahead of each version byte have to
    // be consumed in this order, even though their values are dropped.
    CMemFile file(bytes);
    try {
        CArchive ar(&file, CArchive::load);
        CString host;
        CString name;
        int index = 0;
        tvx::hostlink::SerializeRecord(ar, host, name, index);
        BYTE instrument = 0;
        ar >> instrument;
        IPAddressField address;
        address.Serialize(ar);
        BYTE client = 0;
        ar >> client;
        return std::pair<int, int>(instrument, client);
    } catch (const CException&) {
        // CArchive throws when the bytes run out, so a truncated or empty file ends here and the
        // caller treats it as a failed load.
        return std::nullopt;
    }
}

JsonObject part(const LPTPart& part) {
    // Handed on without close(), because the caller nests it through object().
    return std::move(JsonObject(JsonObject::Spacing::Compact)
                         .text("name", part.m_name.GetString())
                         .integer("plies", static_cast<std::uint64_t>(part.m_plies.GetSize())));
}

JsonObject tool(const Tool& tool) {
    return std::move(JsonObject(JsonObject::Spacing::Compact)
                         .text("name", tool.m_name.GetString())
                         .integer("targets", static_cast<std::uint64_t>(tool.m_targets.GetSize())));
}

} // namespace

std::string SettingsJson(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read " + path;
        return {};
    }
    std::vector<std::byte> bytes;
    // The stream buffer iterator takes raw characters; formatted reading would skip bytes that
    // look like white space and shift everything after them.
    for (auto it = std::istreambuf_iterator<char>(in); it != std::istreambuf_iterator<char>(); ++it) {
        bytes.push_back(static_cast<std::byte>(*it));
    }
    const std::optional<std::pair<int, int>> versions = versionsOf(bytes);
    // The references below lead to objects reached through this app, so it has to live until the
    // JSON is built.
    CFeskarApp app;
    OVLPTProjector& instrument = *app.m_pInstrument;
    // The versions are tested first, so bytes whose leading records cannot be read do not get as
    // far as the full load, which counts as done only when it returns 1.
    if (!versions || TVXSerialize::ReadFromBytes(bytes, instrument) != 1) {
        error = path + " does not load as Feskar's settings";
        return {};
    }
    const LPTOperator& client = *app.m_pOperator;
    const FilterSettings& filter = *client.m_filter;
    return JsonObject(JsonObject::Spacing::Compact)
        .text("host", instrument.m_chosen.host.GetString())
        .text("instrument", instrument.m_chosen.name.GetString())
        .signedInteger("index", instrument.m_chosen.index)
        .signedInteger("version", versions->first)
        .text("ipAddress", instrument.m_pIPAddress->GetDottedText().GetString())
        .signedInteger("clientVersion", versions->second)
        .text("operatorComputer", instrument.m_operatorComputer.GetString())
        .signedInteger("target", client.m_target)
        .signedInteger("units", client.m_units)
        .object("filter", JsonObject(JsonObject::Spacing::Compact)
                              .signedInteger("type", filter.m_filterType)
                              .number("minAngle", filter.m_minAngle)
                              .signedInteger("numPoints", filter.m_numPoints)
                              .number("minDistance", filter.m_minDistance))
        .object("part", part(*client.m_part))
        .object("offlinePart", part(*client.m_offlinePart))
        .object("tool", tool(*client.m_tool))
        .object("offlineTool", tool(*client.m_offlineTool))
        .close();
}

} // namespace feskardemo
