/*
 * Turns received XML into small element handles over a libxml2 tree. ParseXmlDocument refuses
 * unwanted input and returns the root; Children and Child hand out further handles from there.
 * Each handle shares ownership of the document, so the tree is freed when the last one goes.
 */
#include "net/xml_document.h"

#include "engine/log.h"
#include "platform/text.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <climits>

namespace {

xmlNode* Node(void* node) { return static_cast<xmlNode*>(node); }

void AppendText(const xmlNode* node, std::string& out)
{
    // Depth first keeps document order: x, then a child element holding y, then z gives xyz.
    // Comments and processing instructions add nothing.
    for (const xmlNode* child = node->children; child; child = child->next) {
        if ((child->type == XML_TEXT_NODE || child->type == XML_CDATA_SECTION_NODE) && child->content)
            out += reinterpret_cast<const char*>(child->content);
        else if (child->type == XML_ELEMENT_NODE)
            AppendText(child, out);
    }
}

}  // namespace

std::string TXmlElement::Name() const
{
    const std::string name = Node(node_)->name ? reinterpret_cast<const char*>(Node(node_)->name) : "";
    // A prefix the document never declared stays in the name; it is no part of it.
    const std::size_t colon = name.rfind(':');
    return colon == std::string::npos ? name : name.substr(colon + 1);
}

std::vector<TXmlElement> TXmlElement::Children() const
{
    std::vector<TXmlElement> children;
    for (xmlNode* child = Node(node_)->children; child; child = child->next)
        if (child->type == XML_ELEMENT_NODE) children.push_back(TXmlElement(document_, child));
    return children;
}

std::string TXmlElement::Text() const
{
    std::string text;
    AppendText(Node(node_), text);
    return text;
}

std::optional<TXmlElement> TXmlElement::Child(const std::string& name) const
{
    // Searches one level down only. The list is temporary, but the returned copy holds its own
    // share of the document.
    for (const auto& child : Children())
        if (EqualsIgnoreCase(child.Name(), name)) return child;
    return std::nullopt;
}

std::optional<TXmlElement> ParseXmlDocument(const std::string& bytes)
{
    // The search covers the whole text, so the words are refused even inside a comment or CDATA.
    if (ToLower(bytes).find("<!doctype") != std::string::npos) {
        Log("XML refused: it declares a document type.", 2);
        return std::nullopt;
    }
    // xmlReadMemory takes the length as an int, so a larger size would not survive the cast below.
    if (bytes.size() > static_cast<std::size_t>(INT_MAX)) return std::nullopt;
    const int options = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;
    xmlDoc* document = xmlReadMemory(bytes.data(), static_cast<int>(bytes.size()), nullptr, nullptr, options);
    if (!document) {
        Log("XML refused: it is not well formed.", 2);
        return std::nullopt;
    }
    // From here on every return frees the tree, including the refusal below.
    std::shared_ptr<void> owner(document, [](void* doc) { xmlFreeDoc(static_cast<xmlDoc*>(doc)); });
    xmlNode* root = xmlDocGetRootElement(document);
    // Looks again in the parsed tree, since the byte search misses a declaration in UTF-16, where
    // zero bytes separate the letters.
    if (!root || document->intSubset || document->extSubset) {
        Log("XML refused: no root element, or a document type.", 2);
        return std::nullopt;
    }
    return TXmlElement(owner, root);
}
