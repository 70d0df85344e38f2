/*
 * Takes the Operator's port and login from environment variables and a private file. An unusable
 * port setting falls back to the default without a message, while an unusable login file makes the
 * load fail with a reason for the caller to show. The login is filled in only after the file has
 * passed its checks, so a failed load leaves it as it was.
 */
#include "projector_apps/feskar/operator/OperatorSettings.h"

#include <charconv>
#include <cstdlib>
#include <fstream>
#include <string_view>
#include <sys/stat.h>

namespace tvx::feskar {

std::uint16_t OperatorPort() {
    const char* text = std::getenv("TVX_LPT_OPERATOR_PORT");
    if (text == nullptr) {
        return kOperatorPort;
    }
    const std::string_view value(text);
    unsigned port = 0;
    const auto result = std::from_chars(value.data(), value.data() + value.size(), port);
    // The whole text must be a number from 1 to 65535: "10102" is taken, while "10102x" (parsing
    // stops at the x) and "70000" both give 10101.
    if (result.ec != std::errc() || result.ptr != value.data() + value.size() || port == 0 || port > 65535) {
        return kOperatorPort;
    }
    return static_cast<std::uint16_t>(port);
}

std::string OperatorLoginPath() {
    // A variable set to an empty text counts as not set.
    if (const char* path = std::getenv("TVX_LPT_OPERATOR_LOGIN"); path != nullptr && *path != '\0') {
        return path;
    }
    const char* home = std::getenv("HOME");
    std::string path = home != nullptr ? home : "";
    path += "/.config/tvx/lpt-operator-login";
    return path;
}

namespace {

std::string withoutLineEnd(std::string line) {
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) {
        line.pop_back();
    }
    return line;
}

} // namespace

bool LoadOperatorLogin(OperatorLogin& login, CString& reason) {
    const std::string path = OperatorLoginPath();
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) {
        reason = "Login file ";
        reason += path;
        reason += " not found.";
        return false;
    }
    // One permission bit for group or others is enough to refuse: 0644 fails, 0600 passes.
    if ((status.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
        reason = "Login file ";
        reason += path;
        reason += " can be used by others than its owner; it is not read (chmod 600).";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    std::string user;
    std::string password;
    // A login file holds two short lines; anything longer is not one.
    constexpr std::size_t kMaxLine = 1024;
    // The last line needs no LF, but a file with only "user" and its LF fails on the second
    // getline.
    if (!std::getline(in, user) || !std::getline(in, password) || user.size() > kMaxLine ||
        password.size() > kMaxLine) {
        reason = "Login file ";
        reason += path;
        reason += " must hold the user and the password on two lines.";
        return false;
    }
    // getline has removed the LF; in a file with CRLF line ends the CR is still there.
    login.user = CString(withoutLineEnd(user));
    login.password = CString(withoutLineEnd(password));
    return true;
}

} // namespace tvx::feskar
