// Where the client finds the Operator and its login: the port (10101, or $TVX_LPT_OPERATOR_PORT)
// and the login file, two lines (user, password) in a file only its owner may read:
// $TVX_LPT_OPERATOR_LOGIN, else ~/.config/tvx/lpt-operator-login. There is no built-in password.
#pragma once

#include "platform/mfc/CString.h"

#include <cstdint>
#include <string>

namespace tvx::feskar {

inline constexpr std::uint16_t kOperatorPort = 10101;

std::uint16_t OperatorPort();

std::string OperatorLoginPath();

struct OperatorLogin {
    CString user;
    CString password;
};

// False with a reason (naming the file, never the password) when the file is missing, can be
// read or written by others than its owner, or lacks the two lines.
bool LoadOperatorLogin(OperatorLogin& login, CString& reason);

} // namespace tvx::feskar
