/*
 * Builds an SVG tree in libxml2 and writes it out as text. The document creates the root and its
 * defs element, and callers grow the tree through light handles that hold just a node pointer.
 * Attribute values and text content are cleaned to characters XML can hold before they enter the
 * tree, and escaping is left to the writer. The document frees the whole tree, so a handle must
 * not be used after its document is gone.
 */
#include "plinth/host/render/SvgDocument.h"

#include <libxml/tree.h>
#include <libxml/xmlsave.h>

#include "plinth/host/render/SvgNumber.h"

namespace plinth::render {

namespace {

// The pointer is valid only while the string lives and is unchanged, so callers pass named strings
// rather than temporaries.
const xmlChar* X(const std::string& s) { return reinterpret_cast<const xmlChar*>(s.c_str()); }
xmlNodePtr Node(void* node) { return static_cast<xmlNodePtr>(node); }

// Whether XML 1.0 can hold the code point.
bool XmlChar(char32_t c) {
  return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
         (c >= 0x10000 && c <= 0x10FFFF);
}

}  // namespace

std::string XmlSafeText(std::string_view s) {
  static constexpr std::string_view kReplacement = "\xEF\xBF\xBD";
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    // Length 0 marks a byte that cannot start a character: a continuation byte, 0xC0, 0xC1 or
    // anything above 0xF4.
    std::size_t len = 0;
    char32_t cp = 0;
    if (c < 0x80) len = 1, cp = c;
    else if (c >= 0xC2 && c <= 0xDF) len = 2, cp = c & 0x1F;
    else if (c >= 0xE0 && c <= 0xEF) len = 3, cp = c & 0x0F;
    else if (c >= 0xF0 && c <= 0xF4) len = 4, cp = c & 0x07;
    // Checked before the loop so that a sequence cut off at the end is not read past the text.
    bool valid = len != 0 && i + len <= s.size();
    for (std::size_t k = 1; valid && k < len; ++k) {
      const auto b = static_cast<unsigned char>(s[i + k]);
      valid = (b & 0xC0) == 0x80;
      cp = (cp << 6) | (b & 0x3F);
    }
    // Overlong forms, surrogates and code points past U+10FFFF are not valid UTF-8.
    if (valid && ((len == 3 && cp < 0x800) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)) ||
                  (cp >= 0xD800 && cp <= 0xDFFF)))
      valid = false;
    // Just one byte is skipped, so a good character after a broken start survives: E3 41 gives one
    // replacement and then "A".
    if (!valid) {
      out += kReplacement;
      ++i;
      continue;
    }
    // Well-formed but forbidden characters, such as the control code 0x01, are replaced once for
    // the whole sequence.
    if (XmlChar(cp))
      out.append(s.substr(i, len));
    else
      out += kReplacement;
    i += len;
  }
  return out;
}

SvgElement SvgElement::Add(std::string_view name) const {
  // Copied because libxml2 needs a terminated string, which a string_view does not promise. The
  // name is not cleaned as values are, so it must already be a valid XML name.
  const std::string n(name);
  xmlNodePtr child = xmlNewNode(nullptr, X(n));
  xmlAddChild(Node(node_), child);
  return SvgElement(child);
}

const SvgElement& SvgElement::Set(std::string_view name, std::string_view value) const {
  const std::string n(name), v = XmlSafeText(value);
  xmlSetProp(Node(node_), X(n), X(v));
  return *this;
}

const SvgElement& SvgElement::Set(std::string_view name, double value) const {
  return Set(name, FormatNumber(value));
}

const SvgElement& SvgElement::AddText(std::string_view text) const {
  const std::string t = XmlSafeText(text);
  xmlAddChild(Node(node_), xmlNewText(X(t)));  // xmlNewText keeps the text; the writer escapes it
  return *this;
}

// The doc owns the tree; root and defs are borrowed pointers into it and are not freed separately.
struct SvgDocument::Impl {
  xmlDocPtr doc = nullptr;
  xmlNodePtr root = nullptr;
  xmlNodePtr defs = nullptr;
};

SvgDocument::SvgDocument(double widthMM, double heightMM) : impl_(std::make_unique<Impl>()) {
  impl_->doc = xmlNewDoc(reinterpret_cast<const xmlChar*>("1.0"));
  impl_->root = xmlNewNode(nullptr, reinterpret_cast<const xmlChar*>("svg"));
  // Once attached, the root is released together with the document.
  xmlDocSetRootElement(impl_->doc, impl_->root);
  SvgElement root(impl_->root);
  root.Set("xmlns", "http://www.w3.org/2000/svg");
  root.Set("version", "1.1");
  root.Set("width", FormatNumber(widthMM) + "mm");
  root.Set("height", FormatNumber(heightMM) + "mm");
  root.Set("viewBox", "0 0 " + FormatNumber(widthMM) + " " + FormatNumber(heightMM));
  // Added before any caller can reach the root, so defs stands ahead of the elements appended
  // later.
  impl_->defs = Node(root.Add("defs").node_);
}

SvgDocument::~SvgDocument() { xmlFreeDoc(impl_->doc); }

SvgElement SvgDocument::Root() const { return SvgElement(impl_->root); }
SvgElement SvgDocument::Defs() const { return SvgElement(impl_->defs); }

std::string SvgDocument::ToString() const {
  xmlChar* buffer = nullptr;
  int size = 0;
  xmlDocDumpFormatMemoryEnc(impl_->doc, &buffer, &size, "UTF-8", 1);
  // The text is copied out because the buffer belongs to libxml2 and is released with xmlFree
  // below. If the dump yields no buffer, the result is an empty string.
  std::string text = buffer ? std::string(reinterpret_cast<const char*>(buffer), static_cast<std::size_t>(size)) : "";
  xmlFree(buffer);
  return text;
}

}  // namespace plinth::render
