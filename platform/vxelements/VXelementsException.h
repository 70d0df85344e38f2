// The exception the scanner API raises, with its message text.
#pragma once

#include "platform/dotnet/Exception.h"

#include <string>

namespace VXelementsApi {

class VXelementsException : public System::Exception {
public:
    explicit VXelementsException(std::string message) : System::Exception(std::move(message)) {}
};

} // namespace VXelementsApi
