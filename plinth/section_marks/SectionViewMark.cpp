/*
 * Holds the data side of a section view mark: how its fields are copied, stored, checked and
 * offered as named parameters, and how its texts and line ends are derived. An edit by parameter
 * runs through Parameters() to a setter and on to ChangeField, while Copy and Read fill the fields
 * directly, so CheckParameters looks for sizes the setters would have refused. Four tables keep
 * shifts by viewport ID and are handled together whenever a viewport is renumbered, copied or
 * removed. The texts are worked out at each call, from the typed text or, when that is empty, from
 * the target viewport's name.
 */
#include "plinth/section_marks/SectionViewMark.h"

#include <cmath>
#include <set>
#include <utility>

#include "plinth/frame/Change.h"
#include "plinth/frame/LanguageText.h"
#include "plinth/host/databases/Database.h"
#include "plinth/host/math/Calc.h"
#include "plinth/host/math/StringConvert.h"
#include "plinth/host/tools/DictionaryIO.h"
#include "plinth/host/tools/IndexedList.h"

namespace plinth::entities::drawing {

namespace {

using Self = SectionViewMark;
using State = PropertyState;

// Key prefixes of the four offset tables. Read and Write share them, so changing one makes the
// tables already stored under the old prefix unreadable.
constexpr std::string_view kMarkOffsetsL = "MarkOffsetsL.";
constexpr std::string_view kMarkOffsetsR = "MarkOffsetsR.";
constexpr std::string_view kTextOffsetsL = "TextOffsetsL.";
constexpr std::string_view kTextOffsetsR = "TextOffsetsR.";
// The ID under which the property table lists StringLineAutoParameter, category and name joined by
// a dot; it has to follow both if either changes.
constexpr std::string_view kStringLineAuto = "Text.StringLineAuto";

// Stores the entry count and then each entry under its own numbered prefix. The map iterates in
// ascending viewport ID, so equal tables are written in the same order. ReadTable must use the
// same element names.
void WriteTable(tools::DictionaryWriter& writer, std::string_view prefix,
                const Self::OffsetTable& table) {
  tools::WriteCount(writer, prefix, table.size());
  std::size_t i = 0;
  for (const auto& [viewportID, offset] : table) {
    const std::string e = tools::ElementPrefix(prefix, i++);
    writer.WriteUInt32(e + "ViewportID", viewportID);
    writer.WriteDouble(e + "Offset.X", offset.X);
    writer.WriteDouble(e + "Offset.Y", offset.Y);
  }
}

// Adds the stored entries to the table; an entry without a viewport ID has nothing to be
// kept under and is skipped.
void ReadTable(tools::DictionaryReader& reader, std::string_view prefix, Self::OffsetTable& table) {
  const std::size_t count = tools::ReadCount(reader, prefix);
  for (std::size_t i = 0; i < count; ++i) {
    const std::string e = tools::ElementPrefix(prefix, i);
    // Declared inside the loop so that an entry with a missing value cannot take over the one read
    // for the entry before it.
    std::uint32_t viewportID = 0;
    math::Point2D offset;
    const bool hasID = reader.ReadUInt32(e + "ViewportID", viewportID);
    reader.ReadDouble(e + "Offset.X", offset.X);
    reader.ReadDouble(e + "Offset.Y", offset.Y);
    // If two stored entries carry the same viewport ID, the later one wins.
    if (hasID) table[viewportID] = offset;
  }
}

// Each entry moves to the new ID of its viewport when that was renumbered to another
// viewport (not to 0).
Self::OffsetTable Renumbered(const Self::OffsetTable& table, const tools::UInt32Dictionary& map) {
  // Filling a new table keeps swapped IDs apart: with 5 to 7 and 7 to 5 in the map, renaming in
  // place would overwrite one offset before it was moved. If two entries end up under one ID, the
  // one with the higher old ID stays, because the loop runs in ascending order.
  Self::OffsetTable rebuilt;
  for (const auto& [viewportID, offset] : table) {
    std::uint32_t newID = 0;
    const bool mapped = map.TryGetValue(viewportID, newID) && newID != 0;
    rebuilt[mapped ? newID : viewportID] = offset;
  }
  return rebuilt;
}

// Without an entry for the source nothing happens, and an entry the copy already has stays.
// Inserting into a std::map leaves `it` valid, so the offset can be read while the new entry is
// made.
void CopyEntry(Self::OffsetTable& table, std::uint32_t sourceID, std::uint32_t copyID) {
  const auto it = table.find(sourceID);
  if (it != table.end()) table[copyID] = it->second;
}

// The UTF-8 forms of the Unicode white-space characters: the ASCII ones (tab to carriage
// return, space), next line, no-break space, ogham space mark, the spaces U+2000 to U+200A,
// line and paragraph separators, narrow no-break space, medium mathematical space and the
// ideographic space.
constexpr std::string_view kWhiteSpace[] = {
    "\t",           "\n",           "\v",           "\f",           "\r",
    " ",            "\xC2\x85",     "\xC2\xA0",     "\xE1\x9A\x80", "\xE2\x80\x80",
    "\xE2\x80\x81", "\xE2\x80\x82", "\xE2\x80\x83", "\xE2\x80\x84", "\xE2\x80\x85",
    "\xE2\x80\x86", "\xE2\x80\x87", "\xE2\x80\x88", "\xE2\x80\x89", "\xE2\x80\x8A",
    "\xE2\x80\xA8", "\xE2\x80\xA9", "\xE2\x80\xAF", "\xE2\x81\x9F", "\xE3\x80\x80",
};

// The length of the white-space character that `s` starts (or, with `atEnd`, ends) with; 0
// for none. A UTF-8 character never ends inside another, so matching its bytes is enough.
std::size_t WhiteSpaceLength(std::string_view s, bool atEnd) {
  // No entry of the list is the beginning or the end of another, so the first match is the only
  // one and the order of the list does not matter.
  for (std::string_view w : kWhiteSpace)
    if (atEnd ? s.ends_with(w) : s.starts_with(w)) return w.size();
  return 0;
}

// Each loop removes one character per round and ends when the length found is 0. A text of nothing
// but white space is used up by the first loop and gives "".
std::string Trimmed(std::string_view s) {
  while (const std::size_t n = WhiteSpaceLength(s, false)) s.remove_prefix(n);
  while (const std::size_t n = WhiteSpaceLength(s, true)) s.remove_suffix(n);
  return std::string(s);
}

// A size parameter: a text that converts to a value the setter would ignore is refused.
Parameter<Self> SizeParam(std::string name, std::string category, double (Self::*getter)() const,
                          void (Self::*setter)(double)) {
  // Takes name, category and getter from the ordinary parameter and replaces only Set. The setters
  // return nothing and drop a bad size silently, so the test has to be made here for the caller to
  // learn of the refusal.
  Parameter<Self> p = MakeParameter<double, Self>(std::move(name), std::move(category), getter, setter);
  p.Set = [setter](Self& m, const std::string& text) {
    const std::optional<double> v = math::StringConvert::ToDouble(text);
    // Text that is no number and a number outside the sheet range, such as 2000000, are both
    // refused before the setter is called.
    if (!v || !Self::IsSheetSize(*v)) return false;
    (m.*setter)(*v);
    return true;
  };
  return p;
}

// The last space-separated word of a viewport name (the whole name without a space).
std::string_view LastWord(std::string_view name) {
  // "Section A-A" gives "A-A", while a name that ends in a space gives an empty word. The result
  // points into `name` and is valid only as long as that text is.
  const std::size_t space = name.rfind(' ');
  return space == std::string_view::npos ? name : name.substr(space + 1);
}

// For properties whose getter and setter pass by value, such as numbers, flags and enums. The V
// named at the call, together with the member signatures, selects between this overload and the
// next.
template <class V>
Parameter<Self> Param(std::string name, std::string category, V (Self::*getter)() const,
                      void (Self::*setter)(V)) {
  return MakeParameter<V, Self>(std::move(name), std::move(category), getter, setter);
}

// The same for properties passed by const reference, as TextFamilyName is.
template <class V>
Parameter<Self> Param(std::string name, std::string category, const V& (Self::*getter)() const,
                      void (Self::*setter)(const V&)) {
  return MakeParameter<V, Self>(std::move(name), std::move(category), getter, setter);
}

// Shows the text magnification as a percentage: a stored 0.8 reads as 80, and entering 80 stores
// 0.8. The two factors, 100 and 0.01, must stay inverse to each other.
Parameter<Self> FontRatioParameter() {
  Parameter<Self> p;
  p.Name = "FontRatio";
  p.Category = "Text";
  p.Get = [](const Self& m) {
    return math::StringConvert::ToString(m.TextMagnification() * 100.0);
  };
  p.Set = [](Self& m, const std::string& text) {
    const auto v = math::StringConvert::ToDouble(text);
    if (!v) return false;
    m.SetTextMagnification(*v * 0.01);
    return true;
  };
  return p;
}

// Reading gives the effective text but writing sets the typed one, so what is read may come from
// the target viewport's name although nothing was typed.
Parameter<Self> StringLineParameter() {
  Parameter<Self> p;
  p.Name = "StringLine";
  p.Category = "Text";
  p.Get = [](const Self& m) { return m.TextString(); };
  // Stored as given: the automatic text written back is then typed and no longer follows
  // renames of the target viewport; "" returns to the automatic text.
  p.Set = [](Self& m, const std::string& text) {
    m.SetTextString(text);
    return true;
  };
  return p;
}

// Tells whether the text shown by StringLine is automatic: it gives the marker text only when
// nothing was typed and the target's name yields a text. With a typed text, or a name without both
// halves, it is empty. It is derived from other fields and so has no Set.
Parameter<Self> StringLineAutoParameter() {
  Parameter<Self> p;
  p.Name = "StringLineAuto";
  p.Category = "Text";
  p.Get = [](const Self& m) {
    const bool automatic = m.TypedTextString().empty() && !m.TextString().empty();
    return automatic ? std::string(LanguageText::SectionViewMark::SubParameter) : std::string();
  };
  return p;
}

}  // namespace

// --- entity protocol -------------------------------------------------------------------------

std::unique_ptr<databases::DbEntity> SectionViewMark::Clone() const { return CloneOf(*this); }

// Assigns the fields directly, so sizes the setters would refuse are copied as they are. A new
// field has to be added here and in Read and Write, or clones and stored drawings lose it.
void SectionViewMark::Copy(const databases::DbEntity& source) {
  CommonEntity::Copy(source);
  const auto* s = dynamic_cast<const SectionViewMark*>(&source);
  // A source of another class passes on only its common part. Copying from itself has nothing left
  // to do.
  if (!s || s == this) return;
  basePoint = s->basePoint;
  vector = s->vector;
  distanceOfHorizon = s->distanceOfHorizon;
  distanceOfVertical = s->distanceOfVertical;
  markLength = s->markLength;
  markArrowW = s->markArrowW;
  markArrowL = s->markArrowL;
  penColor = s->penColor;
  penWidth = s->penWidth;
  penPattern = s->penPattern;
  textFamilyName = s->textFamilyName;
  textSize = s->textSize;
  textMagnification = s->textMagnification;
  textSpace = s->textSpace;
  textBold = s->textBold;
  textItalic = s->textItalic;
  textBackground = s->textBackground;
  textType = s->textType;
  textAngle = s->textAngle;
  targetViewportID = s->targetViewportID;
  targetViewportName = s->targetViewportName;
  textString = s->textString;
  // The maps are copied by value, so later shifts of one mark do not reach the other.
  markOffsetsL = s->markOffsetsL;
  markOffsetsR = s->markOffsetsR;
  textOffsetsL = s->textOffsetsL;
  textOffsetsR = s->textOffsetsR;
}

// Reads by key straight into the fields, without the range test and rounding of the setters;
// CheckParameters reports the sizes that are out of range. The keys must match those in Write.
void SectionViewMark::Read(tools::DictionaryReader& reader) {
  CommonEntity::Read(reader);
  reader.ReadPoint("BasePoint", basePoint);
  reader.ReadPoint("Vector", vector);
  reader.ReadDouble("DistanceOfHorizon", distanceOfHorizon);
  reader.ReadDouble("DistanceOfVertical", distanceOfVertical);
  reader.ReadDouble("MarkLength", markLength);
  reader.ReadDouble("MarkArrowW", markArrowW);
  reader.ReadDouble("MarkArrowL", markArrowL);
  reader.ReadInt16("PenColor", penColor);
  reader.ReadInt16("PenWidth", penWidth);
  reader.ReadInt16("PenPattern", penPattern);
  reader.ReadString("TextFamilyName", textFamilyName);
  reader.ReadDouble("TextSize", textSize);
  reader.ReadDouble("TextMagnification", textMagnification);
  reader.ReadDouble("TextSpace", textSpace);
  reader.ReadBoolean("TextBold", textBold);
  reader.ReadBoolean("TextItalic", textItalic);
  reader.ReadBoolean("TextBackground", textBackground);
  reader.ReadEnum("TextType", textType);
  reader.ReadDouble("TextAngle", textAngle);
  reader.ReadUInt32("TargetViewportID", targetViewportID);
  reader.ReadString("TargetViewportName", targetViewportName);
  reader.ReadString("TextString", textString);
  ReadTable(reader, kMarkOffsetsL, markOffsetsL);
  ReadTable(reader, kMarkOffsetsR, markOffsetsR);
  ReadTable(reader, kTextOffsetsL, textOffsetsL);
  ReadTable(reader, kTextOffsetsR, textOffsetsR);
}

void SectionViewMark::Write(tools::DictionaryWriter& writer) {
  CommonEntity::Write(writer);
  writer.WritePoint("BasePoint", basePoint);
  writer.WritePoint("Vector", vector);
  writer.WriteDouble("DistanceOfHorizon", distanceOfHorizon);
  writer.WriteDouble("DistanceOfVertical", distanceOfVertical);
  writer.WriteDouble("MarkLength", markLength);
  writer.WriteDouble("MarkArrowW", markArrowW);
  writer.WriteDouble("MarkArrowL", markArrowL);
  writer.WriteInt16("PenColor", penColor);
  writer.WriteInt16("PenWidth", penWidth);
  writer.WriteInt16("PenPattern", penPattern);
  writer.WriteString("TextFamilyName", textFamilyName);
  writer.WriteDouble("TextSize", textSize);
  writer.WriteDouble("TextMagnification", textMagnification);
  writer.WriteDouble("TextSpace", textSpace);
  writer.WriteBoolean("TextBold", textBold);
  writer.WriteBoolean("TextItalic", textItalic);
  writer.WriteBoolean("TextBackground", textBackground);
  writer.WriteEnum("TextType", textType);
  writer.WriteDouble("TextAngle", textAngle);
  writer.WriteUInt32("TargetViewportID", targetViewportID);
  writer.WriteString("TargetViewportName", targetViewportName);
  // Stores the typed text, not the effective one. Writing TextString() here would turn an
  // automatic text into a typed one on the next read, and it would stop following the target's
  // name.
  writer.WriteString("TextString", textString);
  WriteTable(writer, kMarkOffsetsL, markOffsetsL);
  WriteTable(writer, kMarkOffsetsR, markOffsetsR);
  WriteTable(writer, kTextOffsetsL, textOffsetsL);
  WriteTable(writer, kTextOffsetsR, textOffsetsR);
}

// The common entity is asked first, so its parameter wins where both know a name. Only the own
// table is searched by the reduced name.
bool SectionViewMark::GetParameter(const std::string& name, std::optional<std::string>& value) {
  if (CommonEntity::GetParameter(name, value)) return true;
  return Parameters().Get(*this, math::StringConvert::GetParameterName(name), value);
}

// Goes through all the checks instead of stopping at the first failure, so one call collects each
// message. With a null `errs` only the result is given.
bool SectionViewMark::CheckParameters(std::vector<std::string>* errs) {
  bool valid = DbEntity::CheckParameters(errs);
  // The same four sizes that go through SizeParam in Parameters(); a further sheet size belongs in
  // both places.
  const std::pair<double, const char*> sizes[] = {
      {markLength, "Mark length"}, {markArrowW, "Arrow width"},
      {markArrowL, "Arrow length"}, {textSize, "Text size"}};
  const std::string bound = math::StringConvert::ToString(MaxSheetSize);
  for (const auto& [value, what] : sizes) {
    if (IsSheetSize(value)) continue;
    valid = false;
    if (errs)
      errs->push_back(std::string(what) + " must be a finite size between -" + bound + " and " + bound);
  }
  // A mark outside a database has nothing to look its viewport IDs up in, so only the sizes count
  // for it.
  const databases::Database* db = GetDatabase();
  if (!db) return valid;
  // Each viewport once, in ascending ID order, whichever tables keep it.
  std::set<std::uint32_t> stale;
  for (const OffsetTable* table : {&markOffsetsL, &markOffsetsR, &textOffsetsL, &textOffsetsR})
    for (const auto& [viewportID, offset] : *table) {
      const databases::DbEntity* e = db->FindEntity(viewportID);
      // An ID that now belongs to an entity of another type is as stale as one that is not found.
      if (!e || e->EntityType() != TypeKeys::Viewport) stale.insert(viewportID);
    }
  for (const std::uint32_t viewportID : stale) {
    valid = false;
    if (errs)
      errs->push_back("Offsets are kept for viewport " + std::to_string(viewportID) +
                      ", which the drawing does not hold");
  }
  return valid;
}

// Adds the own property IDs to the base list, except the automatic-text marker: it has no setter
// and only tells where StringLine comes from.
std::vector<std::string> SectionViewMark::GetParameterNamesOfParameterLink() {
  std::vector<std::string> ids = DbEntity::GetParameterNamesOfParameterLink();
  std::vector<std::string> own;
  Parameters().AppendPropertyIDs(*this, own);
  for (std::string& id : own)
    if (id != kStringLineAuto) ids.push_back(std::move(id));
  return ids;
}

std::vector<databases::DbEntity::Reference> SectionViewMark::References() const {
  std::vector<Reference> out = CommonEntity::References();
  // A target ID of 0 means that no target is set, so there is nothing to refer to. Viewports that
  // merely have offsets here are not reported as references.
  if (targetViewportID != 0) out.push_back({"TargetViewportID", targetViewportID});
  return out;
}

void SectionViewMark::ReplacedEntityID(const databases::ReplacedInformation& info) {
  CommonEntity::ReplacedEntityID(info);
  // Has to come before the target and the tables change, so that the snapshot holds the old IDs.
  Backup();
  const tools::UInt32Dictionary& map = info.Dictionary();
  // A target that the map sends to 0 becomes 0, which means no target. Renumbered treats 0
  // differently and leaves such an entry under its old ID.
  map.TryGetValue(targetViewportID, targetViewportID);
  markOffsetsL = Renumbered(markOffsetsL, map);
  markOffsetsR = Renumbered(markOffsetsR, map);
  textOffsetsL = Renumbered(textOffsetsL, map);
  textOffsetsR = Renumbered(textOffsetsR, map);
}

void SectionViewMark::CopyViewportInfo(std::uint32_t sourceViewportID,
                                       std::uint32_t copyViewportID) {
  CommonEntity::CopyViewportInfo(sourceViewportID, copyViewportID);
  // Taken before the entries are added, so that undo brings back the tables without them.
  Backup(databases::BackupHiddenLinesMode::Keep);
  for (OffsetTable* table : {&markOffsetsL, &markOffsetsR, &textOffsetsL, &textOffsetsR})
    CopyEntry(*table, sourceViewportID, copyViewportID);
}

bool SectionViewMark::RemoveViewportInfo(std::uint32_t viewportID) {
  // Pointers to the members themselves, so that the search and the removal below run over the same
  // four tables.
  OffsetTable* const tables[] = {&markOffsetsL, &markOffsetsR, &textOffsetsL, &textOffsetsR};
  bool any = false;
  // Searches before touching anything, so that a viewport without offsets here costs no snapshot
  // and leaves no empty undo step.
  for (const OffsetTable* table : tables) any = any || table->count(viewportID) != 0;
  if (!any) return false;
  Backup(databases::BackupHiddenLinesMode::Keep);
  // Erasing an ID a table does not hold does nothing, so it is enough that one of the four has it.
  for (OffsetTable* table : tables) table->erase(viewportID);
  return true;
}

std::string SectionViewMark::ToolTipMessage() const {
  return CommonEntity::ToolTipMessage() + TextString();
}

const ParameterTable<SectionViewMark>& SectionViewMark::Parameters() {
  // Built once, on the first call, and shared by all marks. The functions in it therefore get the
  // mark as an argument and must not capture one.
  static const ParameterTable<Self> table = [] {
    Parameter<Self> paperModel;  // listed for the property view; the host answers it
    paperModel.Name = "PaperModel";
    paperModel.Category = "Common";
    paperModel.State = [](const Self&) { return State::NotDecided; };

    Parameter<Self> angle =
        Param<double>("Angle", "Paragraph", &Self::TextAngle, &Self::SetTextAngle);
    // The angle is left out of the list for horizontal text and can be edited only for rotated
    // text. With a type that is neither, it is listed but not editable.
    angle.Listed = [](const Self& m) { return m.TextType() != DrawingType::Horizontal; };
    angle.State = [](const Self& m) {
      return m.TextType() == DrawingType::Rotated ? State::Editable : State::NotDecided;
    };

    // The four sheet sizes use SizeParam so that a bad entry is refused; through a plain Param the
    // setter would just ignore it.
    return ParameterTable<Self>{
        paperModel,
        Param<std::int16_t>("PenColor", "Design", &Self::PenColor, &Self::SetPenColor),
        Param<std::int16_t>("PenWidth", "Design", &Self::PenWidth, &Self::SetPenWidth),
        Param<std::int16_t>("PenPattern", "Design", &Self::PenPattern, &Self::SetPenPattern),
        SizeParam("Length", "Shape", &Self::MarkLength, &Self::SetMarkLength),
        StringLineParameter(),
        StringLineAutoParameter(),
        Param<std::string>("FontName", "Text", &Self::TextFamilyName, &Self::SetTextFamilyName),
        Param<bool>("Bold", "Text", &Self::TextBold, &Self::SetTextBold),
        Param<bool>("Italic", "Text", &Self::TextItalic, &Self::SetTextItalic),
        SizeParam("Size", "Text", &Self::TextSize, &Self::SetTextSize),
        FontRatioParameter(),
        Param<DrawingType>("TextType", "Paragraph", &Self::TextType, &Self::SetTextType),
        angle,
        Param<double>("CharVacancy", "Paragraph", &Self::TextSpace, &Self::SetTextSpace),
        Param<bool>("Background", "Paragraph", &Self::TextBackground, &Self::SetTextBackground),
        SizeParam("ArrowW", "Arrow", &Self::MarkArrowW, &Self::SetMarkArrowW),
        SizeParam("ArrowL", "Arrow", &Self::MarkArrowL, &Self::SetMarkArrowL),
    };
  }();
  return table;
}

// --- properties ------------------------------------------------------------------------------

void SectionViewMark::SetBasePoint(const math::Point& value) {
  ChangeField(*this, basePoint, value);
}
// Stored as given, without normalizing. The line ends multiply this vector by half the length, so
// a vector of length 2 would make the cutting line twice as long as distanceOfHorizon says.
void SectionViewMark::SetVector(const math::Point& value) { ChangeField(*this, vector, value); }

// For a line along (1, 0, 0) the cross product with (0, 0, 1) gives (0, 1, 0), so the arrows point
// to the left of the line's direction. The normal has no X or Y part, so the result lies in the XY
// plane whatever Z the vector has.
math::Point SectionViewMark::YVector() const { return Normal().Cross(vector).Normalized(); }

// The line ends are computed at each call and so follow at once, spreading evenly from the base
// point. The offset tables are not touched here.
void SectionViewMark::SetDistanceOfHorizon(double value) {
  ChangeField(*this, distanceOfHorizon, value);
}
void SectionViewMark::SetDistanceOfVertical(double value) {
  ChangeField(*this, distanceOfVertical, value);
}
// Zero and negative sizes pass, and so do both limits themselves. NaN and the infinities do not.
bool SectionViewMark::IsSheetSize(double value) {
  return std::isfinite(value) && std::abs(value) <= MaxSheetSize;
}

// The test applies to the value before it is rounded. A refused value leaves the field as it was
// and gives no sign of it, so a caller that needs to know should ask IsSheetSize first, as
// SizeParam does.
void SectionViewMark::SetMarkLength(double value) {
  if (IsSheetSize(value)) ChangeField(*this, markLength, math::Calc::RoundEntity(value));
}
void SectionViewMark::SetMarkArrowW(double value) {
  if (IsSheetSize(value)) ChangeField(*this, markArrowW, math::Calc::RoundEntity(value));
}
void SectionViewMark::SetMarkArrowL(double value) {
  if (IsSheetSize(value)) ChangeField(*this, markArrowL, math::Calc::RoundEntity(value));
}
void SectionViewMark::SetPenColor(std::int16_t value) { ChangeField(*this, penColor, value); }
void SectionViewMark::SetPenWidth(std::int16_t value) { ChangeField(*this, penWidth, value); }
void SectionViewMark::SetPenPattern(std::int16_t value) { ChangeField(*this, penPattern, value); }
void SectionViewMark::SetTextFamilyName(const std::string& value) {
  ChangeField(*this, textFamilyName, value);
}
// Range-tested like the mark sizes, but stored without rounding.
void SectionViewMark::SetTextSize(double value) {
  if (IsSheetSize(value)) ChangeField(*this, textSize, value);
}
void SectionViewMark::SetTextMagnification(double value) {
  ChangeField(*this, textMagnification, value);
}
void SectionViewMark::SetTextSpace(double value) { ChangeField(*this, textSpace, value); }
void SectionViewMark::SetTextBold(bool value) { ChangeField(*this, textBold, value); }
void SectionViewMark::SetTextItalic(bool value) { ChangeField(*this, textItalic, value); }
void SectionViewMark::SetTextBackground(bool value) { ChangeField(*this, textBackground, value); }
void SectionViewMark::SetTextType(DrawingType value) { ChangeField(*this, textType, value); }
void SectionViewMark::SetTextAngle(double value) {
  ChangeField(*this, textAngle, math::Calc::RoundEntity(value));
}
// Changes the ID alone. The automatic texts come from the target's name, which is a field of its
// own, so a caller that switches the target must set both.
void SectionViewMark::SetTargetViewportID(std::uint32_t value) {
  ChangeField(*this, targetViewportID, value);
}
void SectionViewMark::SetTargetViewportName(const std::string& value) {
  ChangeField(*this, targetViewportName, value);
}
void SectionViewMark::SetTextString(const std::string& value) {
  ChangeField(*this, textString, value);
}

// Replaces the whole table instead of merging into it: entries missing from `value` are gone
// afterwards. Since the getters give copies, shifting one viewport means getting the table,
// changing its entry and setting it again. `table` must be one of this mark's own.
void SectionViewMark::ChangeTable(OffsetTable& table, const OffsetTable& value) {
  ChangeField(*this, table, value);
}
void SectionViewMark::SetMarkOffsetsL(const OffsetTable& value) {
  ChangeTable(markOffsetsL, value);
}
void SectionViewMark::SetMarkOffsetsR(const OffsetTable& value) {
  ChangeTable(markOffsetsR, value);
}
void SectionViewMark::SetTextOffsetsL(const OffsetTable& value) {
  ChangeTable(textOffsetsL, value);
}
void SectionViewMark::SetTextOffsetsR(const OffsetTable& value) {
  ChangeTable(textOffsetsR, value);
}

// --- texts -----------------------------------------------------------------------------------

std::string SectionViewMark::GetAutoTextStringL(std::string_view viewportName) {
  // "Section A-B-C" is first cut to "A-B-C", and the first dash then gives "A". A dash in an
  // earlier word does not count: "North-East Plan" has none in its last word and gives "".
  const std::string_view part = LastWord(viewportName);
  const std::size_t dash = part.find('-');
  return dash == std::string_view::npos ? std::string() : Trimmed(part.substr(0, dash));
}

std::string SectionViewMark::GetAutoTextStringR(std::string_view viewportName) {
  const std::string_view part = LastWord(viewportName);
  // Searching from the end makes "A-B-C" give "C", where the left half is "A". With a single dash
  // both searches find the same one, so "A-B" gives "B". A dash at the very end leaves an empty
  // half.
  const std::size_t dash = part.rfind('-');
  return dash == std::string_view::npos ? std::string() : Trimmed(part.substr(dash + 1));
}

// A typed text is split by the same rule as a viewport name, so "Section 1-2" puts "1" at the left
// arrow. A typed text without a dash in its last word leaves the arrows without text, though
// TextString() still returns it whole.
std::string SectionViewMark::TextStringL() const {
  return GetAutoTextStringL(textString.empty() ? targetViewportName : textString);
}

// Chooses its source as TextStringL does, so both arrows are labelled from the same text.
std::string SectionViewMark::TextStringR() const {
  return GetAutoTextStringR(textString.empty() ? targetViewportName : textString);
}

std::string SectionViewMark::TextString() const {
  // From here on nothing was typed, so both halves below come from the target viewport's name.
  if (!textString.empty()) return textString;
  const std::string left = TextStringL();
  const std::string right = TextStringR();
  // Joined from the halves and not cut out of the name, so a middle part is lost: "Section A-B-C"
  // gives "A-C". If one half is missing, as in "A-", there is no automatic text at all.
  return left.empty() || right.empty() ? std::string() : left + "-" + right;
}

// The base point is the middle of the line, so each end lies half the length away. With the base
// at X 10, direction (1, 0, 0) and length 8, the left end is at X 6 and the right end at X 14.
math::Point SectionViewMark::DefaultLeftPoint() const {
  return basePoint - vector * (distanceOfHorizon * 0.5);
}

// Mirrors DefaultLeftPoint about the base point; viewport offsets play no part in either.
math::Point SectionViewMark::DefaultRightPoint() const {
  return basePoint + vector * (distanceOfHorizon * 0.5);
}

}  // namespace plinth::entities::drawing
