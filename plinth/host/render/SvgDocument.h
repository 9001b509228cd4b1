#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace plinth::render {

class SvgDocument;

// One element of an SVG document (a handle; the document owns the element). Attribute
// values and texts are escaped by the XML writer; bytes that are not valid UTF-8, and
// characters XML cannot hold, are replaced by U+FFFD.
class SvgElement {
 public:
  // A child element appended after the element's other children.
  SvgElement Add(std::string_view name) const;
  // Sets an attribute (replacing one of that name); a number in FormatNumber's form.
  const SvgElement& Set(std::string_view name, std::string_view value) const;
  const SvgElement& Set(std::string_view name, const char* value) const { return Set(name, std::string_view(value)); }
  const SvgElement& Set(std::string_view name, const std::string& value) const {
    return Set(name, std::string_view(value));
  }
  const SvgElement& Set(std::string_view name, double value) const;
  // Appends text content.
  const SvgElement& AddText(std::string_view text) const;

 private:
  friend class SvgDocument;
  explicit SvgElement(void* node) : node_(node) {}
  void* node_;
};

// An SVG document of one sheet: the root <svg> element with its size in millimetres and a
// view box in paper units (1 unit = 1 mm), and a <defs> element for clip paths.
class SvgDocument {
 public:
  SvgDocument(double widthMM, double heightMM);
  ~SvgDocument();
  SvgDocument(const SvgDocument&) = delete;
  SvgDocument& operator=(const SvgDocument&) = delete;

  SvgElement Root() const;
  SvgElement Defs() const;
  // The document as UTF-8 text: the XML declaration, then the elements indented by two
  // spaces, one per line, in the order they were added.
  std::string ToString() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// The text with invalid UTF-8 and characters that XML 1.0 cannot hold replaced by U+FFFD.
std::string XmlSafeText(std::string_view text);

}  // namespace plinth::render
