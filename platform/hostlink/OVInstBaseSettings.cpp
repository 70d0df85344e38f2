/*
 * Keeps an instrument's chosen host, name and index in a settings file, and takes a host and index
 * from the command line. Storing and loading share one Serialize, so the file holds the same
 * versioned record form as a packet. DoInitInstanceStuff takes a copy of the current values before
 * it reads the file and puts them back if the record does not load. Command-line values go to
 * m_commandLine, apart from the m_chosen values that Serialize carries.
 */
#include "platform/hostlink/OVInstBase.h"

#include "platform/hostlink/HostAddress.h"

#include "platform/hostlink/PacketFields.h"
#include "platform/mfc/CArchive.h"
#include "platform/mfc/CFile.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

namespace {

// The first variable that is set and not empty wins; TVX_SETTINGS_DIR is used as it stands,
// without a "tvx" folder added. With no HOME either, the path is relative to the working
// directory.
std::filesystem::path settingsFolder() {
    if (const char* dir = std::getenv("TVX_SETTINGS_DIR"); dir != nullptr && *dir != '\0') {
        return dir;
    }
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config != nullptr && *config != '\0') {
        return std::filesystem::path(config) / "tvx";
    }
    const char* home = std::getenv("HOME");
    return std::filesystem::path(home != nullptr ? home : ".") / ".config" / "tvx";
}

std::vector<std::byte> store(OVInstBase& instrument) {
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        instrument.Serialize(ar);
        // Closing flushes what the archive still buffers, so the bytes are complete before Detach
        // takes them.
        ar.Close();
    }
    return file.Detach();
}

// On false, fields read before the error have already changed the instrument; the caller has to
// restore them.
bool load(OVInstBase& instrument, std::vector<std::byte> bytes) {
    CMemFile file(std::move(bytes));
    try {
        CArchive ar(&file, CArchive::load);
        instrument.Serialize(ar);
        return true;
    } catch (const CException&) {
        return false;
    }
}

} // namespace

void OVInstBase::Serialize(CArchive& ar) {
    tvx::hostlink::SerializeRecord(ar, m_chosen.host, m_chosen.name, m_chosen.index);
}

CString OVInstBase::SettingsPath() const {
    return CString((settingsFolder() / m_settingsFileName.str()).string());
}

BOOL OVInstBase::DoInitInstanceStuff(bool loadSettings) {
    if (!loadSettings) {
        return TRUE;
    }
    const std::vector<std::byte> defaults = store(*this);
    std::ifstream in(SettingsPath().str(), std::ios::binary);
    // A missing file is no error: the values already set stay.
    if (!in) {
        return TRUE;
    }
    std::vector<std::byte> bytes;
    char chunk[4096];
    // The last read comes up short and fails the stream, yet gcount still tells its bytes: a
    // 5000-byte file gives 4096, then 904, then 0.
    while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
        const auto* begin = reinterpret_cast<const std::byte*>(chunk);
        bytes.insert(bytes.end(), begin, begin + in.gcount());
    }
    if (!load(*this, std::move(bytes))) {
        std::fprintf(stderr, "settings: %s does not load; the defaults are kept\n",
                     SettingsPath().GetString());
        load(*this, defaults);
    }
    return TRUE;
}

BOOL OVInstBase::SaveSettings() {
    const std::filesystem::path path = SettingsPath().str();
    std::error_code error;
    // The error is not looked at here: without the folder the temporary file cannot be opened, the
    // flush fails and the result is FALSE.
    std::filesystem::create_directories(path.parent_path(), error);
    const std::filesystem::path temporary = path.string() + ".tmp";
    const std::vector<std::byte> bytes = store(*this);
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        // The old settings are replaced only after a full write; the inner block also closes the
        // stream before the rename.
        if (!out.flush()) {
            std::filesystem::remove(temporary, error);
            return FALSE;
        }
    }
    std::filesystem::rename(temporary, path, error);
    return error ? FALSE : TRUE;
}

void OVInstBase::ParseCommandLine(int argc, char** argv) {
    // An option needs a value after it, so the loop ends one short: "-ovindex 3" sets 3 and skips
    // both words, a last "-ovindex" alone is ignored.
    for (int i = 1; i + 1 < argc; ++i) {
        const std::string name = argv[i];
        const std::string value = argv[i + 1];
        if (name == "-ovhost") {
            tvx::hostlink::SplitHostAddress(value, tvx::hostlink::kDefaultPort, m_commandLine.host,
                                            m_commandLine.port);
            m_commandLine.named = true;
            ++i;
        } else if (name == "-ovindex") {
            m_commandLine.index = std::atoi(value.c_str());
            ++i;
        }
    }
}
