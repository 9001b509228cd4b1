/*
 * Stores, edits and draws the lines and texts of a drawing's sheets, and tells the database which
 * layouts show which frame drawing. The setters compare first and take an undo snapshot before
 * they store, so an unchanged value leaves no undo step. Parameters given as text are converted
 * and then go through the same setters, whereas copying and reading assign the fields directly.
 * Lines and texts hand out primitives on request. The frame reference instead pushes its path and
 * layouts into a setting of the database when they change or when it is added or restored, and
 * clears that setting on removal.
 */
#include "plinth/host/entities/SheetShapes.h"

#include <algorithm>
#include <cmath>

#include "plinth/host/databases/Database.h"
#include "plinth/host/math/StringConvert.h"
#include "plinth/host/tools/DictionaryIO.h"
#include "plinth/host/tools/IndexedList.h"

namespace plinth::entities {

namespace {

using SC = math::StringConvert;

// Compare, snapshot, store: the change protocol of the setters.
template <class T>
void Change(databases::DbEntity& self, T& field, const T& value) {
  // The snapshot must come before the assignment, or undo would bring back the new value. An equal
  // value leaves early and takes none.
  if (field == value) return;
  self.Backup();
  field = value;
}

// Applies a converted text through a setter; false when the text did not convert.
template <class V, class F>
bool Apply(const std::optional<V>& value, F apply) {
  // False has two sources: the text did not convert, or the setter behind `apply` refused the
  // converted value.
  if (!value) return false;
  return apply(*value);
}

template <class T>
std::unique_ptr<databases::DbEntity> CloneOf(const T& source) {
  // All the state comes over through the type's own `Copy`, so a new field that is left out there
  // is missing from clones too.
  auto copy = std::make_unique<T>();
  copy->Copy(source);
  return copy;
}

void AddNames(std::vector<databases::DbEntity::ParameterInfo>& infos, std::initializer_list<const char*> names) {
  // The names are plain strings that nothing ties to the parameter methods, so a new parameter has
  // to be added in the getter, the setter and the list.
  for (const char* n : names) infos.push_back({n, true});
}

}  // namespace

// --- SheetLine ------------------------------------------------------------------------------

std::unique_ptr<databases::DbEntity> SheetLine::Clone() const { return CloneOf(*this); }

void SheetLine::Copy(const databases::DbEntity& source) {
  SystemEntity::Copy(source);
  // A source of another type still gives its base part, and the line's own fields then stay as
  // they are.
  if (const auto* s = dynamic_cast<const SheetLine*>(&source)) {
    layoutID_ = s->layoutID_;
    points_ = s->points_;
    closed_ = s->closed_;
    pen_ = s->pen_;
  }
}

// Keys and value types must match those in `Write`, or saved lines lose data. The fields are set
// without the setters, so reading takes no snapshot.
void SheetLine::Read(tools::DictionaryReader& reader) {
  SystemEntity::Read(reader);
  reader.ReadID("LayoutID", layoutID_);
  reader.ReadBoolean("Closed", closed_);
  reader.ReadInt16("PenColor", pen_.Color);
  reader.ReadInt16("PenWidth", pen_.Width);
  reader.ReadInt16("PenPattern", pen_.Pattern);
  // The whole point list is replaced by what is read, not added to.
  points_ = tools::ReadValues<math::Point>(reader, "Points.", &tools::DictionaryReader::ReadPoint);
}

void SheetLine::Write(tools::DictionaryWriter& writer) {
  SystemEntity::Write(writer);
  writer.WriteID("LayoutID", layoutID_);
  writer.WriteBoolean("Closed", closed_);
  writer.WriteInt16("PenColor", pen_.Color);
  writer.WriteInt16("PenWidth", pen_.Width);
  writer.WriteInt16("PenPattern", pen_.Pattern);
  tools::WriteValues(writer, "Points.", points_, &tools::DictionaryWriter::WritePoint);
}

void SheetLine::SetLayoutID(std::uint32_t value) { Change(*this, layoutID_, value); }
void SheetLine::SetPoints(const math::PointArray& value) { Change(*this, points_, value); }
void SheetLine::SetClosed(bool value) { Change(*this, closed_, value); }
// The pen is compared and stored as a whole, so changing all three values in one call makes a
// single undo step.
void SheetLine::SetPen(const primitives::PenStyle& value) { Change(*this, pen_, value); }

bool SheetLine::GetParameter(const std::string& name, std::optional<std::string>& value) {
  // The base class has the first claim on a name. A name unknown to both returns false, and this
  // method leaves `value` alone then.
  if (SystemEntity::GetParameter(name, value)) return true;
  if (name == "LayoutID") value = SC::ToString(layoutID_);
  else if (name == "Closed") value = SC::ToString(closed_);
  else if (name == "PenColor") value = SC::ToString(pen_.Color);
  else if (name == "PenWidth") value = SC::ToString(pen_.Width);
  else if (name == "PenPattern") value = SC::ToString(pen_.Pattern);
  else return false;
  return true;
}

bool SheetLine::SetParameter(const std::string& name, const std::string& value) {
  if (SystemEntity::SetParameter(name, value)) return true;
  // Changes one member in a copy of the pen and passes the copy to `SetPen`, so the comparison
  // still sees the old pen. Width 3 on a pen of 7, 1, 1 sets 7, 3, 1.
  auto pen = [&](std::int16_t primitives::PenStyle::*member) {
    return Apply(SC::ToInt16(value), [&](std::int16_t v) {
      primitives::PenStyle p = pen_;
      p.*member = v;
      SetPen(p);
      return true;
    });
  };
  // The setter returns nothing, so the comma expression supplies the result. True means that the
  // value was accepted, even if it equals the old one and nothing changed.
  if (name == "LayoutID") return Apply(SC::ToUInt32(value), [&](std::uint32_t v) { return SetLayoutID(v), true; });
  if (name == "Closed") return Apply(SC::ToBoolean(value), [&](bool v) { return SetClosed(v), true; });
  if (name == "PenColor") return pen(&primitives::PenStyle::Color);
  if (name == "PenWidth") return pen(&primitives::PenStyle::Width);
  if (name == "PenPattern") return pen(&primitives::PenStyle::Pattern);
  return false;
}

std::vector<databases::DbEntity::ParameterInfo> SheetLine::ListParameters() {
  std::vector<ParameterInfo> infos = SystemEntity::ListParameters();
  AddNames(infos, {"LayoutID", "Closed", "PenColor", "PenWidth", "PenPattern"});
  return infos;
}

primitives::PrimitiveList SheetLine::SheetPrimitives() const {
  primitives::PrimitiveList list;
  // A single point still makes a polyline. The layout ID has no part in this, so choosing the
  // lines of one layout is up to the caller.
  if (!points_.empty()) list.Add(primitives::Polyline{pen_, points_, closed_});
  return list;
}

// --- SheetText ------------------------------------------------------------------------------

std::unique_ptr<databases::DbEntity> SheetText::Clone() const { return CloneOf(*this); }

void SheetText::Copy(const databases::DbEntity& source) {
  SystemEntity::Copy(source);
  // As with the line, a source of another type passes on just its base part.
  if (const auto* s = dynamic_cast<const SheetText*>(&source)) {
    layoutID_ = s->layoutID_;
    point_ = s->point_;
    content_ = s->content_;
    size_ = s->size_;
    alignment_ = s->alignment_;
    bold_ = s->bold_;
    penColor_ = s->penColor_;
    fontFamily_ = s->fontFamily_;
  }
}

void SheetText::Read(tools::DictionaryReader& reader) {
  SystemEntity::Read(reader);
  reader.ReadID("LayoutID", layoutID_);
  reader.ReadPoint("Point", point_);
  reader.ReadString("Content", content_);
  double size = size_;
  // The setter's check is repeated here because reading bypasses it. A stored size of -2 becomes
  // 3.5 and one of 2.5 stays, while a failed read keeps the present size.
  if (reader.ReadDouble("Size", size)) size_ = std::isfinite(size) && size > 0.0 ? size : 3.5;
  std::int32_t alignment = alignment_;
  // A code such as 9 becomes 0. The range matters because the code is later cast straight to an
  // enumeration.
  if (reader.ReadInt32("Alignment", alignment)) alignment_ = alignment >= 0 && alignment <= 8 ? alignment : 0;
  reader.ReadBoolean("Bold", bold_);
  reader.ReadInt16("PenColor", penColor_);
  reader.ReadString("FontFamily", fontFamily_);
}

void SheetText::Write(tools::DictionaryWriter& writer) {
  SystemEntity::Write(writer);
  writer.WriteID("LayoutID", layoutID_);
  writer.WritePoint("Point", point_);
  writer.WriteString("Content", content_);
  writer.WriteDouble("Size", size_);
  writer.WriteInt32("Alignment", alignment_);
  writer.WriteBoolean("Bold", bold_);
  writer.WriteInt16("PenColor", penColor_);
  writer.WriteString("FontFamily", fontFamily_);
}

void SheetText::SetLayoutID(std::uint32_t value) { Change(*this, layoutID_, value); }
void SheetText::SetPoint(const math::Point& value) { Change(*this, point_, value); }
void SheetText::SetContent(const std::string& value) { Change(*this, content_, value); }
bool SheetText::SetSize(double value) {
  // The finite check stops NaN and infinity, and the comparison stops zero and negative sizes. The
  // refusal comes before any snapshot.
  if (!std::isfinite(value) || !(value > 0.0)) return false;
  Change(*this, size_, value);
  return true;
}
bool SheetText::SetAlignment(std::int32_t value) {
  if (value < 0 || value > 8) return false;
  // Codes 0 and 8 are both accepted. True is returned for an unchanged code as well.
  Change(*this, alignment_, value);
  return true;
}
void SheetText::SetBold(bool value) { Change(*this, bold_, value); }
void SheetText::SetPenColor(std::int16_t value) { Change(*this, penColor_, value); }
void SheetText::SetFontFamily(const std::string& value) { Change(*this, fontFamily_, value); }

bool SheetText::GetParameter(const std::string& name, std::optional<std::string>& value) {
  // Content and font family are strings already and are returned as stored, while the other values
  // go through the converter.
  if (SystemEntity::GetParameter(name, value)) return true;
  if (name == "LayoutID") value = SC::ToString(layoutID_);
  else if (name == "Point") value = SC::ToString(point_);
  else if (name == "Content") value = content_;
  else if (name == "Size") value = SC::ToString(size_);
  else if (name == "Alignment") value = SC::ToString(alignment_);
  else if (name == "Bold") value = SC::ToString(bold_);
  else if (name == "PenColor") value = SC::ToString(penColor_);
  else if (name == "FontFamily") value = fontFamily_;
  else return false;
  return true;
}

bool SheetText::SetParameter(const std::string& name, const std::string& value) {
  if (SystemEntity::SetParameter(name, value)) return true;
  if (name == "LayoutID") return Apply(SC::ToUInt32(value), [&](std::uint32_t v) { return SetLayoutID(v), true; });
  if (name == "Point") return Apply(SC::ToPoint(value), [&](const math::Point& v) { return SetPoint(v), true; });
  // Strings need no conversion and so cannot fail. An empty content is accepted.
  if (name == "Content") return SetContent(value), true;
  // The setter's own answer is passed on, so "0" converts well but still gives false. The
  // alignment below works in the same way.
  if (name == "Size") return Apply(SC::ToDouble(value), [&](double v) { return SetSize(v); });
  if (name == "Alignment") return Apply(SC::ToInt32(value), [&](std::int32_t v) { return SetAlignment(v); });
  if (name == "Bold") return Apply(SC::ToBoolean(value), [&](bool v) { return SetBold(v), true; });
  if (name == "PenColor") return Apply(SC::ToInt16(value), [&](std::int16_t v) { return SetPenColor(v), true; });
  if (name == "FontFamily") return SetFontFamily(value), true;
  return false;
}

std::vector<databases::DbEntity::ParameterInfo> SheetText::ListParameters() {
  std::vector<ParameterInfo> infos = SystemEntity::ListParameters();
  AddNames(infos, {"LayoutID", "Point", "Content", "Size", "Alignment", "Bold", "PenColor", "FontFamily"});
  return infos;
}

primitives::PrimitiveList SheetText::SheetPrimitives() const {
  // Unlike a line without points, a text without content still yields a primitive.
  primitives::Text t;
  t.Setting.String = content_;
  t.Setting.FamilyName = fontFamily_;
  t.Setting.Size = size_;
  t.Setting.Bold = bold_;
  // The cast has no check of its own and relies on the 0-8 range kept by `SetAlignment` and
  // `Read`.
  t.Setting.Position = static_cast<primitives::TextAlignment>(alignment_);
  t.Setting.Fitting = t.Setting.Position;
  t.Pen.Color = penColor_;
  t.Point = point_;
  return primitives::PrimitiveList{t};
}

// --- FrameReference -------------------------------------------------------------------------

std::unique_ptr<databases::DbEntity> FrameReference::Clone() const { return CloneOf(*this); }

void FrameReference::Copy(const databases::DbEntity& source) {
  SystemEntity::Copy(source);
  // Copying changes the fields alone. Nothing is published, so the database setting does not
  // follow until one of the other methods publishes.
  if (const auto* s = dynamic_cast<const FrameReference*>(&source)) {
    path_ = s->path_;
    layouts_ = s->layouts_;
  }
}

void FrameReference::Read(tools::DictionaryReader& reader) {
  SystemEntity::Read(reader);
  reader.ReadString("Path", path_);
  std::vector<std::uint32_t> ids = tools::ReadValues<std::uint32_t>(reader, "Layouts.", &tools::DictionaryReader::ReadID);
  // Sorting has to come first, because `unique` drops only neighbouring duplicates. IDs 5, 0, 3, 5
  // end up as 3, 5. `SetLayoutIDs` compares against this form, so the list must never be stored in
  // another.
  std::sort(ids.begin(), ids.end());
  ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
  ids.erase(std::remove(ids.begin(), ids.end(), 0u), ids.end());
  layouts_ = std::move(ids);
}

void FrameReference::Write(tools::DictionaryWriter& writer) {
  SystemEntity::Write(writer);
  writer.WriteString("Path", path_);
  tools::WriteValues(writer, "Layouts.", layouts_, &tools::DictionaryWriter::WriteID);
}

// Rebuilds the database setting from the fields. Outside a database it does nothing, so values set
// earlier are published by the add event.
void FrameReference::Publish() {
  databases::Database* db = GetDatabase();
  if (!db) return;
  tools::FrameExternalReferenceSetting& setting = db->FrameExternalReferenceSetting();
  // Cleared first, since IDs are then added one by one and layouts no longer listed would
  // otherwise remain.
  setting.Clear();
  setting.SetPath(path_);
  for (std::uint32_t id : layouts_) setting.Add(id);
}

void FrameReference::RequestFrameRedraw(const std::vector<std::uint32_t>& layouts) {
  databases::Database* db = GetDatabase();
  if (!db) return;
  for (std::uint32_t id : layouts) {
    // An ID may have no layout record, hence the null check before the flag is set. The redraw is
    // requested by ID and does not need the record.
    if (drawing::Layout* record = db->Layouts()[id]) record->UpdateDrawEntityOfFrameExternalReference = true;
    db->SetRedrawLayout(id);
  }
}

void FrameReference::SetPath(const std::string& value) {
  if (path_ == value) return;
  Backup();
  path_ = value;
  // Published before the redraw request, so the setting already holds the new path when the frames
  // are redrawn. The layouts do not change here, so the present list covers all those affected.
  Publish();
  RequestFrameRedraw(layouts_);
}

void FrameReference::SetLayoutIDs(std::vector<std::uint32_t> value) {
  std::sort(value.begin(), value.end());
  value.erase(std::unique(value.begin(), value.end()), value.end());
  value.erase(std::remove(value.begin(), value.end(), 0u), value.end());
  // Compared after the clean-up, so a list that differs only in order, duplicates or zeros counts
  // as unchanged.
  if (layouts_ == value) return;
  Backup();
  // Joins the old and new layouts before the field is overwritten. Going from 1, 2 to 2, 3 touches
  // 1, 2 and 3: layout 1 has to lose its frame and layout 3 has to gain one.
  std::vector<std::uint32_t> touched = layouts_;
  touched.insert(touched.end(), value.begin(), value.end());
  std::sort(touched.begin(), touched.end());
  touched.erase(std::unique(touched.begin(), touched.end()), touched.end());
  // The move must follow the insertion above, as `value` no longer holds the new IDs afterwards.
  layouts_ = std::move(value);
  Publish();
  RequestFrameRedraw(touched);
}

bool FrameReference::GetParameter(const std::string& name, std::optional<std::string>& value) {
  if (SystemEntity::GetParameter(name, value)) return true;
  if (name == "Path") value = path_;
  else if (name == "Layouts") value = SC::ToString(layouts_);
  else return false;
  return true;
}

bool FrameReference::SetParameter(const std::string& name, const std::string& value) {
  if (SystemEntity::SetParameter(name, value)) return true;
  if (name == "Path") return SetPath(value), true;
  // The stored list is cleaned up by the setter, so IDs given as 5, 3, 5 are read back as 3 and 5.
  if (name == "Layouts")
    return Apply(SC::ToUInt32Array(value), [&](const std::vector<std::uint32_t>& v) { return SetLayoutIDs(v), true; });
  return false;
}

std::vector<databases::DbEntity::ParameterInfo> FrameReference::ListParameters() {
  std::vector<ParameterInfo> infos = SystemEntity::ListParameters();
  AddNames(infos, {"Path", "Layouts"});
  return infos;
}

void FrameReference::AddToDatabaseEvent(databases::DatabaseEventArg e) {
  // The base class handles the event first, and publishing then looks up the database. No redraw
  // is requested here, in contrast to a restore.
  SystemEntity::AddToDatabaseEvent(e);
  Publish();
}

void FrameReference::RestoreToDatabaseEvent(databases::DatabaseEventArg e) {
  SystemEntity::RestoreToDatabaseEvent(e);
  // The setting may have been cleared by a removal, so it is filled again before the listed
  // layouts are asked to redraw their frames.
  Publish();
  RequestFrameRedraw(layouts_);
}

void FrameReference::RemoveToDatabaseEvent(databases::DatabaseEventArg e) {
  SystemEntity::RemoveToDatabaseEvent(e);
  // Only the database setting is cleared. The path and the layouts stay in the entity, which lets
  // a later restore publish them again.
  if (databases::Database* db = GetDatabase()) db->FrameExternalReferenceSetting().Clear();
}

}  // namespace plinth::entities
