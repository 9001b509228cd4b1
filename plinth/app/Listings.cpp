// The commands that show a drawing: counts, entities, layers, markers, stored keys,
// properties, parameters and validation. Each prints readable lines with every stored text
// escaped, or one JSON document with --json.

#include <charconv>
#include <cstring>
#include <map>
#include <type_traits>
#include <unordered_map>
#include <nlohmann/json.hpp>

#include "plinth/app/TextEscape.h"
#include "plinth/app/internal/CliSupport.h"
#include "plinth/app/internal/ColourText.h"
#include "plinth/app/internal/Handlers.h"
#include "plinth/app/internal/JsonOutput.h"
#include "plinth/host/drawing/LayerTable.h"
#include "plinth/host/math/StringConvert.h"
#include "plinth/host/tools/DictionaryIO.h"
#include "plinth/markers/Marker.h"
#include "plinth/markers/MarkerManagement.h"

namespace plinth::app {

namespace {

using databases::DbEntity;
using Json = nlohmann::ordered_json;

// The count comes first and only exactly 1 takes the singular, so zero reads as a plural: "0
// layers", "1 layer", "2 layers".
std::string Plural(std::size_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

// The entity's name for a listing: its "Name" parameter, else its "Title"; nullopt for none.
std::optional<std::string> DisplayName(DbEntity& e) {
  // The order of the two names is the preference. A parameter that exists but holds no value
  // counts as absent and lets "Title" have its turn, while an empty string is a value and ends the
  // search.
  for (const char* name : {"Name", "Title"}) {
    std::optional<std::string> value;
    if (e.GetParameter(name, value) && value) return value;
  }
  // List turns this nullopt into a JSON null, or leaves the name off the printed line.
  return std::nullopt;
}

// The switch has no default, so a compiler that warns about unhandled enumerators can point here
// when a state is added. NotDecided, and a value outside the enumeration, fall through to "-".
const char* StateName(DbEntity::PropertyState state) {
  switch (state) {
    case DbEntity::PropertyState::Editable: return "editable";
    case DbEntity::PropertyState::ReadOnly: return "read-only";
    case DbEntity::PropertyState::NotDecided: break;
  }
  return "-";
}

// The panel row's shape list ("Pin,Cloud,") without its closing comma.
std::string ShapeList(std::string shapes) {
  while (!shapes.empty() && shapes.back() == ',') shapes.pop_back();
  // The loop removes a run of closing commas, not just one: "Pin,Cloud,," gives "Pin,Cloud", and a
  // list of commas alone gives an empty string.
  return shapes;
}

// The ordered JSON type keeps insertion order, so callers that add their own members to this
// object get "id" and "typeKey" first in the output.
Json EntityHead(const DbEntity& e) { return Json{{"id", e.ID()}, {"typeKey", e.EntityType()}}; }

}  // namespace

// Zero is refused along with text that is not a number, so callers can rely on a nonzero ID. The
// refused text is quoted in the message.
std::uint32_t ParseID(const std::string& text) {
  auto id = math::StringConvert::ToUInt32(text);
  if (!id || *id == 0) throw Failure("not an entity ID: " + QuoteText(text));
  return *id;
}

// A missing entity ends the command with a Failure instead of a null pointer, which is why the
// callers use the reference untested. The message prints the parsed number, not the text as typed.
DbEntity& FindEntityOf(Session& s, const std::string& idText) {
  const std::uint32_t id = ParseID(idText);
  DbEntity* e = s.db.FindEntity(id);
  if (!e) throw Failure("no entity with ID " + std::to_string(id));
  return *e;
}

// The common opening of lines and error messages about one entity, "#12 " and then the type key.
// The type key is already escaped here, so callers must not escape the result again.
std::string Describe(const DbEntity& e) {
  return "#" + std::to_string(e.ID()) + " " + EscapeText(e.EntityType());
}

// Counts entities by type key. The std::map sorts by key, so the listing order does not depend on
// the order in which entities are visited.
void Info(Session& s, const Invocation& inv, std::ostream& out) {
  std::map<std::string, std::size_t> counts;
  std::size_t total = 0;
  // When the session carries row counts they are taken as they are, no entity is visited, and the
  // total is their sum. Otherwise both figures come from the database's entities.
  if (s.fileRowCounts) {
    counts = *s.fileRowCounts;
    for (const auto& [type, n] : counts) total += n;
  } else {
    for (const DbEntity* e : s.db.Entities()) ++counts[e->EntityType()];
    total = s.db.Count();
  }
  if (inv.Has("--json")) {
    Json types = Json::array();
    // Each inner list consists of pairs that begin with a string, which the JSON library turns
    // into an object rather than a nested array.
    for (const auto& [type, n] : counts) types.push_back({{"typeKey", type}, {"count", n}});
    PrintJson(out, {{"file", s.path}, {"entities", total}, {"types", types}});
    return;
  }
  out << EscapeText(s.path) << ": " << Plural(total, "entity", "entities") << "\n";
  for (const auto& [type, n] : counts) out << "  " << n << "  " << EscapeText(type) << "\n";
}

void List(Session& s, const Invocation& inv, std::ostream& out) {
  // The optional argument is a type key that must match in full. An empty string stands for no
  // filter, so an empty argument lists everything too.
  const std::string only = inv.args.empty() ? "" : inv.args[0];
  const bool json = inv.Has("--json");
  Json list = Json::array();
  // The text form prints while it walks. The JSON form only collects here and prints after the
  // loop, since its output must be one document.
  for (DbEntity* e : s.db.Entities()) {
    if (!only.empty() && e->EntityType() != only) continue;
    const std::optional<std::string> name = DisplayName(*e);
    if (json) {
      Json item = EntityHead(*e);
      // An entity without a name gets an explicit null, so each item has the same members and a
      // reader can tell a missing name from an empty one.
      item["name"] = name ? Json(*name) : Json();
      list.push_back(std::move(item));
      continue;
    }
    out << "#" << e->ID() << "  " << EscapeText(e->EntityType());
    if (name) out << "  " << QuoteText(*name);
    out << "\n";
  }
  if (json) PrintJson(out, {{"entities", list}});
}

namespace {

// Output built in one buffer and written to the stream a large piece at a time: a drawing
// may hold a million layers, and a stream call per field would cost more than the open.
class OutputBuffer {
 public:
  // The string is filled to its full size at once, so its size() is the room available and not the
  // amount written; used_ tracks that. Nothing flushes on destruction, so the owner must call
  // Flush before the object goes away.
  explicit OutputBuffer(std::ostream& out) : out_(out), buffer_(kSize, '\0') {}
  // A copy would carry the same pending bytes to the same stream and write them twice.
  OutputBuffer(const OutputBuffer&) = delete;
  OutputBuffer& operator=(const OutputBuffer&) = delete;

  // Inlined, so that a fixed text is copied without a call.
  [[gnu::always_inline]] void Put(std::string_view text) {
    // The text must not point into buffer_ itself, because Room may flush and resize the buffer
    // before the copy takes place.
    std::memcpy(Room(text.size()), text.data(), text.size());
    used_ += text.size();
  }
  [[gnu::always_inline]] void Put(char c) {
    *Room(1) = c;
    ++used_;
  }
  // Decimal digits of an integer.
  template <class T>
    requires std::is_integral_v<T>
  void Number(T value) {
    // Room is asked for the longest possible number first, as the digit count is not known until
    // to_chars has run.
    char* const at = Room(kDigits);
    // to_chars returns the position after the last digit, so the distance from the buffer's start
    // is the new fill. With used_ at 10, the value 255 fills bytes 10 to 12 and used_ becomes 13.
    used_ = static_cast<std::size_t>(std::to_chars(at, at + kDigits, value).ptr - buffer_.data());
  }
  // EscapeText and QuoteText of the text.
  void Escaped(std::string_view text) {
    // One scratch string serves all escaped fields. It is cleared and not replaced, so its storage
    // can be reused from field to field.
    scratch_.clear();
    AppendEscaped(scratch_, text);
    Put(scratch_);
  }
  void Quoted(std::string_view text) {
    scratch_.clear();
    AppendQuoted(scratch_, text);
    Put(scratch_);
  }
  // Writes what the buffer holds.
  void Flush() {
    out_.write(buffer_.data(), static_cast<std::streamsize>(used_));
    // Without this reset the next flush would write the same bytes again.
    used_ = 0;
  }

 private:
  static constexpr std::size_t kSize = std::size_t{1} << 16;
  // The longest 64-bit integer takes 20 characters, sign included, so to_chars cannot run out of
  // space.
  static constexpr std::size_t kDigits = 24;
  // Returns a place with at least n writable bytes but does not advance used_; the caller does so
  // after writing. The subtraction cannot wrap, because used_ never passes the buffer's size.
  [[gnu::always_inline]] char* Room(std::size_t n) {
    if (buffer_.size() - used_ < n) MakeRoom(n);
    return buffer_.data() + used_;
  }
  void MakeRoom(std::size_t n) {
    // Flushing comes first: it empties the buffer, which is often enough by itself. Only a single
    // text longer than the whole buffer, 65536 bytes at the start, makes it grow, and it then
    // keeps the larger size.
    Flush();
    if (buffer_.size() < n) buffer_.resize(n);
  }

  std::ostream& out_;
  std::string buffer_;  // the first used_ bytes are output not yet written
  std::size_t used_ = 0;
  std::string scratch_;
};

// One line of the layer listing. `colour` answers ColourOfNumber.
template <class ColourFn>
void PutLayerLine(OutputBuffer& text, const Session& s, const drawing::Layer& l, ColourFn&& colour) {
  using namespace std::string_view_literals;
  text.Put("  #"sv);
  text.Number(l.ID);
  text.Put(' ');
  text.Quoted(l.Name);
  text.Put("  category "sv);
  // A category without a known name prints as "?" here, where LayerJson writes null.
  text.Put(drawing::NameOf(l.Category).value_or("?"));
  text.Put("  pen "sv);
  text.Number(l.PenColor);
  text.Put('/');
  text.Number(l.PenWidth);
  text.Put('/');
  text.Number(l.PenPattern);
  text.Put(" ("sv);
  text.Put(colour(l.PenColor));
  text.Put(")  cg "sv);
  // Zero means that no colour is set and prints "none". LayerJson passes the number on unchanged,
  // zero included.
  text.Put(l.CGColor ? RgbText(l.CGColor) : std::string("none"));
  // From here on a field at its neutral value is left out: a zero ID, an empty file name, a flag
  // that is off, full opacity. A script that needs each field in each record should read the JSON
  // form.
  if (l.PurposeID != 0) {
    text.Put("  purpose #"sv);
    text.Number(l.PurposeID);
  }
  if (l.PartsSubSetID != 0) {
    text.Put("  subset #"sv);
    text.Number(l.PartsSubSetID);
  }
  text.Put(l.EnabledSinglePen ? "  single pen on "sv : "  single pen off "sv);
  text.Number(l.SinglePenWidth);
  text.Put('/');
  text.Number(l.SinglePenPattern);
  text.Put("  groups {"sv);
  bool first = true;
  for (const auto& [key, value] : l.GroupNames) {
    if (!first) text.Put(", "sv);
    first = false;
    text.Escaped(key);
    text.Put('=');
    text.Escaped(value);
  }
  text.Put('}');
  if (!l.Filename.empty()) {
    text.Put("  file "sv);
    text.Quoted(l.Filename);
  }
  if (l.SearchPoint) text.Put("  search-points"sv);
  if (l.HideOfCreateLayout) text.Put("  hidden-in-new-layouts"sv);
  if (l.UseNotSearchColor) {
    text.Put("  not-search-colour "sv);
    text.Number(l.NotSearchColor);
    text.Put(" ("sv);
    text.Put(colour(l.NotSearchColor));
    text.Put(')');
  }
  // The mask tells whether a layer is displayed, so the negation marks the exception; a displayed
  // layer gets no word. Mask and opacity are kept in the database by layer ID, not in the layer
  // record.
  if (!s.db.LayerMask().Display(l.ID)) text.Put("  hidden"sv);
  if (s.db.LayerMask().Locked(l.ID)) text.Put("  locked"sv);
  const unsigned opacity = s.db.LayerOpacities().Get(l.ID);
  if (opacity != 100) {
    text.Put("  opacity "sv);
    text.Number(opacity);
    text.Put('%');
  }
  text.Put('\n');
}

// Unlike the text line, each record carries the same members whatever their values. Only the
// category without a name and the not-search colour that is not in use become null.
Json LayerJson(const Session& s, const drawing::Layer& l) {
  Json groups = Json::object();
  for (const auto& [key, value] : l.GroupNames) groups[key] = value;
  const std::optional<std::string_view> category = drawing::NameOf(l.Category);
  return {{"id", l.ID},
          {"name", l.Name},
          {"category", category ? Json(std::string(*category)) : Json()},
          {"penColor", l.PenColor},
          {"penWidth", l.PenWidth},
          {"penPattern", l.PenPattern},
          {"cgColor", l.CGColor},
          {"purposeID", l.PurposeID},
          {"partsSubSetID", l.PartsSubSetID},
          {"singlePen", {{"enabled", l.EnabledSinglePen}, {"width", l.SinglePenWidth},
                         {"pattern", l.SinglePenPattern}}},
          {"groups", groups},
          {"filename", l.Filename},
          {"searchPoint", l.SearchPoint},
          {"hideOfCreateLayout", l.HideOfCreateLayout},
          {"notSearchColor", l.UseNotSearchColor ? Json(l.NotSearchColor) : Json()},
          {"displayed", s.db.LayerMask().Display(l.ID)},
          {"locked", s.db.LayerMask().Locked(l.ID)},
          {"opacity", s.db.LayerOpacities().Get(l.ID)}};
}

}  // namespace

// The layer table as the database's layer records hold it.
void Layers(Session& s, const Invocation& inv, std::ostream& out) {
  const drawing::LayerTable& table = s.db.Layers();
  // Both lists hold pointers to records and do not own them, so the table must not change while
  // the listing runs.
  const std::vector<const drawing::Layer*> layers = table.LayerCollection();
  const std::vector<const drawing::LayerFolder*> folders = table.FolderCollection();
  if (inv.Has("--json")) {
    Json layerList = Json::array(), folderList = Json::array();
    for (const drawing::Layer* l : layers) layerList.push_back(LayerJson(s, *l));
    for (const drawing::LayerFolder* f : folders) folderList.push_back({{"id", f->ID}, {"name", f->Name}});
    PrintJson(out, {{"layers", layerList}, {"folders", folderList}});
    return;
  }
  out << Plural(layers.size(), "layer", "layers") << "\n";
  // Many layers share a few pen colours, so each number's text is made once and then looked up.
  std::unordered_map<int, std::string> colours;
  const auto colour = [&colours](int number) -> const std::string& {
    auto it = colours.find(number);
    // Returning a reference to the stored string is sound because an unordered_map does not move
    // its elements when it rehashes; a later insertion leaves earlier references valid.
    if (it == colours.end()) it = colours.emplace(number, ColourOfNumber(number)).first;
    return it->second;
  };
  OutputBuffer text(out);
  for (const drawing::Layer* l : layers) PutLayerLine(text, s, *l, colour);
  // The layer lines must reach the stream before the folder count, which is written to it
  // directly. Without the flush here the folders would come first and the buffered layers would be
  // lost.
  text.Flush();
  out << Plural(folders.size(), "folder", "folders") << "\n";
  for (const drawing::LayerFolder* f : folders) out << "  #" << f->ID << " " << QuoteText(f->Name) << "\n";
}

namespace {

// Shows the marker panel afresh, as the host does when it opens it: the markers of the
// organisation, in its order. Built anew for every listing, so that a script's listings
// follow deletes, undo and redo.
plinth::drawing::MarkerPanel& ShownMarkerPanel(Session& s) {
  // Closing first makes the following open start afresh, so no rows from an earlier listing
  // remain.
  s.db.CloseMarkerPanel();
  plinth::drawing::MarkerPanel& panel = s.db.OpenMarkerPanel();
  // The first organisation found supplies the rows. Without one no marker is added here, and
  // Markers then reports those without a row as unlisted.
  const auto managements = s.db.FindEntities<entities::drawing::MarkerManagement>();
  if (!managements.empty())
    for (entities::drawing::Marker* m : managements.front()->GetAllMarkerEntitiesOrderByPanel())
      m->AddMarkerPanelList(false);
  return panel;
}

}  // namespace

// The marker panel's rows in panel order: number, marker, organisation, texts, shapes,
// condition and comments; then the markers the organisation does not list.
void Markers(Session& s, const Invocation& inv, std::ostream& out) {
  using Comment = tools::MarkerComment;
  const plinth::drawing::MarkerPanel& panel = ShownMarkerPanel(s);
  std::vector<std::uint32_t> unlisted;
  // A row is looked up by external ID and entity ID together, as an ID alone need not be unique
  // across external drawings.
  for (const auto* m : s.db.FindEntities<entities::drawing::Marker>())
    if (!panel.FindRow({m->ExternalID(), m->ID()})) unlisted.push_back(m->ID());

  if (inv.Has("--json")) {
    Json rows = Json::array();
    for (const auto& row : panel.Rows()) {
      const auto& item = row.Item;
      // The cast gives null both when this drawing has no entity with the row's ID and when that
      // entity is not a marker. Classification and tab are then null, while the remaining fields
      // come from the row itself.
      const auto* marker = dynamic_cast<const entities::drawing::Marker*>(s.db.FindEntity(item.ID));
      Json comments = Json::array();
      for (std::size_t i = 0; i < item.Comments.Count(); ++i) {
        const Comment& c = item.Comments[i];
        comments.push_back({{"dateTime", math::StringConvert::ToString(c.DateTime)},
                            {"author", c.Author},
                            {"condition", Comment::ConditionName(c.Condition)},
                            {"text", c.CommentText}});
      }
      rows.push_back({{"markerNo", row.MarkerNo},
                      {"id", item.ID},
                      {"classification", marker ? Json(marker->Classification()) : Json()},
                      {"tab", marker ? Json(marker->Tab()) : Json()},
                      {"title", item.Title},
                      {"type", item.Type},
                      {"condition", Comment::ConditionName(item.Condition)},
                      {"shapes", ShapeList(item.ShapeType)},
                      {"layoutID", item.LayoutID},
                      {"content", item.ContentText},
                      {"comments", comments}});
    }
    PrintJson(out, {{"markers", rows}, {"notInOrganisation", unlisted}});
    return;
  }
  out << Plural(panel.Rows().size(), "marker", "markers") << " in the panel\n";
  for (const auto& row : panel.Rows()) {
    const auto& item = row.Item;
    const auto* marker = dynamic_cast<const entities::drawing::Marker*>(s.db.FindEntity(item.ID));
    out << "  No." << row.MarkerNo << "  #" << item.ID;
    if (marker) out << "  " << EscapeText(marker->Classification()) << " / " << EscapeText(marker->Tab());
    out << "  " << QuoteText(item.Title) << "\n";
    out << "      type " << EscapeText(item.Type) << "  condition " << Comment::ConditionName(item.Condition)
        << "  shapes " << EscapeText(ShapeList(item.ShapeType)) << "  layout " << item.LayoutID << "\n";
    if (!item.ContentText.empty()) out << "      content: " << EscapeText(item.ContentText) << "\n";
    for (std::size_t i = 0; i < item.Comments.Count(); ++i) {
      const Comment& c = item.Comments[i];
      // Comments are numbered from 1 for the reader, while the index starts at 0.
      out << "      comment " << i + 1 << "  " << math::StringConvert::ToString(c.DateTime) << "  "
          << EscapeText(c.Author) << "  " << Comment::ConditionName(c.Condition) << "  "
          << QuoteText(c.CommentText) << "\n";
    }
  }
  if (!unlisted.empty()) {
    out << "not in the organisation:";
    for (std::uint32_t id : unlisted) out << " #" << id;
    out << "\n";
  }
}

namespace {

// The entity's stored dictionary, as a save writes it (with the keys this version kept
// without reading them).
tools::Dictionary StoredDictionary(DbEntity& e) {
  // The writer fills d through a reference, so d is declared first and outlives it.
  tools::Dictionary d;
  tools::DictionaryWriter w(d);
  e.WriteStored(w);
  return d;
}

// A stored value: strings as they are, other values in their text form.
std::string StoredText(const tools::Dictionary& d, std::size_t i) {
  // A string is read back raw through its key, which leaves the escaping to the caller: QuoteText
  // in DumpEntity, the JSON library in DumpJson. Escaping here as well would do it twice.
  const auto entry = d.At(i);
  if (entry.Type != tools::ValueType::String) return d.ValueText(i);
  std::string text;
  tools::DictionaryReader(d).ReadString(entry.Key, text);
  return text;
}

// The keys stay an array of objects in stored order, and each value is text whatever its type; the
// "type" member tells how to read it.
Json DumpJson(DbEntity& e) {
  const tools::Dictionary d = StoredDictionary(e);
  Json keys = Json::array();
  for (std::size_t i = 0; i < d.Count(); ++i) {
    const auto entry = d.At(i);
    keys.push_back({{"key", std::string(entry.Key)},
                    {"type", std::string(tools::ValueTypeName(entry.Type))},
                    {"value", StoredText(d, i)}});
  }
  Json j = EntityHead(e);
  j["keys"] = std::move(keys);
  return j;
}

void DumpEntity(DbEntity& e, std::ostream& out) {
  const tools::Dictionary d = StoredDictionary(e);
  out << Describe(e) << " (" << Plural(d.Count(), "key", "keys") << ")\n";
  for (std::size_t i = 0; i < d.Count(); ++i) {
    const auto entry = d.At(i);
    const std::string value = StoredText(d, i);
    // Only strings are quoted, so the string "5" and the number 5 look different even apart from
    // the type column.
    out << "  " << EscapeText(entry.Key) << "  " << tools::ValueTypeName(entry.Type) << "  "
        << (entry.Type == tools::ValueType::String ? QuoteText(value) : value) << "\n";
  }
}

}  // namespace

void Dump(Session& s, const Invocation& inv, std::ostream& out) {
  std::vector<DbEntity*> entities;
  // An unknown --id throws before any output. With a single entity the JSON is still a list under
  // "entities", so readers need only one form.
  if (inv.Has("--id"))
    entities.push_back(&FindEntityOf(s, inv.Value("--id")));
  else
    entities = s.db.Entities();
  if (inv.Has("--json")) {
    Json list = Json::array();
    for (DbEntity* e : entities) list.push_back(DumpJson(*e));
    PrintJson(out, {{"entities", list}});
    return;
  }
  for (DbEntity* e : entities) DumpEntity(*e, out);
}

void Props(Session& s, const Invocation& inv, std::ostream& out) {
  // args[0] is read without a test, so the command must not run without its argument.
  DbEntity& e = FindEntityOf(s, inv.args[0]);
  const std::vector<std::string> ids = e.GetPropertyIDs({});
  Json list = Json::array();
  const bool json = inv.Has("--json");
  if (!json) {
    out << Describe(e) << "\n";
    if (ids.empty()) out << "  (no properties; params lists the parameters)\n";
  }
  for (const std::string& id : ids) {
    // The parameter name is what follows the last dot: "A.B.Width" gives "Width". With no dot
    // rfind returns npos, adding 1 wraps to 0, and the whole ID is used.
    const std::string name = id.substr(id.rfind('.') + 1);
    std::optional<std::string> value;
    // Two kinds of missing are kept apart: an unknown parameter gives null or "(no value)", a
    // known one without a value gives an empty string.
    const bool known = e.GetParameter(name, value);
    const char* state = StateName(e.GetPropertyState(id));
    if (json) {
      list.push_back({{"propertyID", id},
                      {"parameter", name},
                      {"state", state},
                      {"value", known ? Json(value.value_or("")) : Json()}});
      continue;
    }
    out << "  " << EscapeText(id) << "  " << state << "  "
        << (known ? QuoteText(value.value_or("")) : "(no value)") << "\n";
  }
  if (json) {
    Json j = EntityHead(e);
    j["properties"] = std::move(list);
    PrintJson(out, j);
  }
}

void Params(Session& s, const Invocation& inv, std::ostream& out) {
  DbEntity& e = FindEntityOf(s, inv.args[0]);
  const std::vector<DbEntity::ParameterInfo> infos = e.ListParameters();
  const bool json = inv.Has("--json");
  Json list = Json::array();
  if (!json) {
    out << Describe(e) << ": " << Plural(infos.size(), "parameter", "parameters") << "\n";
  }
  for (const DbEntity::ParameterInfo& info : infos) {
    std::optional<std::string> value;
    // The result is not tested, since the names come from the entity's own list. Where no value
    // comes back, an empty string is shown.
    e.GetParameter(info.Name, value);
    if (json) {
      list.push_back({{"name", info.Name}, {"value", value.value_or("")}, {"settable", info.Settable}});
      continue;
    }
    out << "  " << EscapeText(info.Name) << " = " << QuoteText(value.value_or(""))
        << (info.Settable ? "" : "  (read-only)") << "\n";
  }
  if (json) {
    Json j = EntityHead(e);
    j["parameters"] = std::move(list);
    PrintJson(out, j);
  }
}

void Get(Session& s, const Invocation& inv, std::ostream& out) {
  DbEntity& e = FindEntityOf(s, inv.args[0]);
  std::optional<std::string> value;
  // An unknown name is an error, but a known parameter without a value prints an empty line, so a
  // script can tell the two apart by the outcome.
  if (!e.GetParameter(inv.args[1], value))
    throw Failure(Describe(e) + " has no parameter " + QuoteText(inv.args[1]) + " (params lists them)");
  out << EscapeText(value.value_or("")) << "\n";
}

void Check(Session& s, const Invocation& inv, std::ostream& out) {
  const bool json = inv.Has("--json");
  const std::vector<BrokenReference> broken = BrokenReferences(s.db);
  // Walks the broken references in step with the entities, which works only while both ascend by
  // ID. With holders 3, 3, 7 and entities 3, 5, 7, entity 3 takes two entries, 5 none and 7 one.
  auto next = broken.begin();
  std::size_t invalid = 0;
  Json messages = Json::array();
  // Takes the message twice: raw for JSON, which does its own escaping, and ready to print for the
  // text line.
  const auto report = [&](const DbEntity& e, const std::string& message, const std::string& line) {
    if (json)
      messages.push_back(Json{{"id", e.ID()}, {"typeKey", e.EntityType()}, {"message", message}});
    else
      out << Describe(e) << ": " << line << "\n";
  };
  for (DbEntity* e : s.db.Entities()) {
    std::vector<std::string> errs;
    const bool valid = e->CheckParameters(&errs);
    // An entity that fails without giving a reason still gets one message, so each one counted as
    // invalid also shows up in the output.
    if (!valid && errs.empty()) report(*e, "invalid", "invalid");
    if (!valid)
      for (const std::string& m : errs) report(*e, m, EscapeText(m));
    // References to entities the drawing does not hold (the list is in holder order).
    while (next != broken.end() && next->Holder < e->ID()) ++next;
    bool dangling = false;
    for (; next != broken.end() && next->Holder == e->ID(); ++next) {
      const std::string message =
          next->What + " refers to #" + std::to_string(next->Target) + ", which is not in the drawing";
      report(*e, message, message);
      dangling = true;
    }
    // Counts entities, not messages: one with three errors and a dangling reference adds 1.
    if (!valid || dangling) ++invalid;
  }
  if (json)
    PrintJson(out, Json{{"checked", s.db.Count()}, {"invalid", invalid}, {"messages", messages}});
  else
    out << s.db.Count() << " checked, " << invalid << " invalid\n";
  // Thrown after the output is complete, so the caller gets the full report as well as a failed
  // command.
  if (invalid) throw Failure(Plural(invalid, "invalid entity", "invalid entities"));
}

}  // namespace plinth::app
