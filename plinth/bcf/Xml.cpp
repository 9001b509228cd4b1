/*
 * Writes and reads XML through libxml2's C interface and keeps that interface behind plain C++
 * types. Output goes from XmlWriter calls into a memory buffer that Finish hands over as a string.
 * Input goes through XmlDocument::Parse, whose tree XmlNode merely points into, so the document
 * has to outlive its nodes. ToElement copies such a tree into free-standing XmlElement data, and
 * WriteElement sends that data back through XmlWriter. Schema validation stands apart: it parses
 * its document anew and answers with the messages it collected.
 */
#include "plinth/bcf/Xml.h"

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlschemas.h>
#include <libxml/xmlwriter.h>

#include <algorithm>
#include <climits>
#include <stdexcept>

namespace plinth::bcf {

namespace {

// The result points into `s`. A temporary passed here lives until the end of the full expression,
// which covers the libxml2 call around it; storing the pointer would leave it dangling.
const xmlChar* X(const std::string& s) { return reinterpret_cast<const xmlChar*>(s.c_str()); }

std::string FromXml(const xmlChar* s) { return s ? reinterpret_cast<const char*>(s) : ""; }

// libxml2's message without its trailing newline.
std::string OneLine(const xmlError* e) {
  if (!e || !e->message) return "malformed XML";
  std::string m = e->message;
  while (!m.empty() && (m.back() == '\n' || m.back() == ' ')) m.pop_back();
  for (char& c : m)
    if (c == '\n') c = ' ';
  return "line " + std::to_string(e->line) + ": " + m;
}

// XML 1.0 carries only well-formed UTF-8 of the characters tab, line feed, carriage return and
// U+0020 upwards (without U+FFFE and U+FFFF). Anything else becomes U+FFFD, so that what is
// written is always a document that readers accept.
std::string XmlSafe(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    // xmlGetUTF8Char takes the number of readable bytes and gives back the number used, so the
    // limit near the end keeps it inside the text.
    int length = static_cast<int>(std::min<std::size_t>(4, text.size() - i));
    const int c = xmlGetUTF8Char(reinterpret_cast<const unsigned char*>(text.data() + i), &length);
    const bool allowed = c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) ||
                         (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
    // NUL is not among the allowed characters either, so the C string handed to libxml2 afterwards
    // is not cut short by one.
    if (c < 0 || length <= 0 || !allowed) {
      out += "\xEF\xBF\xBD";
      // An undecodable byte is passed over alone, so decoding resumes at the very next byte; a
      // decoded but forbidden character is passed over whole. "a\x01b" gives a, U+FFFD, b.
      i += (c < 0 || length <= 0) ? 1 : static_cast<std::size_t>(length);
    } else {
      out.append(text.substr(i, static_cast<std::size_t>(length)));
      i += static_cast<std::size_t>(length);
    }
  }
  return out;
}

// The writer calls answer a byte count or 0 on success and -1 on failure, so only negative values
// count as errors.
void Check(int rc) {
  if (rc < 0) throw std::runtime_error("XML writer failed");
}

}  // namespace

// --- XmlWriter --------------------------------------------------------------------------------

struct XmlWriter::Impl {
  xmlBufferPtr buffer = nullptr;
  xmlTextWriterPtr writer = nullptr;
  // The writer goes first, because freeing it still flushes into the buffer.
  ~Impl() {
    if (writer) xmlFreeTextWriter(writer);
    if (buffer) xmlBufferFree(buffer);
  }
};

// impl_ is complete before the body runs, so a throw from any step below still frees the buffer
// and the writer through Impl's destructor.
XmlWriter::XmlWriter() : impl_(std::make_unique<Impl>()) {
  impl_->buffer = xmlBufferCreate();
  if (!impl_->buffer) throw std::bad_alloc();
  impl_->writer = xmlNewTextWriterMemory(impl_->buffer, 0);
  if (!impl_->writer) throw std::bad_alloc();
  Check(xmlTextWriterSetIndent(impl_->writer, 1));
  Check(xmlTextWriterSetIndentString(impl_->writer, BAD_CAST "  "));
  Check(xmlTextWriterStartDocument(impl_->writer, nullptr, "UTF-8", nullptr));
}

XmlWriter::~XmlWriter() = default;

void XmlWriter::Start(std::string_view name) {
  Check(xmlTextWriterStartElement(impl_->writer, X(std::string(name))));
}

// Valid only between Start and the element's first content; later libxml2 refuses it and Check
// throws. The value is cleaned and escaped, but the name goes through as it is and must already be
// a valid XML name.
void XmlWriter::Attribute(std::string_view name, std::string_view value) {
  Check(xmlTextWriterWriteAttribute(impl_->writer, X(std::string(name)), X(XmlSafe(value))));
}

void XmlWriter::End() { Check(xmlTextWriterEndElement(impl_->writer)); }

void XmlWriter::Element(std::string_view name, std::string_view text) {
  Check(xmlTextWriterWriteElement(impl_->writer, X(std::string(name)), X(XmlSafe(text))));
}

// To be called once, as the last call. The writer must be freed before the buffer is read, or its
// unflushed tail would be missing, and the pointer is cleared so that ~Impl does not free it
// again.
std::string XmlWriter::Finish() {
  Check(xmlTextWriterEndDocument(impl_->writer));
  xmlFreeTextWriter(impl_->writer);  // flushes into the buffer
  impl_->writer = nullptr;
  return std::string(reinterpret_cast<const char*>(xmlBufferContent(impl_->buffer)),
                     static_cast<std::size_t>(xmlBufferLength(impl_->buffer)));
}

void XmlWriter::Text(std::string_view text) { Check(xmlTextWriterWriteString(impl_->writer, X(XmlSafe(text)))); }

// --- XmlNode ----------------------------------------------------------------------------------

namespace {
const xmlNode* N(const void* p) { return static_cast<const xmlNode*>(p); }
}  // namespace

std::string XmlNode::Name() const { return FromXml(N(node_)->name); }

std::optional<std::string> XmlNode::Attribute(std::string_view name) const {
  // Attributes without a namespace only: BCF attributes carry none.
  xmlChar* value = xmlGetNoNsProp(N(node_), X(std::string(name)));
  if (!value) return std::nullopt;
  // libxml2 returns an allocated copy, which is copied once more so that it can be freed here.
  std::string text = FromXml(value);
  xmlFree(value);
  return text;
}

// Text of descendants counts too: <a>x<b>y</b></a> gives "xy".
std::string XmlNode::Text() const {
  xmlChar* content = xmlNodeGetContent(N(node_));
  std::string text = FromXml(content);
  xmlFree(content);
  return text;
}

// Looks at direct children only. Names are compared without their prefix, so with p declared,
// <p:Topic> matches "Topic"; XmlElement::Child compares the qualified name instead.
std::vector<XmlNode> XmlNode::Children(std::string_view name) const {
  std::vector<XmlNode> out;
  for (const xmlNode* c = N(node_)->children; c; c = c->next)
    if (c->type == XML_ELEMENT_NODE && (name.empty() || FromXml(c->name) == name)) out.emplace_back(c);
  return out;
}

std::optional<XmlNode> XmlNode::Child(std::string_view name) const {
  for (const xmlNode* c = N(node_)->children; c; c = c->next)
    if (c->type == XML_ELEMENT_NODE && FromXml(c->name) == name) return XmlNode(c);
  return std::nullopt;
}

std::optional<std::string> XmlNode::ChildText(std::string_view name) const {
  const std::optional<XmlNode> c = Child(name);
  if (!c) return std::nullopt;
  return c->Text();
}

// --- XmlDocument ------------------------------------------------------------------------------

XmlDocument::~XmlDocument() {
  if (doc_) xmlFreeDoc(static_cast<xmlDocPtr>(doc_));
}

// The tree itself does not move, so nodes taken from `other` stay valid and now depend on this
// object.
XmlDocument::XmlDocument(XmlDocument&& other) noexcept : doc_(other.doc_) { other.doc_ = nullptr; }

XmlDocument& XmlDocument::operator=(XmlDocument&& other) noexcept {
  // Without this test a self-assignment would free the tree and then keep the pointer to it.
  if (this != &other) {
    if (doc_) xmlFreeDoc(static_cast<xmlDocPtr>(doc_));
    doc_ = other.doc_;
    other.doc_ = nullptr;
  }
  return *this;
}

std::optional<XmlDocument> XmlDocument::Parse(std::string_view bytes, std::string& error) {
  // The parser takes the length as an int, so a larger size could not be passed on intact.
  if (bytes.size() > static_cast<std::size_t>(INT_MAX)) {
    error = "XML document too large";
    return std::nullopt;
  }
  xmlParserCtxtPtr ctxt = xmlNewParserCtxt();
  if (!ctxt) throw std::bad_alloc();
  // No network, no DTD loading, no entity substitution, no messages on stderr.
  constexpr int kOptions = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;
  // DTD loading and entity substitution are off because their switches are absent from kOptions;
  // XML_PARSE_DTDLOAD or XML_PARSE_NOENT would turn them on.
  xmlDocPtr doc =
      xmlCtxtReadMemory(ctxt, bytes.data(), static_cast<int>(bytes.size()), nullptr, nullptr, kOptions);
  if (!doc) {
    // The error belongs to the context, so it is copied into `error` before the context is freed.
    error = OneLine(xmlCtxtGetLastError(ctxt));
    xmlFreeParserCtxt(ctxt);
    return std::nullopt;
  }
  xmlFreeParserCtxt(ctxt);
  if (doc->intSubset || doc->extSubset) {
    xmlFreeDoc(doc);
    error = "document type declarations are not accepted";
    return std::nullopt;
  }
  // Root relies on this: a document that Parse returned has a root until it is moved from.
  if (!xmlDocGetRootElement(doc)) {
    xmlFreeDoc(doc);
    error = "no root element";
    return std::nullopt;
  }
  return XmlDocument(doc);
}

XmlNode XmlDocument::Root() const { return XmlNode(xmlDocGetRootElement(static_cast<xmlDocPtr>(doc_))); }

// --- XmlElement -----------------------------------------------------------------------------

const std::string* XmlElement::Attribute(std::string_view name) const {
  // The pointer answered goes into Attributes and holds only until that vector changes.
  for (const auto& [n, v] : Attributes)
    if (n == name) return &v;
  return nullptr;
}

// An existing attribute keeps its position and only new ones go to the end, so the written order
// stays stable.
void XmlElement::SetAttribute(std::string_view name, std::string_view value) {
  for (auto& [n, v] : Attributes)
    if (n == name) {
      v = value;
      return;
    }
  Attributes.emplace_back(name, value);
}

void XmlElement::RemoveAttribute(std::string_view name) {
  std::erase_if(Attributes, [&](const auto& a) { return a.first == name; });
}

const XmlElement* XmlElement::Child(std::string_view name) const {
  for (const XmlElement& c : Children)
    if (c.Name == name) return &c;
  return nullptr;
}

XmlElement* XmlElement::Child(std::string_view name) {
  for (XmlElement& c : Children)
    if (c.Name == name) return &c;
  return nullptr;
}

namespace {

// A default namespace has no prefix and leaves the bare name; a prefixed one gives "p:Topic".
std::string QualifiedName(const xmlNs* ns, const xmlChar* name) {
  std::string out;
  if (ns && ns->prefix) out = FromXml(ns->prefix) + ":";
  return out + FromXml(name);
}

// Copies the subtree recursively. Namespace declarations come before the other attributes, because
// libxml2 keeps them in a list of their own.
XmlElement ElementOf(const xmlNode* n) {
  XmlElement e;
  e.Name = QualifiedName(n->ns, n->name);
  for (const xmlNs* ns = n->nsDef; ns; ns = ns->next)
    e.Attributes.emplace_back(ns->prefix ? "xmlns:" + FromXml(ns->prefix) : "xmlns", FromXml(ns->href));
  for (const xmlAttr* a = n->properties; a; a = a->next) {
    xmlChar* value = xmlNodeListGetString(n->doc, a->children, 1);
    e.Attributes.emplace_back(QualifiedName(a->ns, a->name), FromXml(value));
    xmlFree(value);
  }
  bool hasElements = false;
  for (const xmlNode* c = n->children; c; c = c->next)
    if (c->type == XML_ELEMENT_NODE) {
      hasElements = true;
      e.Children.push_back(ElementOf(c));
    }
  // With a child element present the text is dropped: <a> x </a> keeps " x ", while <a> x <b/></a>
  // keeps "".
  if (!hasElements) {
    xmlChar* content = xmlNodeGetContent(n);
    e.Text = FromXml(content);
    xmlFree(content);
  }
  return e;
}

// Attributes have to follow Start directly, before any text or child. Declarations are written as
// ordinary attributes named "xmlns" or "xmlns:p", and Text is ignored when there are children.
void WriteTree(XmlWriter& w, const XmlElement& e) {
  w.Start(e.Name);
  for (const auto& [name, value] : e.Attributes) w.Attribute(name, value);
  if (e.Children.empty()) {
    if (!e.Text.empty()) w.Text(e.Text);
  } else {
    for (const XmlElement& c : e.Children) WriteTree(w, c);
  }
  w.End();
}

}  // namespace

XmlElement ToElement(const XmlNode& node) { return ElementOf(static_cast<const xmlNode*>(node.Handle())); }

std::string WriteElement(const XmlElement& root) {
  XmlWriter w;
  WriteTree(w, root);
  return w.Finish();
}

std::string Trim(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return "";
  // The last position exists, since a first one was found: " a b " has first 1 and last 3, hence
  // length 3.
  return std::string(text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1));
}

bool IsBlank(std::string_view text) { return text.find_first_not_of(" \t\r\n") == std::string_view::npos; }

// --- schema validation ------------------------------------------------------------------------

namespace {

void Collect(void* sink, const xmlError* e) {
  auto& out = *static_cast<std::string*>(sink);
  // The limit is tested before adding, so the message that crosses 2000 bytes is kept whole and
  // later ones are dropped.
  if (out.size() < 2000) out += (out.empty() ? "" : "; ") + OneLine(e);
}

// libxml2 2.9 declares the structured handler with a non-const error.
void CollectMutable(void* sink, xmlError* e) { Collect(sink, e); }

}  // namespace

// An empty answer is the only sign of success, so each failure path has to return some text.
std::string ValidateAgainstSchema(std::string_view document, const std::string& schemaPath) {
  std::string messages;
  xmlSchemaParserCtxtPtr pctxt = xmlSchemaNewParserCtxt(schemaPath.c_str());
  if (!pctxt) return "cannot read schema " + schemaPath;
  xmlSchemaSetParserStructuredErrors(pctxt, CollectMutable, &messages);
  xmlSchemaPtr schema = xmlSchemaParse(pctxt);
  xmlSchemaFreeParserCtxt(pctxt);
  if (!schema) return "schema " + schemaPath + ": " + messages;
  xmlDocPtr doc = xmlReadMemory(document.data(), static_cast<int>(document.size()), nullptr, nullptr,
                                XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
  if (!doc) {
    xmlSchemaFree(schema);
    return "not well-formed XML";
  }
  xmlSchemaValidCtxtPtr vctxt = xmlSchemaNewValidCtxt(schema);
  xmlSchemaSetValidStructuredErrors(vctxt, CollectMutable, &messages);
  const int rc = xmlSchemaValidateDoc(vctxt, doc);
  // A failure that reported no message would otherwise look like success.
  if (rc != 0 && messages.empty()) messages = "not valid (code " + std::to_string(rc) + ")";
  xmlFreeDoc(doc);
  // The validation context refers to the schema and is therefore freed before it.
  xmlSchemaFreeValidCtxt(vctxt);
  xmlSchemaFree(schema);
  return messages;
}

}  // namespace plinth::bcf
