#include "platform/json/JsonObject.h"
#include "platform/vurav/ArchiveLines.h"
#include "platform/win32/TextConversion.h"

#include <type_traits>

namespace {

std::string Quoted(std::string_view cp1252) {
    std::string out;
    tvx::AppendJsonText(out, tvx::Cp1252ToUtf16(cp1252));
    return out;
}

std::string KeysJson(const ZArchive& node) {
    std::string out = "[";
    for (const ZArchiveKey& key : node.getKeys()) {
        if (out.size() > 1) {
            out += ',';
        }
        out += '[' + Quoted(key.name) + ',';
        std::visit(
            [&out](const auto& value) {
                using V = std::decay_t<decltype(value)>;
                if constexpr (std::is_same_v<V, int>) {
                    out += "\"i\"," + std::to_string(value);
                } else if constexpr (std::is_same_v<V, double>) {
                    out += "\"d\",";
                    tvx::AppendJsonExactNumber(out, value);
                } else {
                    out += "\"s\"," + Quoted(value);
                }
            },
            key.value);
        if (std::holds_alternative<double>(key.value) && key.precision != -1) {
            out += ',' + std::to_string(key.precision);
        }
        out += ']';
    }
    return out + ']';
}

void WriteNode(std::ostream& out, const ZArchive& node, const std::string& path) {
    out << tvx::JsonObject(tvx::JsonObject::Spacing::Compact)
               .text("node", path.empty() ? "/" : path.c_str())
               .raw("name", Quoted(node.getName().str()))
               .raw("keys", KeysJson(node))
               .close()
        << '\n';
    const auto& children = node.getChildren();
    for (std::size_t i = 0; i < children.size(); ++i) {
        WriteNode(out, *children[i], path + '/' + std::to_string(i));
    }
}

} // namespace

void WriteArchiveLines(std::ostream& out, const ZArchive& root) {
    WriteNode(out, root, "");
}
