/*
 * Turns the markers of a drawing into BCF topics and back. Export walks the markers in panel
 * order, builds each topic from the marker's fields or from the markup kept at an earlier import,
 * optionally adds clash results, and writes the container. Import reads a container, matches
 * topics to markers by normalised GUID, updates or creates markers, pins and links, and stores
 * what a marker cannot hold in topic records. Both directions share those records: export reads
 * them for dates, priority and kept files, and import rewrites them. GUIDs are derived from stable
 * seeds and fields are fingerprinted, so that a file exported twice or brought back unchanged does
 * not look modified.
 */
#include "plinth/bcf/BcfExchange.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <map>
#include <set>
#include <unordered_map>

#include "plinth/bcf/BcfTopicRecords.h"
#include "plinth/bcf/ClashTopics.h"
#include "plinth/bcf/Guids.h"
#include "plinth/host/entities/Entity.h"
#include "plinth/host/entities/MarkerShapes.h"
#include "plinth/markers/Marker.h"
#include "plinth/markers/MarkerManagement.h"

namespace plinth::bcf {

namespace {

using entities::drawing::Marker;
using entities::drawing::MarkerManagement;
using tools::MarkerComment;
using Condition = MarkerComment::ConditionTypes;

// Drawing coordinates are in millimetres and camera coordinates in metres; this factor is applied
// at each crossing.
constexpr double kMillimetresPerMetre = 1000.0;
constexpr double kViewHeight = 10.0;          // metres shown by a marker's plan view
// SplitType steps over this text by a fixed length of 2, so a separator of another length needs a
// change there as well.
constexpr const char* kTypeSeparator = ", ";  // between the labels that make a marker's type

// Undoes JoinLabels. Parts that are blank are dropped, the others are kept untrimmed: "A, , B"
// gives "A" and "B", and an empty type gives no labels.
std::vector<std::string> SplitType(const std::string& type) {
  std::vector<std::string> out;
  std::size_t start = 0;
  while (start <= type.size()) {
    std::size_t end = type.find(kTypeSeparator, start);
    if (end == std::string::npos) end = type.size();
    std::string part = type.substr(start, end - start);
    if (part.find_first_not_of(" \t\r\n") != std::string::npos) out.push_back(part);
    // Skips the two characters of the separator. After the last part, end equals the size, so
    // start passes it and the loop ends: for "A, B" start goes 0, 3, 6 against a size of 4.
    start = end + 2;
  }
  return out;
}

// A label that itself contains ", " comes back from SplitType as two, which is why FromKept
// compares the joined text and not the lists.
std::string JoinLabels(const std::vector<std::string>& labels) {
  std::string out;
  for (const std::string& l : labels) out += (out.empty() ? "" : kTypeSeparator) + l;
  return out;
}

// A topic status as one of our conditions: the member names, in any case and with or without
// blanks, underscores or hyphens, and "Solved" for resolved.
std::optional<Condition> ConditionOfStatus(const std::string& status) {
  // Folding is ASCII only: "In_Progress" and "in progress" both become "inprogress".
  std::string key;
  for (char c : status) {
    if (c == ' ' || c == '_' || c == '-') continue;
    key += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  }
  if (key == "solved") return Condition::Resolved;
  // The names are lower-cased but not stripped, so a condition name has to be free of blanks,
  // underscores and hyphens to match the key.
  for (const auto& [name, value] : MarkerComment::ConditionNames()) {
    std::string lower(name);
    for (char& c : lower)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (key == lower) return value;
  }
  // Callers treat no match as Condition::None, but the importer also counts it and keeps the text
  // in the record.
  return std::nullopt;
}

// A marker whose own GUID does not normalise gets one derived from its ID, so its topic keeps the
// same GUID as long as the ID stays the same.
std::string TopicGuidOf(const Marker& m) {
  return NormalGuid(m.GUID()).value_or(DeriveGuid("marker/" + std::to_string(m.ID())));
}

// Our comment GUIDs need not be GUIDs; the file always gets one, the same on every export.
std::string CommentGuidInFile(const std::string& topicGuid, const std::string& commentGuid) {
  // The topic's GUID is part of the seed, so that equal comment identifiers in two markers give
  // different GUIDs. MergeComments and FromKept repeat this call to find a comment again; changing
  // the seed would break that match with files already written.
  return NormalGuid(commentGuid).value_or(DeriveGuid(topicGuid + "/comment/" + commentGuid));
}

// A floor name that is empty or unknown counts as level 0; of two floors with one name the first
// decides.
double FloorLevel(const databases::Database& db, const std::string& floor) {
  for (const auto& f : db.FloorHeightSetting().Floors())
    if (f.Name == floor) return f.Level;
  return 0.0;
}

// The shape that places the marker: its first pin, else its first shape.
entities::MarkerShape* PlacingShape(const databases::Database& db, const Marker& m) {
  // IDs that find no entity, or one that is not a marker shape, are skipped. The first other shape
  // is remembered while the search for a pin goes on.
  entities::MarkerShape* first = nullptr;
  for (std::uint32_t id : m.GetLinkedListOnlyShape()) {
    auto* shape = dynamic_cast<entities::MarkerShape*>(db.FindEntity(id));
    if (!shape) continue;
    if (dynamic_cast<const entities::Pin*>(shape)) return shape;
    if (!first) first = shape;
  }
  return first;
}

// The camera stands at the shape itself. For a pin the height is summed up: base point (2500,
// 4000, 0) on a floor at 3000 with height 1200 gives the view point (2.5, 4.0, 4.2) in metres.
// PlaceOfCamera and AtLevel take this apart again on import; the camera's direction stays at its
// default.
BcfCamera PlanCamera(const databases::Database& db, const entities::MarkerShape& shape) {
  const math::Point p = shape.BasePoint();
  double z = p.Z;
  if (const auto* pin = dynamic_cast<const entities::Pin*>(&shape))
    z += FloorLevel(db, pin->BaseFloor()) + pin->Height();
  BcfCamera c;
  c.Orthogonal = true;
  c.ViewPoint = {p.X / kMillimetresPerMetre, p.Y / kMillimetresPerMetre, z / kMillimetresPerMetre};
  c.ViewToWorldScale = kViewHeight;
  return c;
}

// A null entity still gives a component: its IfcGuid is empty and the tool ID alone identifies it.
std::optional<BcfComponent> ComponentOf(const databases::DbEntity* e, std::string toolId) {
  BcfComponent c;
  if (e) c.IfcGuid = CompressGuid(e->GUID()).value_or("");
  c.AuthoringToolId = std::move(toolId);
  return c;
}

// A target in this drawing has its plain ID as tool ID, such as "57"; one in an external drawing
// has both IDs, such as "3:57".
std::vector<BcfComponent> Selection(const databases::Database& db, const Marker& m) {
  std::vector<BcfComponent> out;
  for (std::uint32_t id : m.GetLinkedListOnlyTargetEntity())
    if (auto c = ComponentOf(db.FindEntity(id), std::to_string(id))) out.push_back(*c);
  for (const tools::EntityKey& key : m.GetExternalTargetEntities())
    if (auto c = ComponentOf(db.FindEntity(key.ExternalID, key.EntityID),
                             std::to_string(key.ExternalID) + ":" + std::to_string(key.EntityID)))
      out.push_back(*c);
  return out;
}

// The marker's own viewpoint: its pin (else first shape) as a plan camera, its targets as the
// selection; none when it has neither.
void AddViewpoint(const databases::Database& db, const Marker& m, BcfTopic& t) {
  BcfViewpoint v;
  // Derived from the topic's GUID, so each export gives the viewpoint the same one.
  v.Guid = DeriveGuid(t.Guid + "/viewpoint");
  if (const entities::MarkerShape* shape = PlacingShape(db, m)) v.Camera = PlanCamera(db, *shape);
  v.Selection = Selection(db, m);
  if (v.Camera || !v.Selection.empty()) t.Viewpoints.push_back(std::move(v));
}

// The order decides the topics' indexes: first the markers as the panel lists them, then the
// remaining ones that are not external. The set of IDs keeps a marker found both ways, or listed
// twice, from becoming two topics.
std::vector<const Marker*> MarkersInOrder(const databases::Database& db) {
  std::vector<const Marker*> out;
  std::set<std::uint32_t> seen;
  const auto managements = db.FindEntities<MarkerManagement>();
  if (!managements.empty())
    for (const Marker* m : managements.front()->GetAllMarkerEntitiesOrderByPanel())
      if (seen.insert(m->ID()).second) out.push_back(m);
  for (const Marker* m : db.FindEntities<Marker>())
    if (!m->IsExternal() && seen.insert(m->ID()).second) out.push_back(m);
  return out;
}

// Without a record or without kept markup there is nothing to restore, and the exporter builds the
// topic from the marker. A version text that cannot be parsed is read as 3.0.
std::optional<BcfKeptTopic> KeptOf(const BcfTopicRecord* record) {
  if (!record || record->KeptMarkup.empty()) return std::nullopt;
  BcfKeptTopic kept;
  kept.Version = ParseVersion(record->KeptVersion).value_or(BcfVersion::V3_0);
  kept.Markup = record->KeptMarkup;
  kept.Files = record->KeptFiles;
  return kept;
}

std::string WithoutStandIn(const std::string& text) { return text == kStandIn ? std::string() : text; }

// A fingerprint of the fields of a topic that a marker can change, the same in every build.
std::string FieldsState(const BcfTopic& t) {
  std::uint64_t hash = 14695981039346656037ull;  // FNV-1a over length-prefixed texts
  // The length prefix keeps texts from running into each other: "ab", "c" is hashed as "2:ab1:c"
  // and "a", "bc" as "1:a2:bc".
  auto add = [&](const std::string& text) {
    const std::string part = std::to_string(text.size()) + ":" + text;
    for (const char c : part) {
      hash ^= static_cast<unsigned char>(c);
      hash *= 1099511628211ull;
    }
  };
  // The result is stored in the topic records and compared by later exports. Changing the fields,
  // their order or the hash makes the stored states differ, and edited kept topics then get a new
  // modified date.
  for (const std::string* text : {&t.Type, &t.Status, &t.Title, &t.Stage, &t.Description}) add(*text);
  // The counts separate the two lists, so that a label cannot pass for part of a comment.
  add(std::to_string(t.Labels.size()));
  for (const std::string& l : t.Labels) add(l);
  add(std::to_string(t.Comments.size()));
  for (const BcfComment& c : t.Comments)
    for (const std::string* text : {&c.Guid, &c.Date, &c.Author, &c.Text, &c.ViewpointGuid}) add(*text);
  // Sixteen hexadecimal digits and the terminating zero.
  char out[17];
  std::snprintf(out, sizeof out, "%016llx", static_cast<unsigned long long>(hash));
  return out;
}

// The topic a kept one becomes with the marker's fields: what the import took from the topic
// and the marker still says is given back as it was read; what the marker changed since
// replaces it, and then the topic counts as modified: at the date an earlier export recorded
// for the same fields, else now.
BcfTopic FromKept(const Marker& m, const BcfTopic& base, const BcfTopicRecord& record, const std::string& nowText,
                  const std::string& author) {
  // Starting from the topic as read keeps what no marker field covers, such as its priority and
  // viewpoints.
  BcfTopic t = base;
  bool changed = false;
  auto over = [&](std::string& field, const std::string& now) {
    if (WithoutStandIn(field) != now) {
      field = now;
      changed = true;
    }
  };
  over(t.Type, m.Classification());
  // Compared as conditions, not as texts: "Solved" stays as written while the marker is Resolved,
  // and a status that names no condition stays while the marker's condition is None.
  if (ConditionOfStatus(WithoutStandIn(base.Status)).value_or(Condition::None) != m.Condition()) {
    t.Status = MarkerComment::ConditionName(m.Condition());
    changed = true;
  }
  over(t.Title, m.Title());
  if (JoinLabels(base.Labels) != m.Type()) {
    t.Labels = SplitType(m.Type());
    changed = true;
  }
  over(t.Stage, m.Tab());
  over(t.Description, m.ContentText());
  std::unordered_map<std::string, const BcfComment*> byGuid;
  // If two comments of the topic share a GUID, the first one is used.
  for (const BcfComment& c : base.Comments) byGuid.emplace(c.Guid, &c);
  // Rebuilt in the marker's order, so comments deleted from the marker drop out.
  t.Comments.clear();
  for (const MarkerComment& c : m.Comments()) {
    const std::string guid = CommentGuidInFile(t.Guid, c.Guid);
    const auto it = byGuid.find(guid);
    BcfComment out{guid, ToXmlDateTime(c.DateTime), c.Author, c.CommentText, {}};
    if (it != byGuid.end()) {
      // Starts from the comment as read, so that its viewpoint reference survives.
      out = *it->second;
      // The date text is replaced only if it means another time than the marker's: one written
      // with "+02:00" keeps that form as long as the moment is the same.
      if (FromXmlDateTime(out.Date) != std::optional(c.DateTime)) out.Date = ToXmlDateTime(c.DateTime);
      out.Author = c.Author;
      out.Text = c.CommentText;
    }
    if (it == byGuid.end() || !(out == *it->second)) changed = true;
    t.Comments.push_back(std::move(out));
  }
  // Catches deleted comments; added and edited ones were caught in the loop.
  if (t.Comments.size() != base.Comments.size()) changed = true;
  if (changed) {
    // The fingerprint is taken after all fields are set and leaves out the modified date, so it
    // can be compared with the one RememberCreation stored. Exporting an edited topic twice thus
    // gives the date of the first of those exports both times.
    const bool recorded = !record.ModifiedDate.empty() && record.ModifiedState == FieldsState(t);
    t.ModifiedDate = recorded ? record.ModifiedDate : nowText;
    t.ModifiedAuthor = recorded ? record.ModifiedAuthor : author;
  }
  return t;
}

// The first holder found is the one in use; null as long as the drawing has none.
BcfTopicRecords* RecordsOf(const databases::Database& db) {
  const auto all = db.FindEntities<BcfTopicRecords>();
  return all.empty() ? nullptr : all.front();
}

// The list keeps the order of first appearance and the set answers whether a value is there
// already. Empty values are left out.
void AddOnce(std::vector<std::string>& list, std::set<std::string>& seen, const std::string& value) {
  if (!value.empty() && seen.insert(value).second) list.push_back(value);
}

}  // namespace

// --- dates -----------------------------------------------------------------------------------

std::string ToXmlDateTime(const math::DateTime& local) {
  // The fields are read as local time and written as UTC: 14:30 in a zone two hours ahead becomes
  // 12:30Z.
  std::tm tm{};
  tm.tm_year = local.Year - 1900;
  tm.tm_mon = local.Month - 1;
  tm.tm_mday = local.Day;
  tm.tm_hour = local.Hour;
  tm.tm_min = local.Minute;
  tm.tm_sec = local.Second;
  // Lets mktime find out whether summer time applies on that date; a fixed 0 would shift summer
  // dates by an hour.
  tm.tm_isdst = -1;
  const std::time_t t = std::mktime(&tm);
  std::tm utc{};
  if (t == static_cast<std::time_t>(-1) || !gmtime_r(&t, &utc)) utc = tm;  // outside the clock
  if (utc.tm_year + 1900 < 1) return "0001-01-01T00:00:00Z";               // before year 1 in UTC
  char text[40];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02dZ", utc.tm_year + 1900, utc.tm_mon + 1,
                utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec);
  return text;
}

// Accepts a date and time with optional fraction and zone, and returns it in local time. Anything
// left over after the zone makes the text invalid.
std::optional<math::DateTime> FromXmlDateTime(const std::string& text) {
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0, used = 0;
  // The %n count has to be 19, the length of "2024-05-01T12:30:00", which refuses shortened fields
  // such as "2024-5-1T12:30:00" even though six numbers were read.
  if (std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%n", &y, &mo, &d, &h, &mi, &s, &used) != 6 ||
      used != 19)
    return std::nullopt;
  std::size_t i = 19;
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;  // fractions are dropped
  }
  const math::DateTime asWritten{y, mo, d, h, mi, s};
  // Has to come before the conversion, because timegm carries fields that are out of range over
  // into the next unit instead of failing.
  if (!asWritten.IsValid()) return std::nullopt;
  if (i == text.size()) return asWritten;  // no zone: local time
  int offset = 0;
  if (text[i] == 'Z' && i + 1 == text.size()) {
    offset = 0;
  } else if ((text[i] == '+' || text[i] == '-') && text.size() == i + 6 && text[i + 3] == ':') {
    int oh = 0, om = 0;
    if (std::sscanf(text.c_str() + i + 1, "%2d:%2d", &oh, &om) != 2 || oh > 14 || om > 59)
      return std::nullopt;
    // Seconds ahead of UTC, subtracted below: 14:30 with "+02:00" has the offset 7200 and becomes
    // 12:30 UTC.
    offset = (text[i] == '-' ? -1 : 1) * (oh * 3600 + om * 60);
  } else {
    return std::nullopt;
  }
  std::tm tm{};
  tm.tm_year = y - 1900;
  tm.tm_mon = mo - 1;
  tm.tm_mday = d;
  tm.tm_hour = h;
  tm.tm_min = mi;
  tm.tm_sec = s;
  // timegm reads the fields as UTC, unlike mktime, so the local zone plays no part until
  // localtime_r.
  const std::time_t t = timegm(&tm) - offset;
  std::tm local{};
  if (!localtime_r(&t, &local)) return asWritten;
  // A leap second, 60, is brought down to 59.
  const math::DateTime out{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                           local.tm_hour,        local.tm_min,     local.tm_sec > 59 ? 59 : local.tm_sec};
  return out.IsValid() ? std::optional(out) : std::nullopt;
}

// --- export ----------------------------------------------------------------------------------

BcfFile ExportMarkers(const databases::Database& db, const ExportOptions& options) {
  // Does not change the drawing. Dates first given here become lasting when RememberCreation is
  // called with the returned file.
  BcfFile file;
  file.Version = options.Version;
  file.ProjectName = options.ProjectName;
  file.ProjectId = DeriveGuid("project/" + options.ProjectName);

  // Points into the holder's own list, which therefore must stay unchanged while the topics are
  // built.
  std::unordered_map<std::string, const BcfTopicRecord*> records;
  if (const BcfTopicRecords* holder = RecordsOf(db))
    for (const BcfTopicRecord& r : holder->Records()) records.emplace(r.Guid, &r);

  // The sets belong to the vocabulary lists of the file. The lists begin with the drawing's own
  // conditions, classifications and tabs; values found in topics follow.
  std::set<std::string> types, statuses, labels, stages, users;
  for (const auto& [name, value] : MarkerComment::ConditionNames())
    AddOnce(file.TopicStatuses, statuses, std::string(name));
  for (const auto& c : db.MarkerManagementInfos().Classifications()) {
    AddOnce(file.TopicTypes, types, c.Name);
    for (const auto& tab : c.Tabs) AddOnce(file.Stages, stages, tab.Name);
  }
  // Taken once, so that all topics dated "now" in this file carry the same text.
  const std::string nowText = ToXmlDateTime(options.Now);
  // A comment without author is nobody's: never the exporting user's.
  auto author = [](const std::string& a) {
    return a.find_first_not_of(" \t\r\n") == std::string::npos ? std::string(kUnknownAuthor) : a;
  };

  std::set<std::string> priorities;
  // Has to run for each topic put into the file, so that the vocabulary lists cover the values the
  // topics use.
  auto Collect = [&](const BcfTopic& t) {
    AddOnce(file.TopicTypes, types, t.Type);
    AddOnce(file.TopicStatuses, statuses, t.Status);
    AddOnce(file.Priorities, priorities, t.Priority);
    for (const std::string& l : t.Labels) AddOnce(file.TopicLabels, labels, l);
    AddOnce(file.Stages, stages, t.Stage);
    AddOnce(file.Users, users, t.CreationAuthor);
    AddOnce(file.Users, users, t.ModifiedAuthor);
    AddOnce(file.Users, users, t.AssignedTo);
    for (const BcfComment& c : t.Comments) AddOnce(file.Users, users, c.Author);
  };
  for (const Marker* m : MarkersInOrder(db)) {
    BcfTopic t;
    t.Guid = TopicGuidOf(*m);
    const auto found = records.find(t.Guid);
    const BcfTopicRecord* record = found == records.end() ? nullptr : found->second;
    BcfTopic base;
    std::string why;
    // Kept markup that cannot be read is no error: the topic is then built from the marker's
    // fields below.
    if (const std::optional<BcfKeptTopic> kept = KeptOf(record); kept && ReadKeptTopic(*kept, base, why)) {
      t = FromKept(*m, base, *record, nowText, options.DefaultAuthor);
      // A negative index means the kept topic has none; it gets its position in the file.
      if (t.Index < 0) t.Index = static_cast<int>(file.Topics.size());
      if (t.Viewpoints.empty()) AddViewpoint(db, *m, t);
      Collect(t);
      file.Topics.push_back(std::move(t));
      continue;
    }
    t.Type = m->Classification();
    t.Status = MarkerComment::ConditionName(m->Condition());
    // A status of the file that still agrees with the condition is given back as it was.
    if (record && !record->Status.empty() &&
        ConditionOfStatus(record->Status).value_or(Condition::None) == m->Condition())
      t.Status = record->Status;
    t.Title = m->Title();
    t.Index = static_cast<int>(file.Topics.size());
    t.Labels = SplitType(m->Type());
    t.Stage = m->Tab();
    t.Description = m->ContentText();
    for (const MarkerComment& c : m->Comments())
      t.Comments.push_back({CommentGuidInFile(t.Guid, c.Guid),
                            ToXmlDateTime(c.DateTime),
                            author(c.Author),
                            c.CommentText,
                            {}});
    // The creation falls back in steps: the record's value if there is one, else the first
    // comment's, else now and the exporting user.
    if (!t.Comments.empty()) {
      t.CreationDate = t.Comments.front().Date;
      t.CreationAuthor = t.Comments.front().Author;
    } else {
      t.CreationDate = nowText;
      t.CreationAuthor = options.DefaultAuthor;
    }
    if (record && !record->CreationDate.empty()) t.CreationDate = record->CreationDate;
    if (record && !record->CreationAuthor.empty()) t.CreationAuthor = record->CreationAuthor;
    if (record) {
      t.Priority = record->Priority;
      t.DueDate = record->DueDate;
      t.AssignedTo = record->AssignedTo;
    }
    // The last comment counts as the modification, unless it bears the creation date. Comments of
    // 1 May and 3 May give created 1 May, modified 3 May; a single comment without a record gives
    // no modified date.
    if (!t.Comments.empty() && t.Comments.back().Date != t.CreationDate) {
      t.ModifiedDate = t.Comments.back().Date;
      t.ModifiedAuthor = t.Comments.back().Author;
    }
    AddViewpoint(db, *m, t);

    Collect(t);
    file.Topics.push_back(std::move(t));
  }
  if (!options.Clashes) return file;

  // A result whose topic came back as a marker is the marker's topic now.
  std::set<std::string> written;
  // Filled from the finished topics, so that kept topics count with the GUID they were written
  // with.
  for (const BcfTopic& t : file.Topics) written.insert(t.Guid);
  for (const entities::drawing::Interference* result : ExportedClashes(db)) {
    const std::string guid = ClashTopicGuid(db, *result);
    if (written.count(guid)) continue;
    // The date and author of the result's first export, kept so that they never change.
    const auto found = records.find(guid);
    const BcfTopicRecord* record = found == records.end() ? nullptr : found->second;
    BcfTopic t = ClashTopic(db, *result, record && !record->CreationDate.empty() ? record->CreationDate : nowText,
                            record && !record->CreationAuthor.empty() ? record->CreationAuthor : options.DefaultAuthor);
    // Also stops a second result with the same topic GUID from being written twice.
    written.insert(t.Guid);
    t.Index = static_cast<int>(file.Topics.size());
    Collect(t);
    file.Topics.push_back(std::move(t));
  }
  return file;
}

// Stores the dates an export gave out, so that the next one repeats them. Returns the number of
// changes made to records; with 0 the drawing gets no step at all.
std::size_t RememberCreation(databases::Database& db, const BcfFile& file) {
  BcfTopicRecords* holder = RecordsOf(db);
  // A copy, so that the drawing stays untouched until it is known that something changed.
  std::vector<BcfTopicRecord> records = holder ? holder->Records() : std::vector<BcfTopicRecord>{};
  std::unordered_map<std::string, std::size_t> byGuid;
  for (std::size_t i = 0; i < records.size(); ++i) byGuid.emplace(records[i].Guid, i);
  std::size_t added = 0;
  for (const BcfTopic& t : file.Topics) {
    const auto it = byGuid.find(t.Guid);
    if (it != byGuid.end() && !records[it->second].KeptMarkup.empty()) {
      // A kept topic: the modified date it was given for fields that differ from the last ones.
      BcfTopicRecord& r = records[it->second];
      const std::string state = FieldsState(t);
      // With the same state the stored date stands. FromKept finds state and date here at the next
      // export.
      if (r.ModifiedState != state) {
        r.ModifiedState = state;
        r.ModifiedDate = t.ModifiedDate;
        r.ModifiedAuthor = t.ModifiedAuthor;
        ++added;
      }
    }
    // The first recorded creation date is final; later exports do not overwrite it.
    if (it != byGuid.end() && !records[it->second].CreationDate.empty()) continue;
    if (it == byGuid.end()) {
      // The index is taken before push_back, when the size is the position the new record will
      // have.
      byGuid.emplace(t.Guid, records.size());
      records.push_back({});
      records.back().Guid = t.Guid;
    }
    // Looked up only now, because push_back may have moved the records.
    BcfTopicRecord& r = records[byGuid.at(t.Guid)];
    r.CreationDate = t.CreationDate;
    r.CreationAuthor = t.CreationAuthor;
    ++added;
  }
  if (!added) return 0;
  // Closes a step that may be open, so that the records form a step of their own.
  db.EndStep();
  db.BeginStep("bcf-export");
  if (holder) {
    holder->SetRecords(std::move(records));
  } else {
    auto owned = std::make_unique<BcfTopicRecords>();
    owned->SetRecords(std::move(records));
    db.Add(std::move(owned));
  }
  db.EndStep();
  return added;
}

// The records are changed only after the container was written: a failed export leaves the drawing
// as it was and records no dates for a file that does not exist.
bool ExportBcf(databases::Database& db, const std::string& path, const ExportOptions& options,
               std::string& error) {
  const BcfFile file = ExportMarkers(db, options);
  if (!WriteContainer(path, WriteBcfFile(file), error)) return false;
  RememberCreation(db, file);
  return true;
}

// --- import ----------------------------------------------------------------------------------

namespace {

// The pin position a plan camera stands for: (base point, floor, height) in millimetres.
struct PinPlace {
  // Z is 0 in the places built here; the vertical position lies in Floor and Height.
  math::Point BasePoint;
  std::string Floor;
  double Height = 0.0;
};

// A model point (millimetres) as a pin place on the highest floor at or below it.
PinPlace AtLevel(const databases::Database& db, const math::Point& p) {
  // With floors at 0 and 3000, a point at Z 4200 is placed on the upper floor with height 1200.
  // Below the lowest floor, or without floors, the floor name is empty and the height is Z itself.
  // The small tolerance keeps a point on its floor when converting from metres has left it a hair
  // too low.
  PinPlace place;
  place.BasePoint = {p.X, p.Y, 0.0};
  const tools::FloorHeightSetting::Item* floor = nullptr;
  for (const auto& f : db.FloorHeightSetting().Floors())
    if (f.Level <= p.Z + 1e-6 && (!floor || f.Level > floor->Level)) floor = &f;
  place.Floor = floor ? floor->Name : "";
  place.Height = p.Z - (floor ? floor->Level : 0.0);
  return place;
}

// Accepts an orthogonal camera that looks straight down, within about 0.8 degrees. The length is
// tested before it divides, so a zero direction is refused.
std::optional<PinPlace> PlaceOfCamera(const databases::Database& db, const BcfCamera& c) {
  const double length = std::sqrt(c.Direction.X * c.Direction.X + c.Direction.Y * c.Direction.Y +
                                  c.Direction.Z * c.Direction.Z);
  if (!c.Orthogonal || length <= 0.0 || c.Direction.Z / length > -0.9999) return std::nullopt;
  return AtLevel(db, {c.ViewPoint.X * kMillimetresPerMetre, c.ViewPoint.Y * kMillimetresPerMetre,
                      c.ViewPoint.Z * kMillimetresPerMetre});
}

// Where a perspective view's ray meets the level of the floor the eye stands on (the datum
// without floors); nullopt when the ray does not go down to it.
std::optional<PinPlace> PlaceOfRay(const databases::Database& db, const BcfCamera& c) {
  const math::Point eye{c.ViewPoint.X * kMillimetresPerMetre, c.ViewPoint.Y * kMillimetresPerMetre,
                        c.ViewPoint.Z * kMillimetresPerMetre};
  // The level is the eye's height less its height above the floor: the floor's own level, or 0
  // when no floor lies at or below the eye.
  const PinPlace standing = AtLevel(db, eye);
  const double level = eye.Z - standing.Height;
  // Written as negated comparisons so that a NaN is refused as well. An eye exactly on the floor
  // level gives no place either.
  if (!(c.Direction.Z < 0.0) || !(eye.Z > level)) return std::nullopt;
  // The ray parameter in metres of direction. An eye at (1000, 2000, 4600) over a floor at 3000,
  // looking along (0.6, 0, -0.8), gives s = -1600 / -800 = 2 and meets the floor at X = 1000 + 2 *
  // 600 = 2200.
  const double s = (level - eye.Z) / (c.Direction.Z * kMillimetresPerMetre);
  const math::Point hit{eye.X + s * c.Direction.X * kMillimetresPerMetre,
                        eye.Y + s * c.Direction.Y * kMillimetresPerMetre, level};
  // A ray that is almost level can run out to infinity.
  if (!std::isfinite(hit.X) || !std::isfinite(hit.Y)) return std::nullopt;
  PinPlace place = standing;
  place.BasePoint = {hit.X, hit.Y, 0.0};
  place.Height = 0.0;
  return place;
}

// Compares the positions only, to a thousandth of a millimetre; direction and scale are not looked
// at.
bool SameCamera(const BcfCamera& a, const BcfCamera& b) {
  const double tolerance = 1e-6;  // metres
  return std::abs(a.ViewPoint.X - b.ViewPoint.X) < tolerance &&
         std::abs(a.ViewPoint.Y - b.ViewPoint.Y) < tolerance &&
         std::abs(a.ViewPoint.Z - b.ViewPoint.Z) < tolerance;
}

// Comments of the topic merged into the marker's: a comment the marker has (by GUID, or by
// the GUID its export gave it) takes the topic's values and keeps its condition; others are
// appended; the marker's comments that the topic lacks stay.
tools::MarkerCommentList MergeComments(const Marker* m, const BcfTopic& t) {
  tools::MarkerCommentList merged;
  std::unordered_map<std::string, std::size_t> byFileGuid;
  if (m) {
    merged = m->Comments();
    // Indexed by the GUID the export writes, so that a comment whose own GUID is not in that form
    // is still found.
    for (std::size_t i = 0; i < merged.Count(); ++i)
      byFileGuid.emplace(CommentGuidInFile(t.Guid, merged[i].Guid), i);
  }
  for (const BcfComment& c : t.Comments) {
    MarkerComment comment;
    const auto found = byFileGuid.find(c.Guid);
    if (found != byFileGuid.end())
      comment = merged[found->second];
    else
      comment.Guid = c.Guid;
    // A date that cannot be read leaves the one the comment had.
    comment.DateTime = FromXmlDateTime(c.Date).value_or(comment.DateTime);
    comment.Author = c.Author;
    comment.CommentText = c.Text;
    if (found != byFileGuid.end()) {
      merged[found->second] = comment;
    } else {
      // A second comment with the same GUID in the topic then updates this one instead of being
      // appended again.
      byFileGuid.emplace(c.Guid, merged.Count());
      merged.Add(comment);
    }
  }
  return merged;
}

// Applies topics to the drawing within a step the caller has opened. Topic is called once per
// topic and Finish once at the end: until then the records and the panel lists exist only as
// working copies, and without Finish their changes would be lost.
class Importer {
 public:
  // All lookups are built before the first change. If several entities share a GUID, the first one
  // is used.
  Importer(databases::Database& db, ImportSummary& summary) : db_(db), summary_(summary) {
    for (Marker* m : db.FindEntities<Marker>())
      if (auto g = NormalGuid(m->GUID())) markers_.emplace(*g, m);
    // Not extended later: components are looked up among the entities that were there when the
    // import began.
    for (databases::DbEntity* e : db.Entities())
      if (auto g = NormalGuid(e->GUID())) byGuid_.emplace(*g, e);
    if (BcfTopicRecords* holder = RecordsOf(db)) {
      recordsHolder_ = holder;
      for (const BcfTopicRecord& r : holder->Records()) records_.emplace(r.Guid, r);
      recordOrder_ = holder->Records();
    }
    const auto managements = db.FindEntities<MarkerManagement>();
    management_ = managements.empty() ? nullptr : managements.front();
    // A working copy that Topic edits and Finish writes back once.
    infos_ = management_ ? management_->Infos() : db.MarkerManagementInfos().Clone();
    for (const entities::drawing::Interference* result : ExportedClashes(db))
      clashTopics_.insert(ClashTopicGuid(db, *result));
  }

  void Topic(const BcfTopic& read) {
    const BcfTopic t = WithoutStandIns(read);
    Marker* m = nullptr;
    if (auto it = markers_.find(t.Guid); it != markers_.end()) m = it->second;
    // Without this a clash exported from here and returned unchanged would become a marker beside
    // its own result. A topic that already has a marker goes on below.
    if (!m && clashTopics_.count(t.Guid) && IsUntouchedClashTopic(t)) {
      ++summary_.ClashesLeft;  // the result itself speaks for it
      return;
    }
    // Read before the first edit and compared after the last one; an equal count means that the
    // topic changed nothing, neither fields nor pin nor links.
    const std::size_t backups = db_.BackupCount();
    const bool isNew = !m;
    std::unique_ptr<Marker> owned;
    if (isNew) {  // filled before it is added: no snapshots of a marker the step adds
      owned = std::make_unique<Marker>();
      owned->SetGUID(t.Guid);
      m = owned.get();
    }
    // Needed by Move to find the old entry in the panel lists, so they have to be read before the
    // setters run.
    const std::string oldClassification = m->Classification(), oldTab = m->Tab();
    m->SetClassification(t.Type);
    m->SetTab(t.Stage);
    m->SetType(JoinLabels(t.Labels));
    m->SetTitle(t.Title);
    m->SetContentText(t.Description);
    // The list is replaced as a whole, but MergeComments carries over the comments the topic
    // lacks.
    m->EditComment(MergeComments(isNew ? nullptr : m, t));
    const std::optional<Condition> condition = ConditionOfStatus(t.Status);
    m->SetCondition(condition.value_or(Condition::None));
    if (!condition && !t.Status.empty()) ++unknownStatuses_;
    if (owned) {
      db_.Add(std::move(owned));
      // Lets a later topic with the same GUID update this marker instead of adding another.
      markers_.emplace(t.Guid, m);
    }
    BcfTopicRecord record = RecordOf(*m, t);
    // RecordOf leaves the creation empty when the first comment already tells it. An earlier
    // recorded date for the same moment is kept all the same, so that a later edit of that comment
    // does not move the creation date.
    if (const auto it = records_.find(t.Guid); it != records_.end() && record.CreationDate.empty() &&
                                               FromXmlDateTime(it->second.CreationDate) == FromXmlDateTime(t.CreationDate)) {
      record.CreationDate = it->second.CreationDate;  // the date an earlier export recorded
      record.CreationAuthor = it->second.CreationAuthor;
    }
    const BcfViewpoint* viewpoint = t.Viewpoints.empty() ? nullptr : &t.Viewpoints.front();
    if (viewpoint) {
      Place(*m, *viewpoint);
      Targets(*m, *viewpoint);
    }
    if (t.Viewpoints.size() > 1) ++extraViewpoints_;
    dropped_ += t.DroppedFiles;
    // The 0 stands for the drawing itself, as opposed to an external one.
    const tools::EntityKey key{0, m->ID()};
    if (isNew) {
      infos_.AddMarker(m->Classification(), m->Tab(), key);
      ++summary_.Added;
    } else {
      if (oldClassification != m->Classification() || oldTab != m->Tab())
        Move(key, oldClassification, oldTab, *m);
      ++summary_.Updated;
      if (db_.BackupCount() == backups) {
        ++summary_.Unchanged;
        // A topic that changed nothing of a marker we hold keeps the files it had (a topic
        // of our own export brings nothing new).
        const auto it = records_.find(t.Guid);
        const BcfTopicRecord* had = it == records_.end() ? nullptr : &it->second;
        // These six fields go together: the modified state and date describe the kept markup and
        // are restored with it.
        record.KeptVersion = had ? had->KeptVersion : "";
        record.KeptMarkup = had ? had->KeptMarkup : "";
        record.KeptFiles = had ? had->KeptFiles : decltype(record.KeptFiles){};
        record.ModifiedDate = had ? had->ModifiedDate : "";
        record.ModifiedAuthor = had ? had->ModifiedAuthor : "";
        record.ModifiedState = had ? had->ModifiedState : "";
      }
      m->UpdatePanel(-1);
    }
    // Comes last, because the steps above still read the earlier record of this topic.
    Record(record);
  }

  // Writes the working copies back and turns the counters into notes for the user.
  void Finish() {
    std::vector<BcfTopicRecord> records;
    // Takes the order from one list and the current values from the map; records that became empty
    // are dropped.
    for (const BcfTopicRecord& r : recordOrder_)
      if (const auto it = records_.find(r.Guid); it != records_.end() && !IsEmpty(it->second))
        records.push_back(it->second);
    // An existing holder is set even to an empty list, so that old records go away; a new one is
    // not made for nothing. The management below is handled in the same way.
    if (recordsHolder_) {
      recordsHolder_->SetRecords(std::move(records));
    } else if (!records.empty()) {
      auto holder = std::make_unique<BcfTopicRecords>();
      holder->SetRecords(std::move(records));
      db_.Add(std::move(holder));
    }
    if (management_) {
      management_->SetInfos(infos_);
    } else if (!infos_.IsEmpty()) {
      auto management = std::make_unique<MarkerManagement>();
      management->SetInfos(infos_);
      db_.Add(std::move(management));
    }
    // A counter of zero gives no note.
    auto note = [&](std::size_t n, const std::string& what) {
      if (n) summary_.Notes.push_back(std::to_string(n) + " " + what);
    };
    note(summary_.ClashesLeft, "clash topic(s) came back untouched: left to their clash results");
    note(unknownStatuses_, "topic status(es) name none of our conditions: kept as text, condition None");
    note(pinsAtComponents_, "pin(s) placed from a perspective view at the selected components' centre");
    note(pinsOnFloor_, "pin(s) placed from a perspective view where the view ray meets the floor level");
    note(notPlan_, "viewpoint(s) give no pin place (no plan view, no selected component here, no floor in view)");
    note(extraViewpoints_, "topic(s) have more than one viewpoint: the first places the pin, all are kept");
    note(missingTargets_, "selected component(s) are not in the drawing: not linked, kept in the viewpoint");
    note(dropped_, "file(s) larger than 16 MiB (snapshots, bitmaps, documents) are not kept");
  }

 private:
  // The writer's stand-in for a required text we had empty reads back as empty.
  static BcfTopic WithoutStandIns(BcfTopic t) {
    for (std::string* text : {&t.Title, &t.Type, &t.Status})
      if (*text == kStandIn) text->clear();
    return t;
  }

  // The modified fields are not asked for, because they mean something only beside kept markup.
  static bool IsEmpty(const BcfTopicRecord& r) {
    return r.KeptMarkup.empty() && r.Status.empty() && r.CreationDate.empty() && r.CreationAuthor.empty() && r.Priority.empty() &&
           r.DueDate.empty() && r.AssignedTo.empty();
  }

  // What the marker cannot carry itself: a status that is not our condition's name, and the
  // creation date and author unless they are those of the first comment.
  static BcfTopicRecord RecordOf(const Marker& m, const BcfTopic& t) {
    // Called after the marker was filled, since it compares the topic with the condition and
    // comments the marker now has.
    BcfTopicRecord r;
    r.Guid = t.Guid;
    // Left empty when the condition's name says the same, so that a later change of condition is
    // exported under its own name.
    r.Status = t.Status == MarkerComment::ConditionName(m.Condition()) ? "" : t.Status;
    r.Priority = t.Priority;
    r.AssignedTo = t.AssignedTo;
    if (FromXmlDateTime(t.DueDate)) r.DueDate = t.DueDate;  // only a date that can be written again
    if (t.Kept) {
      r.KeptVersion = VersionText(t.Kept->Version);
      r.KeptMarkup = t.Kept->Markup;
      r.KeptFiles = t.Kept->Files;
      // The fields as read: an export of the same fields gives the topic's own modified date.
      r.ModifiedState = FieldsState(t);
      r.ModifiedDate = t.ModifiedDate;
      r.ModifiedAuthor = t.ModifiedAuthor;
    }
    const tools::MarkerCommentList& comments = m.Comments();
    // Compared as times, not texts, so another spelling of the same moment still counts as the
    // first comment's date.
    const bool fromFirstComment = !comments.IsEmpty() && comments[0].Author == t.CreationAuthor &&
                                  FromXmlDateTime(t.CreationDate) == std::optional(comments[0].DateTime);
    if (!fromFirstComment) {
      if (FromXmlDateTime(t.CreationDate)) r.CreationDate = t.CreationDate;
      r.CreationAuthor = t.CreationAuthor;
    }
    return r;
  }

  // A GUID enters the order list once, at its first appearance; later values replace the one in
  // the map.
  void Record(const BcfTopicRecord& r) {
    if (records_.find(r.Guid) == records_.end()) recordOrder_.push_back(r);
    records_[r.Guid] = r;
  }

  // A plan camera gives the place directly. A perspective view is tried by its selected components
  // first and by its view ray second; an orthogonal view that does not look down gives no place.
  void Place(Marker& m, const BcfViewpoint& v) {
    if (!v.Camera) return;
    std::optional<PinPlace> place = PlaceOfCamera(db_, *v.Camera);
    if (!place && !v.Camera->Orthogonal) {
      if ((place = PlaceOfComponents(v)))
        ++pinsAtComponents_;
      else if ((place = PlaceOfRay(db_, *v.Camera)))
        ++pinsOnFloor_;
    }
    if (!place) {
      ++notPlan_;
      return;
    }
    // If a shape other than a pin places the marker, the cast gives null and a pin is added beside
    // it.
    auto* pin = dynamic_cast<entities::Pin*>(PlacingShape(db_, m));
    // A camera that still stands where the pin's export put it leaves the pin alone, so rounding
    // in the file neither shifts the pin nor makes the topic count as changed.
    if (pin && SameCamera(PlanCamera(db_, *pin), *v.Camera)) return;
    if (!pin) {
      auto owned = std::make_unique<entities::Pin>();
      owned->SetPenColor(MarkerComment::ConditionColor(m.Condition()));
      owned->LinkToMarker(m);
      // The raw pointer is taken before ownership passes to the drawing, and the place is set
      // through it afterwards.
      pin = owned.get();
      db_.Add(std::move(owned));
    }
    pin->ChangeBasePoint(place->BasePoint);
    pin->SetBaseFloor(place->Floor);
    pin->SetHeight(place->Height);
  }

  // The centre of the selected components that the drawing holds with an extent.
  std::optional<PinPlace> PlaceOfComponents(const BcfViewpoint& v) const {
    // Components that are unknown here, or are not entities with a bounding box, are passed over.
    // A box from Z 3000 to 5400 has its centre at 4200, which AtLevel turns into height 1200 on a
    // floor at 3000.
    math::Box box;
    for (const BcfComponent& c : v.Selection) {
      const std::optional<std::string> guid = ExpandGuid(c.IfcGuid);
      const auto it = guid ? byGuid_.find(*guid) : byGuid_.end();
      if (it == byGuid_.end()) continue;
      if (auto* e = dynamic_cast<entities::Entity*>(it->second)) box.Extend(e->GetBoundingBox());
    }
    if (box.IsEmpty()) return std::nullopt;
    return AtLevel(db_, box.Center());
  }

  // The link is stored on the target, not on the marker. Links are only added: a target missing
  // from the selection stays linked.
  void Targets(Marker& m, const BcfViewpoint& v) {
    const std::string linkage = m.TargetLinkageName();
    for (const BcfComponent& c : v.Selection) {
      const std::optional<std::string> guid = ExpandGuid(c.IfcGuid);
      const auto it = guid ? byGuid_.find(*guid) : byGuid_.end();
      // The marker itself cannot be its own target and is counted with the components that were
      // not found.
      if (it == byGuid_.end() || it->second == &m) {
        ++missingTargets_;
        continue;
      }
      databases::DbEntity& target = *it->second;
      const databases::LinkageItem* item = target.GetLinkageItem(linkage);
      // Already linked: going on would take a backup, and the topic would no longer count as
      // unchanged.
      if (item && item->ID == m.ID()) continue;
      target.Backup();
      target.AddLinkageItem(linkage, &m);
    }
  }

  // A marker that was not listed under its old classification and tab is not listed under the new
  // ones either.
  void Move(const tools::EntityKey& key, const std::string& oldClassification, const std::string& oldTab,
            const Marker& m) {
    tools::MarkerManagementClassification& old = infos_.AddClassification(oldClassification);
    bool listed = false;
    if (tools::MarkerManagementTab* tab = old.FindTab(oldTab)) listed = tab->Keys.Remove(key);
    if (listed) infos_.AddMarker(m.Classification(), m.Tab(), key);
  }

  databases::Database& db_;
  ImportSummary& summary_;
  std::unordered_map<std::string, Marker*> markers_;
  std::unordered_map<std::string, databases::DbEntity*> byGuid_;
  std::set<std::string> clashTopics_;  // topic GUIDs of the drawing's exported clash results
  BcfTopicRecords* recordsHolder_ = nullptr;
  // The map holds the current value of each record; the list beside it serves only for the order
  // in which Finish writes them.
  std::unordered_map<std::string, BcfTopicRecord> records_;
  std::vector<BcfTopicRecord> recordOrder_;
  MarkerManagement* management_ = nullptr;
  tools::MarkerManagementInfos infos_;
  std::size_t unknownStatuses_ = 0, notPlan_ = 0, extraViewpoints_ = 0, missingTargets_ = 0;
  std::size_t pinsAtComponents_ = 0, pinsOnFloor_ = 0, dropped_ = 0;
};

}  // namespace

// Ends any open step and puts the whole import, all topics and the records, into a single one.
ImportSummary ImportTopics(databases::Database& db, const BcfFile& file) {
  ImportSummary summary;
  db.EndStep();
  db.BeginStep("bcf-import");
  Importer importer(db, summary);
  for (const BcfTopic& t : file.Topics) importer.Topic(t);
  importer.Finish();
  db.EndStep();
  return summary;
}

// Reads the container twice: first the BCF entries, then the root documents that the topics turned
// out to name. The drawing is not touched until the entries were read and parsed, so a false
// return leaves it unchanged.
bool ImportBcf(databases::Database& db, const std::string& path, ImportSummary& summary, std::string& error) {
  ContainerEntries entries;
  if (!ReadContainer(path, IsBcfEntryNeeded, entries, error)) return false;
  BcfFile file;
  if (!ReadBcfFile(entries, file, error)) return false;
  // The documents that topics keep at the container root, read now that their names are known;
  // within the bound of a kept file, and only as many as fit the budget.
  std::set<std::string> rootFiles;
  for (const BcfTopic& t : file.Topics) rootFiles.insert(t.RootFiles.begin(), t.RootFiles.end());
  std::string documentsLeft, copiesLeft;
  if (!rootFiles.empty()) {
    ContainerEntries documents;
    ContainerLimits limits;
    // One file may be as large as a kept file may be, and all together four times that.
    limits.MaxEntrySize = kMaxKeptFileSize;
    limits.MaxTotalSize = 4 * kMaxKeptFileSize;
    std::string why;
    // A failure here does not stop the import; its reason ends up in a note.
    if (ReadContainer(path, [&](const std::string& name) { return rootFiles.count(name) > 0; }, documents, why, limits)) {
      // Each topic keeps its own copy (a model that every topic's header names is kept once
      // per topic): the copies together stay within the budget of the read.
      std::size_t kept = 0, left = 0;
      for (BcfTopic& t : file.Topics)
        for (const std::string& name : t.RootFiles)
          if (const auto it = documents.find(name); it != documents.end() && t.Kept) {
            // Skips just the copy that does not fit, so a smaller one may still be kept later.
            // With one file of the largest size named by six topics, four copies are kept and two
            // are counted as left.
            if (kept + it->second.size() > limits.MaxTotalSize) {
              ++left;
              continue;
            }
            kept += it->second.size();
            // The name is relative to the topic's own folder, and the root lies one level above
            // it.
            t.Kept->Files.emplace_back("../" + name, it->second);
            // Restores the order by name after the file was appended at the end.
            std::sort(t.Kept->Files.begin(), t.Kept->Files.end());
          }
      if (left)
        copiesLeft = std::to_string(left) + " topic copies of files at the container root (documents, models) are not kept: over " +
                     std::to_string(limits.MaxTotalSize >> 20) + " MiB in all";
    } else {
      documentsLeft = why;
    }
  }
  // Replaces the summary as a whole, so the notes about documents have to be added after it.
  summary = ImportTopics(db, file);
  if (!documentsLeft.empty())
    summary.Notes.push_back("documents at the container root are not kept (" + documentsLeft + ")");
  if (!copiesLeft.empty()) summary.Notes.push_back(copiesLeft);
  return true;
}

}  // namespace plinth::bcf
