/*
 * Names the nodes of a parsed tree and finds them by path. A path is validated as a whole, then
 * followed from the given node, or from the topmost parent when it starts with '/', one element at
 * a time through findChild. Structures are searched by name and vectors by decimal index.
 * indexChildren belongs after the last child has been added, because it looks for duplicate names
 * and builds the sorted table that findChild prefers whenever it is filled.
 */
#include "platform/e57/detail/NodeImpl.h"

#include "platform/e57/detail/Throw.h"

#include <algorithm>
#include <charconv>

namespace e57::detail {
namespace {

// Structures up to this size are searched in order; larger ones through byName.
constexpr std::size_t kLinearLookup = 8;

// Bytes from 0x80 up count as name characters, so multi-byte UTF-8 names pass without being
// decoded. The unsigned parameter matters, since such bytes are negative where char is signed.
bool isNameStart(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c >= 0x80;
}
bool isNameChar(unsigned char c) {
    return isNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

bool isNcName(std::string_view s) {
    if (s.empty() || !isNameStart(static_cast<unsigned char>(s.front()))) {
        return false;
    }
    return std::all_of(s.begin() + 1, s.end(),
                       [](char c) { return isNameChar(static_cast<unsigned char>(c)); });
}

// A path element: a vector index (decimal digits) or an element name, optionally prefixed
// ("nor:normalX").
bool isLegalElement(std::string_view s) {
    // all_of is true for an empty range, so without the first test the empty element in "a//b"
    // would pass as an index.
    if (!s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return true;
    }
    // Only the first colon splits. In "a:b:c" the second part is "b:c", which isNcName refuses
    // because a colon is no name character; ":x" and "x:" fail on their empty part.
    const std::size_t colon = s.find(':');
    if (colon == std::string_view::npos) {
        return isNcName(s);
    }
    return isNcName(s.substr(0, colon)) && isNcName(s.substr(colon + 1));
}

} // namespace

// The walk ends at the first node without a parent. From inside a prototype that is the prototype
// itself, not the root of the file.
const NodeImpl& treeRoot(const NodeImpl& node) {
    const NodeImpl* n = &node;
    while (n->parent != nullptr) {
        n = n->parent;
    }
    return *n;
}

std::string pathNameOf(const NodeImpl& node) {
    if (node.parent == nullptr) {
        return "/";
    }
    // Names are gathered from the node upwards without the root, then joined in reverse: for b
    // inside a the list is b, a and the path "/a/b".
    std::vector<const std::string*> names;
    for (const NodeImpl* n = &node; n->parent != nullptr; n = n->parent) {
        names.push_back(&n->name);
    }
    std::string path;
    for (auto it = names.rbegin(); it != names.rend(); ++it) {
        path += '/';
        path += **it;
    }
    return path;
}

const NodeImpl* findChild(const NodeImpl& container, std::string_view name) {
    if (container.type == E57_VECTOR) {
        std::uint64_t index = 0;
        // The whole name has to be digits that fit 64 bits: "1a" stops early and an oversized
        // index comes back as an error, so both give nullptr. Leading zeros are accepted, so "007"
        // finds child 7.
        const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), index);
        if (error != std::errc() || end != name.data() + name.size() || index >= container.children.size()) {
            return nullptr;
        }
        return container.children[static_cast<std::size_t>(index)];
    }
    if (container.type != E57_STRUCTURE) {
        return nullptr;
    }
    // An empty table means a small structure or one not indexed yet; the scan in document order is
    // right for both.
    if (container.byName.empty()) {
        for (const NodeImpl* child : container.children) {
            if (child->name == name) {
                return child;
            }
        }
        return nullptr;
    }
    // byName holds positions in children, sorted by the name found there. lower_bound gives the
    // first name not less than the wanted one, so equality still has to be tested.
    const auto it = std::lower_bound(
        container.byName.begin(), container.byName.end(), name,
        [&](std::uint32_t i, std::string_view n) { return container.children[i]->name < n; });
    if (it != container.byName.end() && container.children[*it]->name == name) {
        return container.children[*it];
    }
    return nullptr;
}

void checkPathName(std::string_view path) {
    std::string_view rest = path;
    if (!rest.empty() && rest.front() == '/') {
        rest.remove_prefix(1);
        if (rest.empty()) {
            return;
        }
    }
    for (;;) {
        const std::size_t slash = rest.find('/');
        if (!isLegalElement(rest.substr(0, slash))) {
            E57_THROW(E57_ERROR_BAD_PATH_NAME, "pathName=\"" + std::string(path) + "\"");
        }
        if (slash == std::string_view::npos) {
            return;
        }
        rest.remove_prefix(slash + 1);
    }
}

const NodeImpl* resolvePath(const NodeImpl& from, std::string_view path) {
    // The whole path is checked first, so that a malformed path is an error even when an earlier
    // element is missing.
    checkPathName(path);
    const NodeImpl* node = &from;
    std::string_view rest = path;
    // front() needs a non-empty path, which checkPathName has ensured by refusing an empty one.
    if (rest.front() == '/') {
        node = &treeRoot(from);
        rest.remove_prefix(1);
        if (rest.empty()) {
            return node;
        }
    }
    // A missing element makes node null and ends the descent, whatever is left of the path.
    while (node != nullptr) {
        const std::size_t slash = rest.find('/');
        node = findChild(*node, rest.substr(0, slash));
        if (slash == std::string_view::npos) {
            break;
        }
        rest.remove_prefix(slash + 1);
    }
    return node;
}

// Sorts positions instead of the children, which stay in document order: names c, a, b give the
// order 1, 2, 0. When it returns false, byName is unchanged.
bool indexChildren(NodeImpl& structure) {
    const auto& children = structure.children;
    std::vector<std::uint32_t> order(children.size());
    for (std::uint32_t i = 0; i < order.size(); ++i) {
        order[i] = i;
    }
    std::sort(order.begin(), order.end(),
              [&](std::uint32_t a, std::uint32_t b) { return children[a]->name < children[b]->name; });
    // Sorting puts equal names side by side, so comparing neighbours finds any duplicate. Small
    // structures are checked too, although their order is then discarded.
    for (std::size_t i = 1; i < order.size(); ++i) {
        if (children[order[i - 1]]->name == children[order[i]]->name) {
            return false;
        }
    }
    if (children.size() > kLinearLookup) {
        structure.byName = std::move(order);
    }
    return true;
}

const char* typeName(NodeType type) {
    switch (type) {
    case E57_STRUCTURE:
        return "Structure";
    case E57_VECTOR:
        return "Vector";
    case E57_COMPRESSED_VECTOR:
        return "CompressedVector";
    case E57_INTEGER:
        return "Integer";
    case E57_SCALED_INTEGER:
        return "ScaledInteger";
    case E57_FLOAT:
        return "Float";
    case E57_STRING:
        return "String";
    case E57_BLOB:
        return "Blob";
    }
    return "unknown";
}

} // namespace e57::detail
