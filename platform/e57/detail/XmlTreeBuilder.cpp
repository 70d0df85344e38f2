/*
 * Parses the XML section with the Xerces SAX2 reader and builds the node tree in the caller's
 * deque. buildTree installs one TreeHandler for content, errors, entities and lexical events.
 * startElement creates a node, links it to the innermost open element and reads its attributes;
 * characters gathers text; endElement converts that text and checks the finished element. A
 * failure is recorded in the handler, carried through Xerces as a SAXException and thrown again by
 * buildTree as the recorded E57Exception.
 */
#include "platform/e57/detail/XmlTreeBuilder.h"

#include "platform/e57/detail/Numbers.h"
#include "platform/e57/detail/Throw.h"
#include "platform/win32/TextConversion.h"

#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/sax/Locator.hpp>
#include <xercesc/sax/SAXParseException.hpp>
#include <xercesc/sax2/Attributes.hpp>
#include <xercesc/sax2/DefaultHandler.hpp>
#include <xercesc/sax2/SAX2XMLReader.hpp>
#include <xercesc/sax2/XMLReaderFactory.hpp>
#include <xercesc/util/OutOfMemoryException.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/SecurityManager.hpp>
#include <xercesc/util/XMLException.hpp>
#include <xercesc/util/XMLUni.hpp>

#include <cfloat>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace e57::detail {
namespace {

namespace xc = XERCES_CPP_NAMESPACE;

constexpr std::u16string_view kE57Namespace = u"http://www.astm.org/COMMIT/E57/2010-e57-v1.0";

// Xerces is initialized once per process and terminated at exit.
struct XercesRuntime {
    XercesRuntime() { xc::XMLPlatformUtils::Initialize(); }
    ~XercesRuntime() { xc::XMLPlatformUtils::Terminate(); }
};

// The local static is built on the first call, once even when several threads arrive together. If
// its constructor throws, it stays unbuilt and the next call tries again.
void ensureXerces() {
    try {
        static XercesRuntime runtime;
    } catch (const xc::XMLException&) {
        E57_THROW(E57_ERROR_XML_PARSER, "the XML parser could not be initialized");
    }
}

// Xerces strings may be null, and a string_view must not be built from a null pointer.
std::u16string_view view(const XMLCh* s) {
    return s == nullptr ? std::u16string_view() : std::u16string_view(s);
}

// UTF-16 from Xerces to UTF-8 (well-formed XML holds no unpaired surrogate).
void appendUtf8(std::string& out, std::u16string_view in) {
    out += tvx::Utf16ToUtf8(in);
}

std::string utf8(std::u16string_view in) {
    std::string out;
    appendUtf8(out, in);
    return out;
}

// The types whose character data is their value. For the others, such as the white space between a
// structure's children, text is ignored.
bool isValueType(NodeType t) {
    return t == E57_INTEGER || t == E57_SCALED_INTEGER || t == E57_FLOAT || t == E57_STRING;
}

// Serves a single parse, since the root and the first failure stay set. The stack holds the open
// elements, and its top is the one whose text, children or end tag comes next.
class TreeHandler final : public xc::DefaultHandler {
public:
    explicit TreeHandler(std::deque<NodeImpl>& nodes) : m_nodes(nodes) {}

    NodeImpl* root() const { return m_root; }
    const std::optional<E57Exception>& failure() const { return m_failure; }

    void setDocumentLocator(const xc::Locator* locator) override { m_locator = locator; }

    void startElement(const XMLCh* uri, const XMLCh* localname, const XMLCh* qname,
                      const xc::Attributes& attributes) override {
        // Elements of the E57 namespace are named by their local name, extensions by "prefix:name".
        const std::u16string_view ns = view(uri);
        const std::string name = utf8(ns.empty() || ns == kE57Namespace ? view(localname) : view(qname));
        // The new element is not on the stack yet, so exactly kMaxDepth levels are accepted.
        if (m_stack.size() >= kMaxDepth) {
            fail(E57_ERROR_BAD_XML_FORMAT, "elements nested deeper than " + std::to_string(kMaxDepth));
        }
        // Growing a deque at its end leaves earlier elements where they are; the parent, child and
        // root pointers depend on that.
        NodeImpl& node = m_nodes.emplace_back();
        // Linking comes before the attributes, because error texts build the node's path from its
        // parent and name. The push comes last, since attach expects the parent on top of the
        // stack.
        attach(node, name);
        readAttributes(node, name, attributes);
        m_stack.push_back(Frame{&node, {}});
    }

    // The parser may deliver one text in several pieces, so they are joined here and converted
    // only at the end tag.
    void characters(const XMLCh* chars, const XMLSize_t length) override {
        if (!m_stack.empty() && isValueType(m_stack.back().node->type)) {
            appendUtf8(m_stack.back().text, std::u16string_view(chars, length));
        }
    }

    void endElement(const XMLCh*, const XMLCh*, const XMLCh*) override {
        Frame& frame = m_stack.back();
        NodeImpl& node = *frame.node;
        switch (node.type) {
        case E57_INTEGER:
        case E57_SCALED_INTEGER:
            // Blank text keeps the node's default, so an empty Integer, ScaledInteger or Float
            // element has the value 0.
            if (!isBlank(frame.text) && !parseInt64(frame.text, node.integerValue)) {
                fail(E57_ERROR_BAD_XML_FORMAT,
                     where(node) + "value \"" + frame.text + "\" is not a 64-bit integer");
            }
            break;
        case E57_FLOAT:
            if (!isBlank(frame.text) && !parseDouble(frame.text, node.floatValue)) {
                fail(E57_ERROR_BAD_XML_FORMAT, where(node) + "value \"" + frame.text + "\" is not a number");
            }
            break;
        case E57_STRING:
            // Taken as it stands, including leading and trailing white space.
            node.text = std::move(frame.text);
            break;
        case E57_STRUCTURE:
            // The children are complete only at the end tag, so this is the first point where they
            // can be sorted and compared.
            if (!indexChildren(node)) {
                fail(E57_ERROR_BAD_XML_FORMAT, where(node) + "two children have the same name");
            }
            break;
        case E57_COMPRESSED_VECTOR:
            // The prototype arrives as a child element and can be missed only here. Codecs are
            // optional.
            if (node.prototype == nullptr) {
                fail(E57_ERROR_BAD_XML_FORMAT, where(node) + "CompressedVector without a prototype");
            }
            break;
        default:
            break;
        }
        // Popped last, because frame refers to the top of the stack.
        m_stack.pop_back();
    }

    // E57 files carry no document type declaration; refusing it also refuses entity expansion.
    void startDTD(const XMLCh*, const XMLCh*, const XMLCh*) override {
        fail(E57_ERROR_BAD_XML_FORMAT, "document type declarations are not allowed");
    }
    // Needs no return value, because fail never returns.
    xc::InputSource* resolveEntity(const XMLCh*, const XMLCh*) override {
        fail(E57_ERROR_BAD_XML_FORMAT, "external entities are not allowed");
    }

    void warning(const xc::SAXParseException&) override {}
    // Recoverable errors end the parse just like fatal ones; only warnings are ignored.
    void error(const xc::SAXParseException& e) override { parseError(e); }
    void fatalError(const xc::SAXParseException& e) override { parseError(e); }

private:
    // Text is kept per open element and goes away with the frame unless endElement moves it into
    // the node.
    struct Frame {
        NodeImpl* node;
        std::string text;
    };

    // Keeps the first failure only. The thrown SAXException merely unwinds the parser; its text is
    // not shown, since buildTree throws m_failure in its place.
    [[noreturn]] void fail(ErrorCode code, std::string context) {
        if (!m_failure) {
            m_failure.emplace(code, std::move(context), __FILE__, __LINE__, "buildTree");
        }
        throw xc::SAXException(u"E57 tree error");
    }

    [[noreturn]] void parseError(const xc::SAXParseException& e) {
        fail(E57_ERROR_XML_PARSER, "line " + std::to_string(e.getLineNumber()) + ", column " +
                                       std::to_string(e.getColumnNumber()) + ": " +
                                       utf8(view(e.getMessage())));
    }

    // A prototype or codecs root has no parent and appears as "/", so the line number, present
    // when the parser gave a locator, helps to find it.
    std::string where(const NodeImpl& node) const {
        std::string text = "element " + pathNameOf(node);
        if (m_locator != nullptr) {
            text += " (line " + std::to_string(m_locator->getLineNumber()) + ")";
        }
        return text + ": ";
    }

    // The parent's type decides the link. Its attributes were read before it was pushed, so that
    // type is final.
    void attach(NodeImpl& node, const std::string& name) {
        // No open element means this is the document's root, which keeps an empty name and a null
        // parent.
        if (m_stack.empty()) {
            if (m_root != nullptr || name != "e57Root") {
                fail(E57_ERROR_BAD_XML_FORMAT, "the root element is <" + name + ">, expected <e57Root>");
            }
            m_root = &node;
            return;
        }
        NodeImpl& parent = *m_stack.back().node;
        switch (parent.type) {
        case E57_STRUCTURE:
            node.parent = &parent;
            node.name = name;
            parent.children.push_back(&node);
            return;
        case E57_VECTOR:
            node.parent = &parent;
            // A vector child is named by its position, whatever its tag says. The size is taken
            // before the push, so the first child is "0".
            node.name = std::to_string(parent.children.size());
            parent.children.push_back(&node);
            return;
        case E57_COMPRESSED_VECTOR:
            // Prototype and codecs get neither parent nor name and do not join children, which
            // makes each the root of its own tree, out of reach of findChild. A second one of
            // either kind ends in the error below.
            if (name == "prototype" && parent.prototype == nullptr) {
                parent.prototype = &node;
                return;
            }
            if (name == "codecs" && parent.codecs == nullptr) {
                parent.codecs = &node;
                return;
            }
            fail(E57_ERROR_BAD_XML_FORMAT,
                 where(parent) + "unexpected child <" + name + "> of a CompressedVector");
        default:
            fail(E57_ERROR_BAD_XML_FORMAT,
                 where(parent) + "child <" + name + "> inside a " + typeName(parent.type) + " element");
        }
    }

    // Keeps a missing attribute (nullopt) apart from one that is present but empty.
    std::optional<std::string> attribute(const xc::Attributes& attributes, const char16_t* name) const {
        const XMLCh* value = attributes.getValue(name);
        if (value == nullptr) {
            return std::nullopt;
        }
        return utf8(view(value));
    }

    // value carries the default in and the result out: a missing attribute leaves it alone, while
    // an empty or malformed one is an error.
    template <class T, class Parse>
    void numberAttribute(const NodeImpl& node, const xc::Attributes& attributes, const char16_t* name,
                         T& value, Parse parse) {
        if (const auto text = attribute(attributes, name)) {
            if (!parse(*text, value)) {
                fail(E57_ERROR_BAD_XML_FORMAT,
                     where(node) + "attribute " + utf8(name) + "=\"" + *text + "\" is not a valid number");
            }
        }
    }

    void readAttributes(NodeImpl& node, const std::string& name, const xc::Attributes& attributes) {
        const auto type = attribute(attributes, u"type");
        if (!type) {
            fail(E57_ERROR_BAD_XML_FORMAT, where(node) + "<" + name + "> has no type attribute");
        }
        const auto asInt = [](std::string_view t, std::int64_t& v) { return parseInt64(t, v); };
        const auto asUint = [](std::string_view t, std::uint64_t& v) { return parseUint64(t, v); };
        const auto asDouble = [](std::string_view t, double& v) { return parseDouble(t, v); };
        // The type selects which attributes are read; others on the element are ignored without an
        // error.
        if (*type == "Structure") {
            node.type = E57_STRUCTURE;
        } else if (*type == "Vector") {
            node.type = E57_VECTOR;
            std::int64_t allow = 0;
            numberAttribute(node, attributes, u"allowHeterogeneousChildren", allow, asInt);
            // Any non-zero number counts as true, and a missing attribute as false.
            node.allowHeterogeneousChildren = allow != 0;
        } else if (*type == "CompressedVector") {
            node.type = E57_COMPRESSED_VECTOR;
            std::uint64_t records = 0;
            // Tested separately, because numberAttribute would accept a missing attribute and
            // leave 0 in place.
            if (!attribute(attributes, u"fileOffset") || !attribute(attributes, u"recordCount")) {
                fail(E57_ERROR_BAD_XML_FORMAT,
                     where(node) + "CompressedVector needs fileOffset and recordCount");
            }
            numberAttribute(node, attributes, u"fileOffset", node.fileOffset, asUint);
            numberAttribute(node, attributes, u"recordCount", records, asUint);
            // Parsing as unsigned has already refused negative counts; this refuses the upper
            // half, so the cast to the signed field keeps the value.
            if (records > static_cast<std::uint64_t>(INT64_MAX)) {
                fail(E57_ERROR_BAD_XML_FORMAT, where(node) + "recordCount above the 64-bit integer range");
            }
            node.recordCount = static_cast<std::int64_t>(records);
        } else if (*type == "Integer" || *type == "ScaledInteger") {
            node.type = *type == "Integer" ? E57_INTEGER : E57_SCALED_INTEGER;
            // Missing bounds keep the full 64-bit range. Both types store raw integers here,
            // before scale and offset.
            numberAttribute(node, attributes, u"minimum", node.minimum, asInt);
            numberAttribute(node, attributes, u"maximum", node.maximum, asInt);
            if (node.type == E57_SCALED_INTEGER) {
                numberAttribute(node, attributes, u"scale", node.scale, asDouble);
                numberAttribute(node, attributes, u"offset", node.offset, asDouble);
            }
        } else if (*type == "Float") {
            node.type = E57_FLOAT;
            const auto precision = attribute(attributes, u"precision");
            // Single precision narrows the default bounds to the range of float. This has to
            // precede the reading of minimum and maximum, which replace the defaults. Without the
            // attribute the precision stays double.
            if (precision && *precision == "single") {
                node.precision = E57_SINGLE;
                node.floatMinimum = -FLT_MAX;
                node.floatMaximum = FLT_MAX;
            } else if (precision && *precision != "double") {
                fail(E57_ERROR_BAD_XML_FORMAT,
                     where(node) + "precision=\"" + *precision + "\" is neither single nor double");
            }
            numberAttribute(node, attributes, u"minimum", node.floatMinimum, asDouble);
            numberAttribute(node, attributes, u"maximum", node.floatMaximum, asDouble);
        } else if (*type == "String") {
            node.type = E57_STRING;
        } else if (*type == "Blob") {
            node.type = E57_BLOB; // its binary section is never read
        } else {
            fail(E57_ERROR_BAD_XML_FORMAT, where(node) + "unknown type=\"" + *type + "\"");
        }
    }

    std::deque<NodeImpl>& m_nodes;
    std::vector<Frame> m_stack;
    NodeImpl* m_root = nullptr;
    // Belongs to the parser and is meaningful only while it runs; null until the parser supplies
    // one.
    const xc::Locator* m_locator = nullptr;
    std::optional<E57Exception> m_failure;
};

} // namespace

// The returned root points into nodes, which must outlive it. After an exception nodes may hold
// part of a tree.
NodeImpl* buildTree(std::span<const std::byte> xml, std::deque<NodeImpl>& nodes) {
    // Has to come before any Xerces object is created, including the security manager below.
    ensureXerces();
    TreeHandler handler(nodes);
    // Like the handler, declared outside the try block so that it outlives the parser, which keeps
    // plain pointers to both.
    xc::SecurityManager security;
    security.setEntityExpansionLimit(100);
    try {
        std::unique_ptr<xc::SAX2XMLReader> parser(xc::XMLReaderFactory::createXMLReader());
        // startElement depends on this: the namespace and local name are what it builds element
        // names from.
        parser->setFeature(xc::XMLUni::fgSAX2CoreNameSpaces, true);
        // No grammar is used; the rules for E57 elements are checked by TreeHandler instead.
        parser->setFeature(xc::XMLUni::fgSAX2CoreValidation, false);
        parser->setFeature(xc::XMLUni::fgXercesSchema, false);
        parser->setFeature(xc::XMLUni::fgXercesLoadExternalDTD, false);
        parser->setFeature(xc::XMLUni::fgXercesDisableDefaultEntityResolution, true);
        parser->setProperty(xc::XMLUni::fgXercesSecurityManager, &security);
        parser->setContentHandler(&handler);
        parser->setErrorHandler(&handler);
        parser->setEntityResolver(&handler);
        // startDTD is a lexical event, so without this line the refusal there would never run.
        parser->setLexicalHandler(&handler);
        // The last argument leaves the buffer with the caller, so xml must stay readable until
        // parse returns.
        xc::MemBufInputSource source(reinterpret_cast<const XMLByte*>(xml.data()), xml.size(),
                                     "E57 XML section", false);
        parser->parse(source);
    } catch (const xc::SAXException& e) {
        // A recorded failure means the exception began in fail; otherwise it came from Xerces and
        // its own message is used.
        if (handler.failure()) {
            throw *handler.failure();
        }
        // XMLException and OutOfMemoryException do not derive from SAXException, so each needs its
        // own handler to leave here as an E57Exception.
        E57_THROW(E57_ERROR_XML_PARSER, utf8(view(e.getMessage())));
    } catch (const xc::XMLException& e) {
        E57_THROW(E57_ERROR_XML_PARSER, utf8(view(e.getMessage())));
    } catch (const xc::OutOfMemoryException&) {
        E57_THROW(E57_ERROR_XML_PARSER, "the XML parser ran out of memory");
    }
    // A recorded failure counts even when parse returns normally.
    if (handler.failure()) {
        throw *handler.failure();
    }
    if (handler.root() == nullptr) {
        E57_THROW(E57_ERROR_XML_PARSER, "the XML section holds no element");
    }
    // attach checks only the name of the root, because its type is not known until its attributes
    // have been read.
    if (handler.root()->type != E57_STRUCTURE) {
        E57_THROW(E57_ERROR_BAD_XML_FORMAT, "e57Root is not a Structure");
    }
    return handler.root();
}

} // namespace e57::detail
