/*
 * Finds out which files a run wrote by comparing two snapshots of a folder. LookAtFiles walks the
 * tree and records size, write time and digest of regular files; WrittenFiles then sets a later
 * snapshot against an earlier one. Files are read whole for the digest, so a snapshot costs more
 * the more the folder holds.
 */
#include "tools/feskardemo/FileDigests.h"

#include "platform/text/HexText.h"

#include <openssl/evp.h>

#include <fstream>
#include <memory>

namespace feskardemo {

std::string Sha256OfFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    const std::unique_ptr<EVP_MD_CTX, void (*)(EVP_MD_CTX*)> context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    if (!in || !context || EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr) != 1) {
        return {};
    }
    char chunk[65536];
    // The last short chunk makes read fail yet leaves gcount above 0: 70000 bytes come as 65536
    // and then 4464, and both must be hashed.
    while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
        EVP_DigestUpdate(context.get(), chunk, static_cast<std::size_t>(in.gcount()));
    }
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    // Without eof the loop ended on a read error, and the digest would cover only part of the
    // file.
    if (!in.eof() || EVP_DigestFinal_ex(context.get(), digest, &length) != 1) {
        return {};
    }
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    for (unsigned int i = 0; i < length; ++i) {
        hex += kDigits[digest[i] >> 4];
        hex += kDigits[digest[i] & 15];
    }
    return hex;
}

FileStates LookAtFiles(const std::filesystem::path& folder) {
    FileStates states;
    std::error_code error;
    // increment sets error anew, so trouble with one file does not end the walk, while a failed
    // increment does.
    for (std::filesystem::recursive_directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error)) {
        if (!it->is_regular_file(error)) {
            continue;
        }
        FileState state;
        state.bytes = it->file_size(error);
        state.written = it->last_write_time(error);
        state.sha256 = Sha256OfFile(it->path());
        states[it->path()] = state;
    }
    return states;
}

// Goes through the later snapshot only, so deleted files are not listed.
std::vector<std::filesystem::path> WrittenFiles(const FileStates& before, const FileStates& after) {
    std::vector<std::filesystem::path> written;
    for (const auto& [path, state] : after) {
        const auto old = before.find(path);
        if (old == before.end() || !(old->second == state)) {
            written.push_back(path);
        }
    }
    return written;
}

} // namespace feskardemo
