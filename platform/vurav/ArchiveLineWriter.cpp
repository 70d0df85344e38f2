/*
 * Writes an archive tree as JSON lines in the order ReadArchiveLines demands: a node before its
 * children, and the children by index. Quoted turns Windows-1252 text into JSON text, KeysJson
 * builds a node's key array, and WriteNode recurses with the growing path.
 */
#include "platform/json/JsonObject.h"
#include "platform/vurav/ArchiveLines.h"
#include "platform/win32/TextConversion.h"

namespace {

std::string Quoted(std::string_view cp1252) {
    std::string out;
    tvx::AppendJsonText(out, tvx::Cp1252ToUtf16(cp1252));
    return out;
}

std::string KeysJson(const ZArchive& node) {
    std::string out = "[";
    for (const ZArchiveKey& key : node.getKeys()) {
        // The bracket alone has length 1, so anything longer already holds a key.
        if (out.size() > 1) {
            out += ',';
        }
        out += '[' + Quoted(key.name()) + ',';
        if (const int* i = key.intValue()) {
            out += "\"i\"," + std::to_string(*i);
        } else if (const double* d = key.doubleValue()) {
            out += "\"d\",";
            tvx::AppendJsonExactNumber(out, *d);
            // The reader assumes -1 when the fourth element is absent.
            if (key.precision() != -1) {
                out += ',' + std::to_string(key.precision());
            }
        } else {
            out += "\"s\"," + Quoted(*key.stringValue());
        }
        out += ']';
    }
    return out + ']';
}

// The root's path is passed as empty, so that its children become "/0" and not "//0".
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
