/*
 * Writes an IFC model as lines of tab-separated fields and reads such lines back under limits. The
 * first line is a fixed mark, each later one starts with its record kind, and END closes the
 * stream with the element count. EncodeIfcStream puts the records of an element right after its E
 * line, and Decoder relies on that order, since it adds them to the last element it has read.
 * DecodeIfcStream cuts the text into lines, feeds them to one Decoder and stops at the first that
 * fails. Text is escaped so that tabs and newlines occur only as separators.
 */
#include "plinth/ifc/IfcStream.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <vector>

namespace plinth::ifc {

namespace {

constexpr std::string_view kMagic = "PLINTH-IFC 1";

// Control bytes, DEL and the percent sign become % and two hex digits: a tab turns into %09, a
// newline into %0A and % into %25. Bytes from 0x80 up pass unchanged, so UTF-8 text survives.
std::string Escape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7F || c == '%') {
      // Room for the three characters and the terminating zero; the unsigned value keeps %02X to
      // two digits.
      char buf[4];
      std::snprintf(buf, sizeof buf, "%%%02X", u);
      out += buf;
    } else {
      out += c;
    }
  }
  return out;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Undoes Escape and accepts lower-case hex digits as well. `maxField` bounds the decoded length,
// so a field of exactly that many bytes still passes.
bool Unescape(std::string_view text, std::size_t maxField, std::string& out) {
  out.clear();
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (out.size() >= maxField) return false;
    if (text[i] != '%') {
      out += text[i];
      continue;
    }
    // Two more characters must follow the percent sign. "%41" passes and gives 4 * 16 + 1 = 65,
    // the letter A, while "%4" is refused.
    if (i + 2 >= text.size()) return false;
    const int hi = HexDigit(text[i + 1]), lo = HexDigit(text[i + 2]);
    if (hi < 0 || lo < 0) return false;
    out += static_cast<char>(hi * 16 + lo);
    i += 2;
  }
  return true;
}

// to_chars writes the shortest form that reads back as the same double and ignores the locale, so
// no decimal comma can appear. That form fits the 40 bytes easily.
std::string Number(double v) {
  char buf[40];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

// Gives three fields, not one, which matters for the field counts the decoder expects.
std::string PointText(const math::Point& p) { return Number(p.X) + "\t" + Number(p.Y) + "\t" + Number(p.Z); }

// Every number in the stream is finite and within this bound (mm); the import applies the
// model's own, smaller bound later.
constexpr double kNumberBound = 1e15;

// The whole field must be the number, so trailing characters, blanks and a leading plus sign are
// refused. from_chars accepts "inf" and "nan", hence the test for finite values. `v` may already
// be overwritten when this returns false.
bool ParseNumber(std::string_view text, double& v) {
  if (text.empty() || text.size() > 40) return false;
  const auto r = std::from_chars(text.data(), text.data() + text.size(), v);
  return r.ec == std::errc() && r.ptr == text.data() + text.size() && std::isfinite(v) &&
         std::abs(v) <= kNumberBound;
}

// Holds the state between lines: whether the mark and END have been seen, and the total of
// vertices. It keeps references to the limits and the model, so both must outlive it. The model is
// filled as lines arrive and stays partly filled after a failure.
class Decoder {
 public:
  Decoder(const IfcStreamLimits& limits, IfcModelData& model) : limits_(limits), model_(model) {}

  bool Line(std::size_t number, std::string_view line, std::string& error) {
    fields_.clear();
    std::size_t start = 0;
    while (true) {
      const std::size_t tab = line.find('\t', start);
      const std::string_view raw = line.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start);
      // The longest records, E and X, have 8 fields, so 16 leaves room while bounding what a
      // single line can make the decoder store.
      if (fields_.size() >= 16) return Fail(number, "too many fields", error);
      std::string field;
      // The line is split at raw tabs before unescaping, so an escaped tab inside a name does not
      // split the field.
      if (!Unescape(raw, limits_.MaxField, field)) return Fail(number, "a bad or overlong field", error);
      fields_.push_back(std::move(field));
      if (tab == std::string_view::npos) break;
      start = tab + 1;
    }
    const std::string& kind = fields_[0];
    // Tested before the mark and the end, so the reader's own message is taken at any point in the
    // stream. It returns false with that message as the error, without the wording for a damaged
    // answer.
    if (kind == "ERROR" && fields_.size() == 2) {
      error = fields_[1];
      failedByReader_ = true;
      return false;
    }
    if (!header_) {
      // Compares the raw line, so the format version in the mark has to match exactly.
      if (line != kMagic) return Fail(number, "not a reader stream", error);
      header_ = true;
      return true;
    }
    if (ended_) return Fail(number, "records after the end", error);
    // A known kind with the wrong number of fields matches no branch and falls through to the
    // failures at the end, so inside a branch the fields may be indexed freely.
    if (kind == "SCHEMA" && Count(2)) {
      model_.Schema = fields_[1];
      return true;
    }
    if (kind == "PROJECT" && Count(2)) {
      model_.Project = fields_[1];
      return true;
    }
    if (kind == "SITE" && Count(4)) return Point(1, model_.SitePlacement) || Fail(number, "a bad point", error);
    if (kind == "MAP" && Count(4)) {
      // Parsed into a local first, so that the optional offset is set only by a whole, valid
      // point.
      math::Point p;
      if (!Point(1, p)) return Fail(number, "a bad point", error);
      model_.MapOffset = p;
      return true;
    }
    if (kind == "MAPAXIS" && Count(4)) {
      if (!ParseNumber(fields_[1], model_.MapXAxisAbscissa) || !ParseNumber(fields_[2], model_.MapXAxisOrdinate) ||
          !ParseNumber(fields_[3], model_.MapScale))
        return Fail(number, "a bad number", error);
      return true;
    }
    if (kind == "STOREY" && Count(4)) {
      IfcStorey s{fields_[1], fields_[2], 0.0};
      if (!ParseNumber(fields_[3], s.Elevation)) return Fail(number, "a bad number", error);
      if (model_.Storeys.size() >= limits_.MaxElements) return Fail(number, "too many storeys", error);
      model_.Storeys.push_back(std::move(s));
      return true;
    }
    if (kind == "E" && Count(8)) {
      if (model_.Elements.size() >= limits_.MaxElements) return Fail(number, "too many elements", error);
      IfcElement e;
      e.GlobalId = fields_[1];
      e.IfcClass = fields_[2];
      e.Name = fields_[3];
      e.PredefinedType = fields_[4];
      e.TypeClass = fields_[5];
      e.TypePredefined = fields_[6];
      e.Storey = fields_[7];
      model_.Elements.push_back(std::move(e));
      return true;
    }
    if (kind == "END" && Count(2)) {
      double n = 0;
      // Compared with the elements actually stored: after three E lines only a count of 3 passes.
      // This catches a stream that has lost elements although each remaining line is well formed.
      if (!ParseNumber(fields_[1], n) || n != static_cast<double>(model_.Elements.size()))
        return Fail(number, "the element count does not match", error);
      ended_ = true;
      return true;
    }
    if ((kind == "VOID" || kind == "COVER" || kind == "PORT") && Count(3)) {
      auto& list = kind == "VOID" ? model_.Voids : kind == "COVER" ? model_.Coverings : model_.Connections;
      // The bound applies to each of the three lists separately.
      if (list.size() >= limits_.MaxElements) return Fail(number, "too many relations", error);
      list.push_back({fields_[1], fields_[2]});
      return true;
    }
    if (kind == "NOTE" && Count(2)) {
      // Notes past the limit are dropped and the stream stays valid, unlike elements or vertices,
      // where exceeding the limit fails the decoding.
      if (model_.Notes.size() < limits_.MaxNotes) model_.Notes.push_back(fields_[1]);
      return true;
    }
    // The records below belong to the element before them.
    if (model_.Elements.empty()) return Fail(number, "an element record before any element", error);
    IfcElement& e = model_.Elements.back();
    if (kind == "V" && Count(4)) {
      // Two bounds apply, one to this element and one to the running total over the whole model,
      // so that many medium-sized elements are stopped as well.
      if (e.Vertices.size() >= limits_.MaxVerticesPerElement || vertices_ >= limits_.MaxVertices)
        return Fail(number, "too many vertices", error);
      math::Point p;
      if (!Point(1, p)) return Fail(number, "a bad point", error);
      e.Vertices.push_back(p);
      ++vertices_;
      return true;
    }
    if (kind == "F" && Count(7)) {
      if (!Point(1, e.AxisX) || !Point(4, e.AxisY)) return Fail(number, "a bad point", error);
      return true;
    }
    if (kind == "X" && Count(8)) {
      // Built apart and stored only once both vectors and the flag are valid, so an element never
      // holds half an extrusion.
      IfcExtrusion x;
      if (!Point(1, x.Direction) || !Point(4, x.ProfileX) || (fields_[7] != "0" && fields_[7] != "1"))
        return Fail(number, "a bad extrusion", error);
      x.Round = fields_[7] == "1";
      e.Extrusion = x;
      return true;
    }
    if (kind == "B" && Count(2)) {
      if (!ParseNumber(fields_[1], e.Volume) || e.Volume < 0) return Fail(number, "a bad volume", error);
      return true;
    }
    if (kind == "S" && Count(2)) {
      e.System = fields_[1];
      return true;
    }
    if (kind == "P" && Count(3)) {
      // The count is tested before the name is looked up, so with 64 properties stored even a
      // repeated name is refused. Below that, a repeated name replaces the earlier value.
      if (e.Properties.size() >= 64) return Fail(number, "too many properties", error);
      e.Properties[fields_[1]] = fields_[2];
      return true;
    }
    return Fail(number, "an unknown record", error);
  }

  bool Ended() const { return ended_; }
  bool FailedByReader() const { return failedByReader_; }

 private:
  bool Count(std::size_t n) const { return fields_.size() == n; }
  // Reads the fields `at` to `at + 2` without a range check; callers must have tested Count first.
  bool Point(std::size_t at, math::Point& p) const {
    return ParseNumber(fields_[at], p.X) && ParseNumber(fields_[at + 1], p.Y) && ParseNumber(fields_[at + 2], p.Z);
  }
  // Returns false in all cases, so that a branch can set the message and leave in one statement.
  static bool Fail(std::size_t number, const char* what, std::string& error) {
    error = "the IFC reader's answer is damaged (line " + std::to_string(number) + ": " + what + ")";
    return false;
  }

  const IfcStreamLimits& limits_;
  IfcModelData& model_;
  std::vector<std::string> fields_;
  std::size_t vertices_ = 0;
  bool header_ = false;
  bool ended_ = false;
  bool failedByReader_ = false;
};

}  // namespace

// The order of writing is part of the format: each element's records follow its E line, and END
// comes last because the decoder refuses ordinary records after it. No limits are applied here.
std::string EncodeIfcStream(const IfcModelData& model) {
  std::string out(kMagic);
  out += "\n";
  // Joins the fields with tabs and does no escaping itself, so callers must pass free text through
  // Escape.
  const auto line = [&](std::initializer_list<std::string> fields) {
    bool first = true;
    for (const std::string& f : fields) {
      if (!first) out += '\t';
      out += f;
      first = false;
    }
    out += '\n';
  };
  line({"SCHEMA", Escape(model.Schema)});
  line({"PROJECT", Escape(model.Project)});
  line({"SITE", PointText(model.SitePlacement)});
  if (model.MapOffset) line({"MAP", PointText(*model.MapOffset)});
  // An axis of (1, 0) with scale 1 neither turns nor scales, so the record is left out and the
  // decoder keeps the values IfcModelData starts with.
  if (model.MapXAxisAbscissa != 1.0 || model.MapXAxisOrdinate != 0.0 || model.MapScale != 1.0)
    line({"MAPAXIS", Number(model.MapXAxisAbscissa), Number(model.MapXAxisOrdinate), Number(model.MapScale)});
  for (const IfcStorey& s : model.Storeys) line({"STOREY", Escape(s.GlobalId), Escape(s.Name), Number(s.Elevation)});
  for (const IfcElement& e : model.Elements) {
    line({"E", Escape(e.GlobalId), Escape(e.IfcClass), Escape(e.Name), Escape(e.PredefinedType),
          Escape(e.TypeClass), Escape(e.TypePredefined), Escape(e.Storey)});
    // Each PointText adds three fields, so this line has 1 + 3 + 3 = 7, the count the decoder asks
    // for.
    line({"F", PointText(e.AxisX), PointText(e.AxisY)});
    if (e.Extrusion)
      line({"X", PointText(e.Extrusion->Direction), PointText(e.Extrusion->ProfileX), e.Extrusion->Round ? "1" : "0"});
    if (!e.System.empty()) line({"S", Escape(e.System)});
    // Only a positive volume is written; for others the decoded element keeps its initial value.
    if (e.Volume > 0) line({"B", Number(e.Volume)});
    for (const auto& [name, value] : e.Properties) line({"P", Escape(name), Escape(value)});
    for (const math::Point& p : e.Vertices) line({"V", PointText(p)});
  }
  for (const IfcPair& p : model.Voids) line({"VOID", Escape(p.First), Escape(p.Second)});
  for (const IfcPair& p : model.Coverings) line({"COVER", Escape(p.First), Escape(p.Second)});
  for (const IfcPair& p : model.Connections) line({"PORT", Escape(p.First), Escape(p.Second)});
  for (const std::string& n : model.Notes) line({"NOTE", Escape(n)});
  line({"END", std::to_string(model.Elements.size())});
  return out;
}

std::string EncodeIfcStreamError(std::string_view message) {
  // The message is cut to 1000 bytes before escaping, which can make it up to three times as long.
  // No END follows, as the ERROR record itself stops the decoding.
  return std::string(kMagic) + "\nERROR\t" + Escape(message.substr(0, 1000)) + "\n";
}

bool DecodeIfcStream(std::string_view text, const IfcStreamLimits& limits, IfcModelData& model,
                     std::string& error) {
  // Clears whatever the caller's model held, even when decoding fails afterwards. END's count and
  // the vertex total rely on starting from an empty model.
  model = IfcModelData();
  if (text.size() > limits.MaxBytes) {
    error = "the IFC reader's answer is too large";
    return false;
  }
  Decoder decoder(limits, model);
  std::size_t start = 0, number = 0;
  while (start < text.size()) {
    const std::size_t end = text.find('\n', start);
    // Each line, the last included, must end with a newline. A missing one means the text broke
    // off inside a line, whose last field could still look valid: 1250 cut down to 12, say.
    if (end == std::string_view::npos) {
      error = "the IFC reader's answer is cut short";
      return false;
    }
    ++number;
    if (!decoder.Line(number, text.substr(start, end - start), error)) return false;
    start = end + 1;
  }
  // Catches a stream that stops neatly between two lines, and an empty one, where the loop never
  // runs.
  if (!decoder.Ended()) {
    error = "the IFC reader's answer is cut short";
    return false;
  }
  return true;
}

}  // namespace plinth::ifc
