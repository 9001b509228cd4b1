// The paper names of a layout sheet and its tab-group text.
#include <array>
#include <cctype>
#include <cmath>

#include "plinth/host/drawing/Layout.h"
#include "plinth/host/math/StringConvert.h"

namespace plinth::drawing {

namespace {

// Short must hold the smaller side: Match and PaperNameToSize derive the orientation from which
// field is the width.
struct Paper {
  std::string_view Name;
  float Short; // the shorter side, millimetres
  float Long;  // the longer side
};

// Each paper once, by its portrait size.
constexpr std::array<Paper, 20> kPapers{{
    {"A0", 841.0f, 1189.0f},     {"A1", 594.0f, 841.0f},
    {"A2", 420.0f, 594.0f},      {"A3", 297.0f, 420.0f},
    {"A4", 210.0f, 297.0f},      {"A5", 148.0f, 210.0f},
    {"A6", 105.0f, 148.0f},      {"B0", 1000.0f, 1414.0f},
    {"B1", 707.0f, 1000.0f},     {"B2", 500.0f, 707.0f},
    {"B3", 353.0f, 500.0f},      {"B4", 250.0f, 353.0f},
    {"B5", 176.0f, 250.0f},      {"B6", 125.0f, 176.0f},
    {"Letter", 215.9f, 279.4f},  {"Legal", 215.9f, 355.6f},
    {"Tabloid", 279.4f, 431.8f}, {"ANSI C", 431.8f, 558.8f},
    {"ANSI D", 558.8f, 863.6f},  {"ANSI E", 863.6f, 1117.6f},
}};

constexpr float kTolerance = 0.5f;
constexpr std::string_view kLandscape = " Landscape";
constexpr std::string_view kPortrait = " Portrait";

// The limit itself still counts as near, so 210.5 matches 210. A NaN side is near nothing.
bool Near(float a, float b) { return std::fabs(a - b) <= kTolerance; }

// The paper of that size and whether it lies landscape (wider than high), or
// nullptr.
const Paper *Match(math::SizeF size, bool &landscape) {
  for (const Paper &p : kPapers) {
    // Either way round is tried for each paper. A sheet of 216 x 279 is Letter portrait, being off
    // by 0.1 and 0.4 mm. The two sides of a paper differ by at least 43 mm, so both tests cannot
    // hold at once. Without a match, landscape is left as the caller set it.
    if (Near(size.Width, p.Short) && Near(size.Height, p.Long)) {
      landscape = false;
      return &p;
    }
    if (Near(size.Width, p.Long) && Near(size.Height, p.Short)) {
      landscape = true;
      return &p;
    }
  }
  return nullptr;
}

// Trims the ends and lowers the case, but keeps inner spaces: " ANSI C " becomes "ansi c". The
// casts to unsigned char are needed because isspace and tolower are undefined for negative char
// values.
std::string Normalised(std::string_view text) {
  while (!text.empty() &&
         std::isspace(static_cast<unsigned char>(text.front())))
    text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
    text.remove_suffix(1);
  std::string out;
  out.reserve(text.size());
  for (char c : text)
    out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

} // namespace

std::string Layout::TabGroupText() const {
  return TabGroup.empty() ? UnsetTabGroupText : TabGroup;
}

std::string Layout::SizeToPaperName(math::SizeF size) {
  bool landscape = false;
  const Paper *p = Match(size, landscape);
  return p ? std::string(p->Name) : std::string();
}

std::string Layout::SizeToPaperFullName(math::SizeF size) {
  bool landscape = false;
  if (const Paper *p = Match(size, landscape))
    return std::string(p->Name) +
           std::string(landscape ? kLandscape : kPortrait);
  // Only 0 x 0 gives the empty text; with one side zero, both sides are still written out.
  if (size.Width == 0.0f && size.Height == 0.0f)
    return {};
  return math::StringConvert::ToString(size.Width) + " x " +
         math::StringConvert::ToString(size.Height);
}

std::vector<std::string> Layout::PaperNames() {
  std::vector<std::string> names;
  // The order of kPapers is the order of the returned list.
  for (const Paper &p : kPapers)
    names.emplace_back(p.Name);
  return names;
}

math::SizeF Layout::PaperNameToSize(std::string_view name) {
  // " a4 PORTRAIT " becomes "a4 portrait" and gives 210 x 297, while plain "A4" gives 297 x 210.
  const std::string wanted = Normalised(name);
  for (const Paper &p : kPapers) {
    const std::string paper = Normalised(p.Name);
    if (wanted == paper)
      return {p.Long, p.Short};
    // The suffixes here are the lower-case forms of kLandscape and kPortrait and must change with
    // them, or full names would no longer read back.
    if (wanted == paper + " landscape")
      return {p.Long, p.Short};
    if (wanted == paper + " portrait")
      return {p.Short, p.Long};
  }
  // A text of sides such as "500 x 300" names no paper and ends here too.
  return {};
}

} // namespace plinth::drawing
