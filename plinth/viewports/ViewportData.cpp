// Viewport: fields, persistence and copies.
#include <algorithm>
#include <charconv>

#include "plinth/frame/Change.h"
#include "plinth/host/databases/Database.h"
#include "plinth/host/tools/DictionaryIO.h"
#include "plinth/host/tools/IndexedList.h"
#include "plinth/viewports/Viewport.h"

namespace plinth::entities::drawing {

namespace {

// These strings are the stored names of the fields. Write and Read share each constant, so the two
// sides cannot drift apart, but changing the text of one makes existing rows lose that field:
// their entry still sits under the former name and is no longer found.
constexpr const char* kLayoutID = "LayoutID";
constexpr const char* kName = "Name";
constexpr const char* kDependOnLayout = "DependOnLayout";
constexpr const char* kRangeX = "RangeX";
constexpr const char* kRangeY = "RangeY";
constexpr const char* kRangeHeight = "RangeHeight";
constexpr const char* kRangeWidth = "RangeWidth";
constexpr const char* kMarginLeft = "MarginLeft";
constexpr const char* kMarginTop = "MarginTop";
constexpr const char* kMarginRight = "MarginRight";
constexpr const char* kMarginBottom = "MarginBottom";
constexpr const char* kElevation = "Elevation";
constexpr const char* kDirection = "Direction";
constexpr const char* kRotate = "Rotate";
constexpr const char* kScale = "Scale";
constexpr const char* kOffset = "Offset";
constexpr const char* kHasSavedOffset = "HasSavedOffset";
constexpr const char* kSavedOffset = "SavedOffset";
constexpr const char* kGridPitch = "GridPitch";
constexpr const char* kGridOrigin = "GridOrigin";
constexpr const char* kHiddenLineNo = "HiddenLineNo";
constexpr const char* kViewportNames = "ViewportNames";
constexpr const char* kReferenceViewportNames = "ReferenceViewportNames";
// The names that end in a point are prefixes, not whole keys: the part behind them adds its own
// keys, such as "PolygonClip.Count" or "PolygonClip.0.X". The point belongs to the prefix and
// keeps similar ones apart, as "HE." and "HEE." below.
constexpr const char* kPolygonClip = "PolygonClip.";
constexpr const char* kLayerMask = "LM.";
constexpr const char* kExternalLayerMask = "ELM.";
constexpr const char* kExternalGroupMask = "EGLM.";
constexpr const char* kLayerPrintDesigns = "LPD.";
constexpr const char* kExternalLayerPrintDesigns = "ELPD.";
constexpr const char* kFloorMask = "FM.";
constexpr const char* kExternalFloorMask = "EFM.";
constexpr const char* kExternalGroupFloorMask = "EGFM.";
constexpr const char* kExternalDoubleSingleStatus = "EDSS.";
// A plain flag that says whether a clip follows, while the clip's own entries sit under the prefix
// with the point on the next line.
constexpr const char* kClip = "Clip";
constexpr const char* kClipPrefix = "Clip.";
constexpr const char* kHideEntities = "HE.";
constexpr const char* kShowEntities = "SE.";
constexpr const char* kHideExternalEntities = "HEE.";
constexpr const char* kShowExternalEntities = "SEE.";
constexpr const char* kSectionViewMarks = "SectionViewMark.";
constexpr const char* kPointReviseBaseAngle = "PointReviseBaseAngle";
constexpr const char* kLastLockScale = "LastLockScale";
constexpr const char* kLastLockViewElevation = "LastLockViewElevation";
constexpr const char* kLastLockViewDirection = "LastLockViewDirection";
constexpr const char* kLastLockViewRotate = "LastLockViewRotate";
constexpr const char* kLastLockCenter = "LastLockCenter";
constexpr const char* kSortNo = "SortNo";
constexpr const char* kBaseAlignment = "BaseAlignment";
constexpr const char* kBits = "Bits";
constexpr const char* kBits2 = "Bits2";
constexpr const char* kAutoHiddenLineSettings = "AHLS.";
constexpr const char* kFramePrint = "FramePrint";
constexpr const char* kFramePenColor = "FramePenColor";
constexpr const char* kFramePenWidth = "FramePenWidth";
constexpr const char* kFramePenPattern = "FramePenPattern";
constexpr const char* kEnableViewportNamePrint = "EnableViewportNamePrint";
constexpr const char* kViewportNamePrint = "ViewportNamePrint";
constexpr const char* kViewportNamePosition = "ViewportNamePosition";
constexpr const char* kViewportNameColor = "ViewportNameColor";
constexpr const char* kViewportNameFontName = "ViewportNameFontName";
constexpr const char* kViewportNameSize = "ViewportNameSize";
constexpr const char* kViewportNameFontRatio = "ViewportNameFontRatio";
constexpr const char* kViewportNameBold = "ViewportNameBold";
constexpr const char* kViewportNameItalic = "ViewportNameItalic";
constexpr const char* kViewportNameDecoration = "ViewportNameDecoration";
constexpr const char* kViewportNameMargin = "ViewportNameMargin";
constexpr const char* kHollowRanges = "HollowRanges.";

// The three pen defaults stand in for a stored 0, which means that the pen was not set. They are
// applied when a pen is read through its getter, not when the row is loaded.
constexpr std::int16_t kDefaultFramePenColor = 7;
constexpr std::int16_t kDefaultFramePenWidth = 22;
constexpr std::int16_t kDefaultFramePenPattern = 1;

// Keeps a missing text apart from an empty one: a key that is there gives a string, even "", and a
// key that is not there clears whatever the field held before.
void ReadOptionalString(tools::DictionaryReader& r, const char* key, std::optional<std::string>& s) {
  std::string text;
  if (r.ReadString(key, text))
    s = std::move(text);
  else
    s.reset();
}

// A record that is none leaves no key under its prefix, which is how Read later recognises it as
// absent.
template <class Record>
void WriteRecord(tools::DictionaryWriter& w, const char* prefix, const std::optional<Record>& record) {
  if (record) record->Write(w, prefix);
}

// A record read under its prefix; none when it holds no entries.
template <class Record>
void ReadRecord(tools::DictionaryReader& r, const char* prefix, std::optional<Record>& record) {
  // An existing record object is read into again, and a new one is made only where there was none.
  // The count is tested after the read, so a record without entries ends as none and not as an
  // empty object.
  if (!record) record.emplace();
  record->Read(r, prefix);
  if (record->Count() == 0) record.reset();
}

// The same, where a record stored empty (its count 0 or less, as the records pulled from the
// host are saved) costs one look at its count.
template <class Record>
void ReadRecordOrNone(tools::DictionaryReader& r, const char* prefix, std::optional<Record>& record) {
  // Builds the name of the count entry on the stack: "LM." gives the 8 characters "LM.Count". With
  // 5 characters for "Count", a prefix of up to 27 fits the 32. No terminator is needed, as the
  // key is passed as a view with its length.
  const std::string_view p(prefix);
  char key[32];
  if (p.size() + 5 > sizeof key) {
    // A prefix too long for the buffer reads the ordinary way.
    ReadRecord(r, prefix, record);
    return;
  }
  std::copy(p.begin(), p.end(), key);
  std::copy_n("Count", 5, key + p.size());
  std::int32_t count = 0;
  std::size_t at = tools::Dictionary::npos;
  // Only a count that is found and is 0 or less takes the short way. A positive count, or no count
  // at all, falls through to the full read. The position that the peek gave is handed to MarkRead,
  // so the entry is still marked as read although the record's own Read is skipped.
  if (r.PeekInt32(std::string_view(key, p.size() + 5), count, at) && count <= 0) {
    r.MarkRead(at);
    record.reset();
    return;
  }
  ReadRecord(r, prefix, record);
}

// A list is written only while it holds IDs: an empty one (the add event leaves one when
// every hidden entity is gone) reads back as none, and writing it as none keeps the row the
// same over an open and a save.
template <class List>
void WriteIDList(tools::DictionaryWriter& w, const char* prefix, const std::optional<List>& list) {
  if (list && list->Count() != 0) list->Write(w, prefix);
}

// A list read under its prefix; none when it holds no element (its count is 0 or less, or
// no element backs it).
template <class List>
void ReadIDList(tools::DictionaryReader& r, const char* prefix, std::optional<List>& list) {
  // Reading into a fresh list keeps IDs of an earlier read out of the result. The field is
  // replaced only once the count is known to be above 0.
  List read;
  read.Read(r, prefix);
  if (read.Count() > 0)
    list = std::move(read);
  else
    list.reset();
}

// The optional parts of a row, each stored under a key prefix of its own. A row holds only
// some of them, and looking for an absent key costs a search of the whole row, so Read finds
// out in one pass over the keys which prefixes the row uses and reads only those parts: a
// part without any key reads as absent either way.
constexpr std::uint32_t kPartPolygonClip = 1u << 0;
// These bits live in memory only and are not stored, so their numbers may change freely as long as
// each part has a bit of its own. 17 of the 32 bits are taken.
constexpr std::uint32_t kPartLayerMask = 1u << 1;
constexpr std::uint32_t kPartExternalLayerMask = 1u << 2;
constexpr std::uint32_t kPartExternalGroupMask = 1u << 3;
constexpr std::uint32_t kPartLayerPrintDesigns = 1u << 4;
constexpr std::uint32_t kPartExternalLayerPrintDesigns = 1u << 5;
constexpr std::uint32_t kPartFloorMask = 1u << 6;
constexpr std::uint32_t kPartExternalFloorMask = 1u << 7;
constexpr std::uint32_t kPartExternalGroupFloorMask = 1u << 8;
constexpr std::uint32_t kPartExternalDoubleSingleStatus = 1u << 9;
constexpr std::uint32_t kPartHideEntities = 1u << 10;
constexpr std::uint32_t kPartShowEntities = 1u << 11;
constexpr std::uint32_t kPartHideExternalEntities = 1u << 12;
constexpr std::uint32_t kPartShowExternalEntities = 1u << 13;
constexpr std::uint32_t kPartSectionViewMarks = 1u << 14;
constexpr std::uint32_t kPartAutoHiddenLineSettings = 1u << 15;
constexpr std::uint32_t kPartHollowRanges = 1u << 16;

// Gives the bit of the part that a key belongs to, or 0 for a plain field. The first letter picks
// the few prefixes worth comparing: "EFM.Count" gives kPartExternalFloorMask, while "Elevation"
// goes through the same case and gives 0. A new optional part needs its prefix tested here, under
// its own first letter; without that, Read takes the part as absent even when the row holds it.
std::uint32_t PartOfKey(std::string_view key) {
  const auto is = [key](const char* prefix) { return key.starts_with(prefix); };
  if (key.empty()) return 0;
  switch (key[0]) {
    case 'A':
      return is(kAutoHiddenLineSettings) ? kPartAutoHiddenLineSettings : 0;
    case 'E':
      // The order of these tests does not matter, since no prefix is the start of another: the
      // closing point already separates "EFM." from "EGFM.".
      if (is(kExternalLayerMask)) return kPartExternalLayerMask;
      if (is(kExternalGroupMask)) return kPartExternalGroupMask;
      if (is(kExternalLayerPrintDesigns)) return kPartExternalLayerPrintDesigns;
      if (is(kExternalFloorMask)) return kPartExternalFloorMask;
      if (is(kExternalGroupFloorMask)) return kPartExternalGroupFloorMask;
      if (is(kExternalDoubleSingleStatus)) return kPartExternalDoubleSingleStatus;
      return 0;
    case 'F':
      return is(kFloorMask) ? kPartFloorMask : 0;
    case 'H':
      if (is(kHideEntities)) return kPartHideEntities;
      if (is(kHideExternalEntities)) return kPartHideExternalEntities;
      return is(kHollowRanges) ? kPartHollowRanges : 0;
    case 'L':
      if (is(kLayerMask)) return kPartLayerMask;
      return is(kLayerPrintDesigns) ? kPartLayerPrintDesigns : 0;
    case 'P':
      return is(kPolygonClip) ? kPartPolygonClip : 0;
    case 'S':
      if (is(kShowEntities)) return kPartShowEntities;
      if (is(kShowExternalEntities)) return kPartShowExternalEntities;
      return is(kSectionViewMarks) ? kPartSectionViewMarks : 0;
    default:
      return 0;
  }
}

// Joins the bits of all keys in one pass. A row with keys under "LM." and "HE." gives bit 1 and
// bit 10, that is 0x402, however many entries each part has.
std::uint32_t PartsOfRow(const tools::Dictionary& row) {
  std::uint32_t parts = 0;
  for (std::size_t i = 0; i < row.Count(); ++i) parts |= PartOfKey(row.Key(i));
  return parts;
}

// Keys of one list element's fields (prefix + i + "." + field) of the lists above, whose
// prefixes and fields are short, built in one buffer on the stack.
class ElementKeys {
 public:
  // Sets the fixed front of the keys for one element: "HollowRanges." with index 3 leaves
  // "HollowRanges.3." and base_ at 15. to_chars writes no terminator, so the new length comes from
  // the pointer it returns. Call this before asking for a field.
  void Element(std::string_view prefix, std::size_t index) {
    base_ = 0;
    Append(prefix);
    const auto digits = std::to_chars(key_ + base_, key_ + sizeof key_, index);
    base_ = static_cast<std::size_t>(digits.ptr - key_);
    Append(".");
  }
  // Puts the field behind the fixed front without moving base_, so the next field overwrites this
  // one and the front is built once per element. The returned view points into the buffer and
  // holds good only until the next call, so use each key before asking for another.
  std::string_view operator()(std::string_view field) {
    std::copy(field.begin(), field.end(), key_ + base_);
    return std::string_view(key_, base_ + field.size());
  }

 private:
  void Append(std::string_view text) {
    std::copy(text.begin(), text.end(), key_ + base_);
    base_ += text.size();
  }
  // A prefix of 16 characters, 20 digits, the point and a field of 6 fit.
  char key_[64];
  // Length of the fixed front, up to and including the point after the index.
  std::size_t base_ = 0;
};

// Places one flag in a byte: Bit(true, 5) is 0x20, and a flag that is off gives 0, so the results
// can be joined with |.
std::uint8_t Bit(bool on, int bit) { return on ? static_cast<std::uint8_t>(1u << bit) : std::uint8_t{0}; }

}  // namespace

std::unique_ptr<databases::DbEntity> Viewport::Clone() const { return CloneOf(*this); }

// The base part is copied first, whatever the source is; a source that is not a Viewport adds
// nothing more. For a Viewport the whole field block is assigned at once, so a field added to it
// is copied without a change here. The assignment makes no Backup call, unlike the setters further
// down.
void Viewport::Copy(const databases::DbEntity& source) {
  SystemEntity::Copy(source);
  const auto* s = dynamic_cast<const Viewport*>(&source);
  if (!s || s == this) return;
  // Kept aside because the assignment of the whole block would overwrite it: this switch stays
  // that of the target and does not come from the source.
  const bool ownBaseAngleSwitch = d.enabledPointReviseBaseAngle;
  d = s->d;
  d.enabledPointReviseBaseAngle = ownBaseAngleSwitch;
  // The hidden-line settings are an object after a copy, the defaults when the source has
  // none; whether they are saved travels with autoHiddenLineSettingsStored.
  d.autoHiddenLineSettings = s->AutoHiddenLineSettings();
}

// Adds the layout to the references of the base, under the same name as its stored key. An ID of 0
// refers to nothing and is left out.
std::vector<databases::DbEntity::Reference> Viewport::References() const {
  std::vector<Reference> out = SystemEntity::References();
  if (d.layoutID != 0) out.push_back({kLayoutID, d.layoutID});
  return out;
}

// Starts from a new Viewport, so everything that CopyByCopyPaste does not take over keeps the
// value of a fresh object, the layout ID and the masks among them.
std::unique_ptr<databases::DbEntity> Viewport::CloneByCopyPaste() const {
  auto copy = std::make_unique<Viewport>();
  copy->CopyByCopyPaste(*this);
  return copy;
}

void Viewport::CopyByCopyPaste(const databases::DbEntity& source) {
  SystemEntity::Copy(source);  // the base part only: this class pastes less than a copy
  const auto* s = dynamic_cast<const Viewport*>(&source);
  if (!s || s == this) return;
  // Only these three fields are pasted. The rest of the target's own fields, such as range, clip
  // and entity lists, stay as they are.
  d.name = s->d.name;
  d.view = s->d.view;
  d.scale = s->d.scale;
}

// Stores the plain fields unconditionally, but the masks, print designs, entity lists and polygon
// only when they exist. Read draws its conclusions from which keys are missing, so a part that is
// none has to leave no key at all. Every key and element field used here has its counterpart in
// Read, and the two must be changed together.
void Viewport::Write(tools::DictionaryWriter& writer) {
  SystemEntity::Write(writer);
  // Has to come before the first field of this class is written, so that whatever it brings up to
  // date in the fields reaches the row.
  UpdateMember();
  writer.WriteID(kLayoutID, d.layoutID);
  // The three texts are always written. The stored format has no null text, so each is
  // written as the text it stands for: a null name and a null older-form list as "" (which
  // is what they read as everywhere), null reference names as the names they derive from the
  // older form. A row without the keys (an older file) still reads them as null.
  writer.WriteString(kName, d.name.value_or(std::string()));
  writer.WriteBoolean(kDependOnLayout, d.dependOnLayout);
  writer.WriteSingle(kRangeX, d.range.X);
  writer.WriteSingle(kRangeY, d.range.Y);
  writer.WriteSingle(kRangeHeight, d.range.Height);
  writer.WriteSingle(kRangeWidth, d.range.Width);
  writer.WriteSingle(kMarginLeft, d.marginLeft);
  writer.WriteSingle(kMarginTop, d.marginTop);
  writer.WriteSingle(kMarginRight, d.marginRight);
  writer.WriteSingle(kMarginBottom, d.marginBottom);
  writer.WriteDouble(kElevation, d.view.Elevation);
  writer.WriteDouble(kDirection, d.view.Direction);
  writer.WriteDouble(kRotate, d.view.Rotate);
  writer.WriteDouble(kScale, d.scale);
  writer.WritePoint(kOffset, d.offset);
  // Written even when false: Read takes the mere presence of this key as the sign that a saved
  // offset follows.
  writer.WriteBoolean(kHasSavedOffset, d.hasSavedOffset);
  writer.WritePoint(kSavedOffset, d.savedOffset);
  writer.WriteDouble(kGridPitch, d.gridPitch);
  writer.WritePoint(kGridOrigin, d.gridOrigin);
  writer.WriteUInt32(kHiddenLineNo, d.hiddenLineNo);
  writer.WriteString(kViewportNames, d.viewportNames.value_or(std::string()));
  writer.WriteString(kReferenceViewportNames, ReferenceViewportNames());
  // No polygon writes no key. A polygon without points does not survive as such: Read finds a
  // count of 0 and gives none.
  if (d.polygonClip)
    tools::WriteList(writer, kPolygonClip, *d.polygonClip,
                     [](tools::DictionaryWriter& w, const std::string& p, const math::PointF& pt) {
                       w.WriteSingle(p + "X", pt.X);
                       w.WriteSingle(p + "Y", pt.Y);
                     });
  WriteRecord(writer, kLayerMask, d.layerMask);
  WriteRecord(writer, kExternalLayerMask, d.externalLayerMask);
  WriteRecord(writer, kExternalGroupMask, d.externalGroupMask);
  WriteRecord(writer, kLayerPrintDesigns, d.layerPrintDesigns);
  WriteRecord(writer, kExternalLayerPrintDesigns, d.externalLayerPrintDesigns);
  WriteRecord(writer, kFloorMask, d.floorMask);
  WriteRecord(writer, kExternalFloorMask, d.externalFloorMask);
  WriteRecord(writer, kExternalGroupFloorMask, d.externalGroupFloorMask);
  WriteRecord(writer, kExternalDoubleSingleStatus, d.externalDoubleSingleStatus);
  // The flag is written in both cases, and Read goes by it alone. The clip is therefore not among
  // the parts that PartOfKey looks for.
  writer.WriteBoolean(kClip, d.clip.has_value());
  if (d.clip) d.clip->Write(writer, kClipPrefix);
  WriteIDList(writer, kHideEntities, d.hideEntityIDs);
  WriteIDList(writer, kShowEntities, d.showEntityIDs);
  WriteIDList(writer, kHideExternalEntities, d.hideExternalEntityIDs);
  WriteIDList(writer, kShowExternalEntities, d.showExternalEntityIDs);
  WriteIDList(writer, kSectionViewMarks, d.sectionViewMarkIDs);
  writer.WriteDouble(kPointReviseBaseAngle, d.pointReviseBaseAngle);
  writer.WriteDouble(kLastLockScale, d.lastLockScale);
  writer.WriteDouble(kLastLockViewElevation, d.lastLockView.Elevation);
  writer.WriteDouble(kLastLockViewDirection, d.lastLockView.Direction);
  writer.WriteDouble(kLastLockViewRotate, d.lastLockView.Rotate);
  writer.WritePoint(kLastLockCenter, d.lastLockCenter);
  writer.WriteInt32(kSortNo, d.sortNo);
  writer.WriteEnum(kBaseAlignment, d.baseAlignment);
  // Packs eight flags into one byte, the first in the lowest bit: a viewport with only enabledGrid
  // and lock set stores 0x01 | 0x20 = 0x21. The positions must match the masks in Read, and moving
  // one would change the meaning of rows already saved. All eight bits are in use.
  writer.WriteByte(kBits, Bit(d.enabledGrid, 0) | Bit(d.gridPitchPaperMode, 1) | Bit(d.enabledPlanBasePoint, 2) |
                              Bit(d.enabledArchitectureBaseLine, 3) | Bit(d.enabledFloorHeightLine, 4) |
                              Bit(d.lock, 5) | Bit(d.nonBackground, 6) | Bit(d.pointReviseOnPaper, 7));
  // A ninth flag does not fit the byte above and has its own, of which only the lowest bit is
  // used.
  writer.WriteByte(kBits2, Bit(d.autoHiddenLine, 0));
  // Both tests are needed. After a copy or a read the settings object exists even for a viewport
  // without settings of its own, so its presence alone does not mean that it is to be saved.
  if (d.autoHiddenLineSettings && d.autoHiddenLineSettingsStored)
    d.autoHiddenLineSettings->Write(writer, kAutoHiddenLineSettings);
  writer.WriteBoolean(kFramePrint, d.enablePrint);
  // The pens are written as stored, not through their getters. An unset pen therefore stays 0 in
  // the row and keeps following the default, where the getter would fix it at 7, 22 or 1.
  writer.WriteInt16(kFramePenColor, d.framePenColor);
  writer.WriteInt16(kFramePenWidth, d.framePenWidth);
  writer.WriteInt16(kFramePenPattern, d.framePenPattern);
  // A viewport without label data writes the defaults that Label returns, so these keys are in the
  // row either way, and this write does not create the data in the object.
  const PrintViewportNameData& label = Label();
  writer.WriteBoolean(kEnableViewportNamePrint, label.Enable);
  writer.WriteEnum(kViewportNamePrint, label.PrintType);
  writer.WriteEnum(kViewportNamePosition, label.Position);
  writer.WriteInt16(kViewportNameColor, label.Color);
  writer.WriteString(kViewportNameFontName, label.FontName);
  writer.WriteDouble(kViewportNameSize, label.Size);
  writer.WriteDouble(kViewportNameFontRatio, label.FontRatio);
  writer.WriteBoolean(kViewportNameBold, label.Bold);
  writer.WriteBoolean(kViewportNameItalic, label.Italic);
  writer.WriteEnum(kViewportNameDecoration, label.Decoration);
  writer.WriteDouble(kViewportNameMargin, label.Margin);
  // Unlike the polygon, a missing list is handed on as an empty one and not skipped.
  tools::WriteList(writer, kHollowRanges, d.hollowRangeList.value_or(std::vector<math::RectangleF>{}),
                   [](tools::DictionaryWriter& w, const std::string& p, const math::RectangleF& r) {
                     w.WriteSingle(p + "X", r.X);
                     w.WriteSingle(p + "Y", r.Y);
                     w.WriteSingle(p + "Width", r.Width);
                     w.WriteSingle(p + "Height", r.Height);
                   });
}

// Fills the fields from a row and may run on an object that already holds values. The optional
// parts are therefore cleared explicitly when the row lacks them; otherwise a mask or list from
// before would stay and be taken for the row's own.
void Viewport::Read(tools::DictionaryReader& reader) {
  SystemEntity::Read(reader);
  // Scans the keys once, before any part is read. From here on an absent part costs one bit test.
  const std::uint32_t parts = PartsOfRow(reader.Source());
  const auto has = [parts](std::uint32_t part) { return (parts & part) != 0; };
  ElementKeys keys;
  reader.ReadID(kLayoutID, d.layoutID);
  ReadOptionalString(reader, kName, d.name);
  reader.ReadBoolean(kDependOnLayout, d.dependOnLayout);
  // Read into a new rectangle and assigned whole, so that no side of the former range can remain.
  math::RectangleF range;
  reader.ReadSingle(kRangeX, range.X);
  reader.ReadSingle(kRangeY, range.Y);
  reader.ReadSingle(kRangeHeight, range.Height);
  reader.ReadSingle(kRangeWidth, range.Width);
  d.range = range;
  reader.ReadSingle(kMarginLeft, d.marginLeft);
  reader.ReadSingle(kMarginTop, d.marginTop);
  reader.ReadSingle(kMarginRight, d.marginRight);
  reader.ReadSingle(kMarginBottom, d.marginBottom);
  reader.ReadDouble(kElevation, d.view.Elevation);
  reader.ReadDouble(kDirection, d.view.Direction);
  reader.ReadDouble(kRotate, d.view.Rotate);
  reader.ReadDouble(kScale, d.scale);
  reader.ReadPoint(kOffset, d.offset);
  // A row without the flag has no saved offset to offer, so the current one takes its place: with
  // an offset of (5, 2) the saved offset becomes (5, 2) too, marked as not saved. This relies on
  // kOffset having been read just before. When the key is there, the point is read even if the
  // flag is false.
  if (reader.ReadBoolean(kHasSavedOffset, d.hasSavedOffset)) {
    reader.ReadPoint(kSavedOffset, d.savedOffset);
  } else {
    d.hasSavedOffset = false;
    d.savedOffset = d.offset;
  }
  reader.ReadDouble(kGridPitch, d.gridPitch);
  reader.ReadPoint(kGridOrigin, d.gridOrigin);
  reader.ReadUInt32(kHiddenLineNo, d.hiddenLineNo);
  ReadOptionalString(reader, kViewportNames, d.viewportNames);
  ReadOptionalString(reader, kReferenceViewportNames, d.referenceViewportNames);
  // Cleared first, so that a row without the part, or with a count of 0, leaves none and not the
  // former polygon.
  d.polygonClip.reset();
  if (has(kPartPolygonClip)) {
    const std::size_t count = tools::ReadCount(reader, kPolygonClip);
    if (count > 0) {
      // The points are made up front and filled in place. keys builds "PolygonClip.0." once and
      // then adds "X" and "Y" to it, which spares a string for each coordinate.
      std::vector<math::PointF> polygon(count);
      for (std::size_t i = 0; i < count; ++i) {
        keys.Element(kPolygonClip, i);
        reader.ReadSingle(keys("X"), polygon[i].X);
        reader.ReadSingle(keys("Y"), polygon[i].Y);
      }
      d.polygonClip = std::move(polygon);
    }
  }
  // Works for any record type, as each mask or design field has its own. The bit and the prefix
  // passed together must belong to the same part: a wrong bit would clear a record that the row
  // does hold.
  const auto readRecord = [&](std::uint32_t part, const char* prefix, auto& record) {
    if (has(part))
      ReadRecordOrNone(reader, prefix, record);
    else
      record.reset();
  };
  readRecord(kPartLayerMask, kLayerMask, d.layerMask);
  readRecord(kPartExternalLayerMask, kExternalLayerMask, d.externalLayerMask);
  readRecord(kPartExternalGroupMask, kExternalGroupMask, d.externalGroupMask);
  readRecord(kPartLayerPrintDesigns, kLayerPrintDesigns, d.layerPrintDesigns);
  readRecord(kPartExternalLayerPrintDesigns, kExternalLayerPrintDesigns, d.externalLayerPrintDesigns);
  readRecord(kPartFloorMask, kFloorMask, d.floorMask);
  readRecord(kPartExternalFloorMask, kExternalFloorMask, d.externalFloorMask);
  readRecord(kPartExternalGroupFloorMask, kExternalGroupFloorMask, d.externalGroupFloorMask);
  readRecord(kPartExternalDoubleSingleStatus, kExternalDoubleSingleStatus, d.externalDoubleSingleStatus);
  bool hasClip = false;
  reader.ReadBoolean(kClip, hasClip);
  if (hasClip) {
    // A new object for each read, so nothing of an earlier clip mixes with the stored one.
    plinth::drawing::ViewportClip clip;
    clip.Read(reader, kClipPrefix);
    d.clip = clip;
  } else {
    d.clip.reset();
  }
  // The counterpart of readRecord for the ID lists, with the same pairing of bit and prefix.
  const auto readList = [&](std::uint32_t part, const char* prefix, auto& list) {
    if (has(part))
      ReadIDList(reader, prefix, list);
    else
      list.reset();
  };
  readList(kPartHideEntities, kHideEntities, d.hideEntityIDs);
  readList(kPartShowEntities, kShowEntities, d.showEntityIDs);
  readList(kPartHideExternalEntities, kHideExternalEntities, d.hideExternalEntityIDs);
  readList(kPartShowExternalEntities, kShowExternalEntities, d.showExternalEntityIDs);
  readList(kPartSectionViewMarks, kSectionViewMarks, d.sectionViewMarkIDs);
  reader.ReadDouble(kPointReviseBaseAngle, d.pointReviseBaseAngle);
  reader.ReadDouble(kLastLockScale, d.lastLockScale);
  reader.ReadDouble(kLastLockViewElevation, d.lastLockView.Elevation);
  reader.ReadDouble(kLastLockViewDirection, d.lastLockView.Direction);
  reader.ReadDouble(kLastLockViewRotate, d.lastLockView.Rotate);
  reader.ReadPoint(kLastLockCenter, d.lastLockCenter);
  reader.ReadInt32(kSortNo, d.sortNo);
  reader.ReadEnum(kBaseAlignment, d.baseAlignment);
  // Undoes the packing done in Write. A byte of 0x21 turns on enabledGrid and lock and turns the
  // other six off, so flags from before the read do not linger.
  std::uint8_t bits = 0;
  reader.ReadByte(kBits, bits);
  d.enabledGrid = bits & 0x01;
  d.gridPitchPaperMode = bits & 0x02;
  d.enabledPlanBasePoint = bits & 0x04;
  d.enabledArchitectureBaseLine = bits & 0x08;
  d.enabledFloorHeightLine = bits & 0x10;
  d.lock = bits & 0x20;
  d.nonBackground = bits & 0x40;
  d.pointReviseOnPaper = bits & 0x80;
  std::uint8_t bits2 = 0;
  reader.ReadByte(kBits2, bits2);
  d.autoHiddenLine = bits2 & 0x01;
  // After a read the settings object exists in any case, as after Copy, and the stored mark alone
  // tells whether it came from the row.
  if (!d.autoHiddenLineSettings) d.autoHiddenLineSettings.emplace();
  // Saved again only when the row held them: a viewport that never had settings of its own
  // writes none, before and after a reopen.
  d.autoHiddenLineSettingsStored = has(kPartAutoHiddenLineSettings);
  // Without stored settings the object goes back to the defaults, as it may still hold what an
  // earlier row or a setter put there.
  if (d.autoHiddenLineSettingsStored)
    d.autoHiddenLineSettings->Read(reader, kAutoHiddenLineSettings);
  else
    *d.autoHiddenLineSettings = tools::AutoHiddenLineSettings();
  reader.ReadBoolean(kFramePrint, d.enablePrint);
  reader.ReadInt16(kFramePenColor, d.framePenColor);
  reader.ReadInt16(kFramePenWidth, d.framePenWidth);
  reader.ReadInt16(kFramePenPattern, d.framePenPattern);
  // emplace throws away any former label data and starts from the defaults before the stored
  // values are read over them. From here on the viewport has label data of its own.
  PrintViewportNameData& label = d.printViewportNameData.emplace();
  reader.ReadBoolean(kEnableViewportNamePrint, label.Enable);
  reader.ReadEnum(kViewportNamePrint, label.PrintType);
  reader.ReadEnum(kViewportNamePosition, label.Position);
  reader.ReadInt16(kViewportNameColor, label.Color);
  reader.ReadString(kViewportNameFontName, label.FontName);
  reader.ReadDouble(kViewportNameSize, label.Size);
  reader.ReadDouble(kViewportNameFontRatio, label.FontRatio);
  reader.ReadBoolean(kViewportNameBold, label.Bold);
  reader.ReadBoolean(kViewportNameItalic, label.Italic);
  reader.ReadEnum(kViewportNameDecoration, label.Decoration);
  reader.ReadDouble(kViewportNameMargin, label.Margin);
  std::vector<math::RectangleF> hollows;
  if (has(kPartHollowRanges)) {
    const std::size_t count = tools::ReadCount(reader, kHollowRanges);
    // The stored count is only an upper bound. Of three ranges, one with Width 0, two are kept, so
    // positions in this list need not match the indices in the row.
    hollows.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
      math::RectangleF rect;
      keys.Element(kHollowRanges, i);
      reader.ReadSingle(keys("X"), rect.X);
      reader.ReadSingle(keys("Y"), rect.Y);
      reader.ReadSingle(keys("Width"), rect.Width);
      reader.ReadSingle(keys("Height"), rect.Height);
      // A range without area cuts nothing out of the frame.
      if (rect.Width > 0.0f && rect.Height > 0.0f) hollows.push_back(rect);
    }
  }
  // A row without hollow ranges gives an empty list here, not none.
  d.hollowRangeList = std::move(hollows);
  // The paper-space record depends on the row alone: filled here, on the thread that reads
  // the row, the add event of an open only has to check it and take it.
  if (!readRecord_) readRecord_ = std::make_unique<Record>();
  // Runs last, once all the fields above have their values from the row. A record left from an
  // earlier read is filled again and not replaced.
  FillRecord(*readRecord_);
}

// Takes over the settings of another viewport value by value through the setters, where Copy
// assigns the fields directly. What this viewport is and where it sits is left alone: no setter is
// called here for the layout ID, the range, the offset or the sort number.
void Viewport::CopyBasicData(Viewport& s) {
  // A source that depends on its layout passes on an empty name instead of what its Name()
  // returns.
  SetName(s.DependOnLayout() ? std::string() : s.Name());
  SetScale(s.Scale());
  SetView(s.View());
  SetBaseAlignment(s.BaseAlignment());
  SetMarginLeft(s.MarginLeft());
  SetMarginTop(s.MarginTop());
  SetMarginRight(s.MarginRight());
  SetMarginBottom(s.MarginBottom());
  SetNonBackground(s.NonBackground());
  SetAutoHiddenLine(s.AutoHiddenLine());
  // Several setters below take a pointer, while the getters are held in named locals: each local
  // gives the setter an address that stays valid for the whole call.
  const tools::AutoHiddenLineSettings settings = s.AutoHiddenLineSettings();
  SetAutoHiddenLineSettings(&settings);
  SetEnabledGrid(s.EnabledGrid());
  SetGridPitchPaperMode(s.GridPitchPaperMode());
  SetGridPitch(s.GridPitch());
  SetGridOrigin(s.GridOrigin());
  SetEnabledPlanBasePoint(s.EnabledPlanBasePoint());
  SetEnabledFloorHeightLine(s.EnabledFloorHeightLine());
  SetReferenceViewportNames(s.ReferenceViewportNames());
  SetLayerMask(s.LayerMask());
  SetExternalLayerMask(s.ExternalLayerMask());
  SetExternalGroupMask(s.ExternalGroupMask());
  SetFloorMask(s.FloorMask());
  SetExternalFloorMask(s.ExternalFloorMask());
  const std::optional<plinth::drawing::ViewportClip> clip = s.Clip();
  // An absent clip is passed as a null pointer, which keeps it apart from a clip with default
  // values.
  SetClip(clip ? &*clip : nullptr);
  // For the four entity lists the pointer is never null, also when the source has no such list;
  // the setter then gets whatever the getter returned for it.
  const tools::UInt32Collection hide = s.HideEntityIDs();
  SetHideEntityIDs(&hide);
  const tools::UInt32Collection show = s.ShowEntityIDs();
  SetShowEntityIDs(&show);
  const tools::EntityKeySet hideExternal = s.HideExternalEntityIDs();
  SetHideExternalEntityIDs(&hideExternal);
  const tools::EntityKeySet showExternal = s.ShowExternalEntityIDs();
  SetShowExternalEntityIDs(&showExternal);
  SetLayerPrintDesigns(s.LayerPrintDesigns());
  SetExternalLayerPrintDesigns(s.ExternalLayerPrintDesigns());
  SetLock(s.Lock());
  SetEnablePrint(s.EnablePrint());
  // The pen getters have already replaced a 0 by the default, so the source's unset state does not
  // travel as such. A source with colour 0 passes 7: a target with colour 3 then stores 7, while
  // an unset target stays at 0, because SetFramePen sees no difference.
  SetFramePenColor(s.FramePenColor());
  SetFramePenWidth(s.FramePenWidth());
  SetFramePenPattern(s.FramePenPattern());
  SetEnableViewportNamePrint(s.EnableViewportNamePrint());
  SetViewportNamePrint(s.ViewportNamePrint());
  SetViewportNamePosition(s.ViewportNamePosition());
  SetViewportNameColor(s.ViewportNameColor());
  SetViewportNameFontName(s.ViewportNameFontName());
  SetViewportNameSize(s.ViewportNameSize());
  SetViewportNameFontRatio(s.ViewportNameFontRatio());
  SetViewportNameBold(s.ViewportNameBold());
  SetViewportNameItalic(s.ViewportNameItalic());
  SetViewportNameDecoration(s.ViewportNameDecoration());
  SetViewportNameMargin(s.ViewportNameMargin());
  // As with the entity lists, the address is that of a local and so not null, even for a source
  // without a polygon.
  const std::vector<math::PointF> polygon = s.PolygonClip();
  SetPolygonClip(&polygon);
  // Here the switch does come from the source, whereas Copy keeps the target's own.
  SetEnabledPointReviseBaseAngle(s.EnabledPointReviseBaseAngle());
  SetPointReviseBaseAngle(s.PointReviseBaseAngle());
  SetPointReviseOnPaper(s.PointReviseOnPaper());
  // Works with the IDs of both viewports and not with their fields, the source first and this one
  // second.
  CopyViewportInfoOfEntity(s.ID(), ID());
}

// --- frame and name-label printing ---------------------------------------------------------

void Viewport::SetEnablePrint(bool value) { ChangeField(*this, d.enablePrint, value); }

// Serves all three pens through a pointer to the field. A stored 0 is answered with the fallback,
// so an unset width reads as 22, and the field itself is not touched.
std::int16_t Viewport::FramePen(std::int16_t ViewportData::*field, std::int16_t fallback) const {
  const std::int16_t stored = d.*field;
  return stored == 0 ? fallback : stored;
}

void Viewport::SetFramePen(std::int16_t ViewportData::*field, std::int16_t fallback,
                           std::int16_t value) {
  // Asking for 0 means asking for the default, and the default itself is what gets stored: with
  // colour 3 in place, setting 0 stores 7. Doing this first lets the comparison below work on
  // effective values, so that 7 or 0 on an unset colour changes nothing.
  if (value == 0) value = fallback;
  // An unset pen already is the default: storing the default in its place would change the
  // saved row with nothing to undo.
  if (FramePen(field, fallback) == value) return;
  // The snapshot holds the stored value as it is, a 0 included, so undo gives it back.
  Backup();
  d.*field = value;
}

std::int16_t Viewport::FramePenColor() const {
  return FramePen(&ViewportData::framePenColor, kDefaultFramePenColor);
}
std::int16_t Viewport::FramePenWidth() const {
  return FramePen(&ViewportData::framePenWidth, kDefaultFramePenWidth);
}
std::int16_t Viewport::FramePenPattern() const {
  return FramePen(&ViewportData::framePenPattern, kDefaultFramePenPattern);
}

void Viewport::SetFramePenColor(std::int16_t value) {
  SetFramePen(&ViewportData::framePenColor, kDefaultFramePenColor, value);
}
void Viewport::SetFramePenWidth(std::int16_t value) {
  SetFramePen(&ViewportData::framePenWidth, kDefaultFramePenWidth, value);
}
void Viewport::SetFramePenPattern(std::int16_t value) {
  SetFramePen(&ViewportData::framePenPattern, kDefaultFramePenPattern, value);
}

// Lets callers read the label without asking whether it exists. The fallback is one constant
// object shared by all viewports, so the result is for reading only; writing goes through
// OwnLabel.
const PrintViewportNameData& Viewport::Label() const {
  static const PrintViewportNameData defaults;
  return d.printViewportNameData ? *d.printViewportNameData : defaults;
}

// Creates the label data on first need, with the same defaults that Label showed until then, so
// setting one field leaves the others reading as before.
PrintViewportNameData& Viewport::OwnLabel() {
  if (!d.printViewportNameData) d.printViewportNameData.emplace();
  return *d.printViewportNameData;
}

template <class T>
void Viewport::SetLabelField(T PrintViewportNameData::*field, const T& value) {
  // The comparison goes through Label, so setting a default value on a viewport without label data
  // creates nothing. It is an exact comparison: for the sizes, ratio and margin the smallest
  // difference counts as a change, and a NaN never equals the stored value.
  if (Label().*field == value) return;
  // Has to come before OwnLabel, which may create the label data: the snapshot then still holds
  // the state without it.
  Backup();
  OwnLabel().*field = value;
}

// Each of these setters names one field and leaves the rest to SetLabelField. The type is deduced
// from both the field and the value, so the parameter must have exactly the field's type. Each
// call that changes something makes its own Backup call.
void Viewport::SetEnableViewportNamePrint(bool v) { SetLabelField(&PrintViewportNameData::Enable, v); }
void Viewport::SetViewportNamePrint(ViewportNamePrintType v) { SetLabelField(&PrintViewportNameData::PrintType, v); }
void Viewport::SetViewportNamePosition(primitives::TextAlignment v) {
  SetLabelField(&PrintViewportNameData::Position, v);
}
void Viewport::SetViewportNameColor(std::int16_t v) { SetLabelField(&PrintViewportNameData::Color, v); }
void Viewport::SetViewportNameFontName(const std::string& v) { SetLabelField(&PrintViewportNameData::FontName, v); }
void Viewport::SetViewportNameSize(double v) { SetLabelField(&PrintViewportNameData::Size, v); }
void Viewport::SetViewportNameFontRatio(double v) { SetLabelField(&PrintViewportNameData::FontRatio, v); }
void Viewport::SetViewportNameBold(bool v) { SetLabelField(&PrintViewportNameData::Bold, v); }
void Viewport::SetViewportNameItalic(bool v) { SetLabelField(&PrintViewportNameData::Italic, v); }
void Viewport::SetViewportNameDecoration(primitives::TextDecoration v) {
  SetLabelField(&PrintViewportNameData::Decoration, v);
}
void Viewport::SetViewportNameMargin(double v) { SetLabelField(&PrintViewportNameData::Margin, v); }

}  // namespace plinth::entities::drawing
