#pragma once
// XML from network peers (UPnP device descriptions and SOAP replies), parsed with libxml2
// without network access and without document types: a document that declares one (and
// with it entities) is refused before parsing, so nothing is expanded or fetched.
#include <memory>
#include <optional>
#include <string>
#include <vector>

class TXmlElement {
public:
    // The element's name without its namespace prefix.
    std::string Name() const;
    std::vector<TXmlElement> Children() const;
    // The text and CDATA inside the element and its descendants, in order.
    std::string Text() const;
    // The first child whose name equals name, letter case ignored.
    std::optional<TXmlElement> Child(const std::string& name) const;

private:
    friend std::optional<TXmlElement> ParseXmlDocument(const std::string&);
    TXmlElement(std::shared_ptr<void> document, void* node) : document_(std::move(document)), node_(node) {}
    std::shared_ptr<void> document_;  // keeps the whole tree alive while any element is held
    void* node_;
};

// The document's root element; nothing (after a log line) for broken XML or a document
// with a document type declaration. bytes are the document as received.
std::optional<TXmlElement> ParseXmlDocument(const std::string& bytes);
