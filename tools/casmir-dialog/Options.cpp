#include "tools/casmir-dialog/DialogSession.h"

#include <charconv>
#include <sstream>

namespace CasmirDialog {
namespace {

bool toUnsigned(const std::string& text, std::uint64_t& value) {
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size();
}

// Comma-separated bus addresses, each 1 to 127.
bool toAddresses(const std::string& text, std::vector<BYTE>& addresses) {
    addresses.clear();
    std::istringstream items(text);
    std::string item;
    std::uint64_t address = 0;
    while (std::getline(items, item, ',')) {
        if (!toUnsigned(item, address) || address < 1 || address > 127) {
            return false;
        }
        addresses.push_back(static_cast<BYTE>(address));
    }
    return !addresses.empty();
}

} // namespace

std::optional<Options> ParseOptions(const std::vector<std::string>& arguments, std::string& error) {
    Options options;
    if (arguments.empty()) {
        error = "no export named";
        return std::nullopt;
    }
    options.exportName = arguments[0];
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        const std::string& a = arguments[i];
        const bool hasValue = i + 1 < arguments.size();
        std::uint64_t number = 0;
        if (a == "--edit") {
            options.edit = true;
        } else if (a == "--no-device-log") {
            options.deviceLog = false;
        } else if (a == "--language" && hasValue && toUnsigned(arguments[i + 1], number) &&
                   (number == 0 || number == 7)) {
            options.language = static_cast<LANGID>(number);
            ++i;
        } else if (a == "--firmware" && hasValue && toUnsigned(arguments[i + 1], number) && number <= 65535) {
            options.firmware = static_cast<unsigned>(number);
            ++i;
        } else if (a == "--devices" && hasValue && toAddresses(arguments[i + 1], options.devices)) {
            ++i;
        } else if (a == "--capacity" && hasValue && toUnsigned(arguments[i + 1], number) && number <= 4096) {
            options.capacity = static_cast<DWORD>(number);
            ++i;
        } else if ((a == "--object" || a == "--calibration" || a == "--save-object" ||
                    a == "--save-calibration" || a == "--bitmaps") &&
                   hasValue) {
            std::optional<std::string>& target = a == "--object"        ? options.objectFile
                                                 : a == "--calibration" ? options.calibrationFile
                                                 : a == "--save-object" ? options.saveObject
                                                 : a == "--bitmaps"     ? options.bitmaps
                                                                        : options.saveCalibration;
            target = arguments[++i];
        } else if (a == "--pose" && hasValue) {
            std::istringstream values(arguments[++i]);
            for (double& v : options.pose) {
                if (!(values >> v)) {
                    error = "--pose needs six numbers";
                    return std::nullopt;
                }
            }
        } else if (a == "--device" && hasValue) {
            std::istringstream words(arguments[++i]);
            std::string setting;
            std::string value;
            if (!(words >> setting >> value) || !toUnsigned(value, number)) {
                error = "--device needs a setting and a number";
                return std::nullopt;
            }
            options.device.emplace_back(setting, number);
        } else if (!options.script && (a == "-" || a.rfind("--", 0) != 0)) {
            options.script = a;
        } else {
            error = "bad argument: " + a;
            return std::nullopt;
        }
    }
    return options;
}

} // namespace CasmirDialog
