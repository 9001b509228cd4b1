#pragma once

// A small XML layer over libxml2: a writer that builds a document element by element (all
// escaping is libxml2's; text that XML cannot carry, such as control characters or broken
// UTF-8, is written as U+FFFD), and a read-only tree of a parsed document. Outside input is parsed
// without network access, without loading or expanding external entities, and a document
// that declares a document type is refused.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace plinth::bcf {

// Writes one UTF-8 XML document with indentation.
class XmlWriter {
 public:
  XmlWriter();
  ~XmlWriter();
  XmlWriter(const XmlWriter&) = delete;
  XmlWriter& operator=(const XmlWriter&) = delete;

  void Start(std::string_view name);
  void Attribute(std::string_view name, std::string_view value);
  void End();
  // Text content of the open element.
  void Text(std::string_view text);
  // <name>text</name>
  void Element(std::string_view name, std::string_view text);
  // Closes every open element and answers the document's bytes.
  std::string Finish();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// An element of a parsed document; valid while its XmlDocument lives.
class XmlNode {
 public:
  explicit XmlNode(const void* node) : node_(node) {}
  std::string Name() const;
  // The attribute's value, or nullopt when the element has none of that name.
  std::optional<std::string> Attribute(std::string_view name) const;
  // The concatenated text content.
  std::string Text() const;
  // The child elements, in order; with a name, only those of that name.
  std::vector<XmlNode> Children(std::string_view name = {}) const;
  // The node itself, for ToElement.
  const void* Handle() const { return node_; }
  // The first child element of that name.
  std::optional<XmlNode> Child(std::string_view name) const;
  // The text of the first child of that name, or nullopt without one.
  std::optional<std::string> ChildText(std::string_view name) const;

 private:
  const void* node_;
};

// A parsed document.
class XmlDocument {
 public:
  ~XmlDocument();
  XmlDocument(XmlDocument&&) noexcept;
  XmlDocument& operator=(XmlDocument&&) noexcept;
  // Parses `bytes`; on failure answers nullopt and sets `error` to one line.
  static std::optional<XmlDocument> Parse(std::string_view bytes, std::string& error);
  XmlNode Root() const;

 private:
  explicit XmlDocument(void* doc) : doc_(doc) {}
  void* doc_ = nullptr;
};

// A whole element as plain data: its qualified name, attributes (namespace declarations
// included, as "xmlns" or "xmlns:p") in document order, its text when it has no child
// elements, and its child elements. Comments, processing instructions and the text between
// child elements are not kept.
struct XmlElement {
  std::string Name;
  std::vector<std::pair<std::string, std::string>> Attributes;
  std::string Text;
  std::vector<XmlElement> Children;

  const std::string* Attribute(std::string_view name) const;
  void SetAttribute(std::string_view name, std::string_view value);
  void RemoveAttribute(std::string_view name);
  // The first child of that name, or nullptr.
  const XmlElement* Child(std::string_view name) const;
  XmlElement* Child(std::string_view name);
  friend bool operator==(const XmlElement&, const XmlElement&) = default;
};

// The element `node` with everything below it.
XmlElement ToElement(const XmlNode& node);
// `root` as a UTF-8 XML document, written as XmlWriter writes.
std::string WriteElement(const XmlElement& root);

// `text` without the XML white space (space, tab, CR, LF) at either end.
std::string Trim(std::string_view text);
// Whether `text` is empty or XML white space only.
bool IsBlank(std::string_view text);

// Validates `document` against the XML schema in the file `schemaPath` (which may include or
// redefine other schemas next to it). Answers "" when valid, else the first messages.
std::string ValidateAgainstSchema(std::string_view document, const std::string& schemaPath);

}  // namespace plinth::bcf
