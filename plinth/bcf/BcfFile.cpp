/*
 * Turns a BcfFile into the named entries of a BCF container and back, for versions 2.1 and 3.0.
 * Writing builds the version, project and extension entries, then a folder per topic: a topic with
 * kept files is merged with them through the kept:: functions, and others are written from their
 * fields alone. Reading goes version first, then project, extensions and documents, then each
 * folder with a markup, whose files are also stored in the topic's Kept so that a later write can
 * return them. The readers share one error string: an absent entry leaves it empty and a broken
 * one fills it, so it must be empty before a read begins.
 */
#include "plinth/bcf/BcfFile.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <functional>
#include <map>
#include <set>

#include "plinth/bcf/Guids.h"
#include "plinth/bcf/KeptTopic.h"
#include "plinth/bcf/Xml.h"

namespace plinth::bcf {

namespace {

constexpr const char* kVersionEntry = "bcf.version";
constexpr const char* kProjectEntry = "project.bcfp";
constexpr const char* kExtensions30 = "extensions.xml";
constexpr const char* kExtensions21 = "extensions.xsd";
constexpr const char* kMarkupName = "markup.bcf";
constexpr const char* kDocuments30 = "documents.xml";
// Ten characters long. The code that takes this prefix off a path uses the number 10 directly, so
// a change here must be made there too.
constexpr const char* kDocumentsFolder = "documents/";
// The kept file of a topic holding the documents.xml entries of the documents it references.
constexpr const char* kKeptDocumentList = "../documents.xml";

// Changes A to Z only and ignores the locale, so a GUID gives the same text and the same file name
// on each machine.
std::string Lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

// The shortest text that reads back to the same double; 0 for values XML cannot carry.
std::string DoubleText(double value) {
  if (!std::isfinite(value)) value = 0.0;
  if (value == 0.0) value = 0.0;  // no "-0"
  // With no format or precision given, to_chars writes the shortest text that reads back exactly,
  // at most 24 characters for a double, so it cannot run out of room here and its error code is
  // not looked at.
  char text[64];
  const auto r = std::to_chars(text, text + sizeof text, value);
  return std::string(text, r.ptr);
}

// The whole trimmed text must be one finite number: " +1.5 " gives 1.5, while "1.5m", "1,5", "inf"
// and an empty text give nullopt. A point is the decimal sign whatever the locale.
std::optional<double> ParseDouble(const std::string& raw) {
  std::string t = Trim(raw);
  // from_chars takes a leading minus but no leading plus, which XML numbers may have.
  if (!t.empty() && t[0] == '+') t.erase(0, 1);
  double value = 0.0;
  const auto r = std::from_chars(t.data(), t.data() + t.size(), value);
  if (r.ec != std::errc() || r.ptr != t.data() + t.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

// Blank text writes no element at all, so a reader finds the field absent rather than empty.
void OptionalElement(XmlWriter& w, const char* name, const std::string& text) {
  if (!IsBlank(text)) w.Element(name, text);
}

// A text that the schema requires to be non-blank.
std::string Required(const std::string& text, const char* standIn) { return IsBlank(text) ? standIn : text; }

void WriteVector(XmlWriter& w, const char* name, const BcfVector& v) {
  w.Start(name);
  w.Element("X", DoubleText(v.X));
  w.Element("Y", DoubleText(v.Y));
  w.Element("Z", DoubleText(v.Z));
  w.End();
}

std::string VersionXml(BcfVersion version) {
  XmlWriter w;
  w.Start("Version");
  w.Attribute("VersionId", VersionText(version));
  if (version == BcfVersion::V2_1) w.Element("DetailedVersion", "2.1");
  w.End();
  return w.Finish();
}

// The root element's name depends on the version, and only 2.1 names its extension schema here.
// That name has to be the entry under which WriteBcfFile stores the schema.
std::string ProjectXml(const BcfFile& f) {
  XmlWriter w;
  w.Start(f.Version == BcfVersion::V2_1 ? "ProjectExtension" : "ProjectInfo");
  w.Start("Project");
  w.Attribute("ProjectId", Required(f.ProjectId, "project"));
  OptionalElement(w, "Name", f.ProjectName);
  w.End();
  if (f.Version == BcfVersion::V2_1) w.Element("ExtensionSchema", kExtensions21);
  w.End();
  return w.Finish();
}

// Non-blank values in order, each once.
std::vector<std::string> Distinct(const std::vector<std::string>& values) {
  // The set answers whether a value was seen and the vector keeps the order: "B", "A", " ", "B"
  // gives "B", "A". Values are compared untrimmed, so "A" and "A " both stay.
  std::vector<std::string> out;
  std::set<std::string> seen;
  for (const std::string& v : values)
    if (!IsBlank(v) && seen.insert(v).second) out.push_back(v);
  return out;
}

// The allowed values plus the stand-in where a topic needs it.
std::vector<std::string> WithStandIn(std::vector<std::string> values, const BcfFile& f,
                                     std::string BcfTopic::*member) {
  for (const BcfTopic& t : f.Topics)
    if (IsBlank(t.*member)) {
      values.push_back(kStandIn);
      break;
    }
  return values;
}

// The users plus the stand-in author where a topic or comment has none.
std::vector<std::string> UsersWithStandIn(const BcfFile& f) {
  std::vector<std::string> users = f.Users;
  for (const BcfTopic& t : f.Topics) {
    // The topic's author and its comments' authors are checked together because MarkupXml and
    // WriteComment put the same kUnknownAuthor in for either.
    bool blank = IsBlank(t.CreationAuthor);
    for (const BcfComment& c : t.Comments) blank = blank || IsBlank(c.Author);
    if (blank) {
      users.push_back(kUnknownAuthor);
      break;
    }
  }
  return users;
}

std::string Extensions30Xml(const BcfFile& f) {
  XmlWriter w;
  w.Start("Extensions");
  auto list = [&](const char* outer, const char* inner, const std::vector<std::string>& values) {
    w.Start(outer);
    for (const std::string& v : Distinct(values)) w.Element(inner, v);
    w.End();
  };
  list("TopicTypes", "TopicType", WithStandIn(f.TopicTypes, f, &BcfTopic::Type));
  list("TopicStatuses", "TopicStatus", WithStandIn(f.TopicStatuses, f, &BcfTopic::Status));
  list("Priorities", "Priority", f.Priorities);
  list("TopicLabels", "TopicLabel", f.TopicLabels);
  list("Users", "User", UsersWithStandIn(f));
  list("Stages", "Stage", f.Stages);
  w.End();
  return w.Finish();
}

// BCF 2.1 states the allowed values as a schema that restricts the types of markup.xsd (which
// has no target namespace, so the XSD elements take a prefix and the base names none).
std::string Extensions21Xml(const BcfFile& f) {
  XmlWriter w;
  w.Start("xs:schema");
  w.Attribute("xmlns:xs", "http://www.w3.org/2001/XMLSchema");
  w.Start("xs:redefine");
  w.Attribute("schemaLocation", "markup.xsd");
  // The restriction's base is the type's own name, which is how xs:redefine narrows a type in
  // place.
  auto restrict = [&](const char* type, const std::vector<std::string>& values) {
    w.Start("xs:simpleType");
    w.Attribute("name", type);
    w.Start("xs:restriction");
    w.Attribute("base", type);
    for (const std::string& v : Distinct(values)) {
      w.Start("xs:enumeration");
      w.Attribute("value", v);
      w.End();
    }
    w.End();
    w.End();
  };
  restrict("TopicType", f.TopicTypes);
  restrict("TopicStatus", f.TopicStatuses);
  restrict("TopicLabel", f.TopicLabels);
  restrict("Priority", f.Priorities);
  restrict("UserIdType", UsersWithStandIn(f));
  restrict("Stage", f.Stages);
  w.End();
  w.End();
  return w.Finish();
}

// The one source of a new viewpoint's file name. The reference in the markup and the container
// entry both come from here, and a reader finds the viewpoint only while the two agree.
std::string ViewpointFileName(const BcfViewpoint& v) { return Lower(v.Guid) + ".bcfv"; }

void WriteComment(XmlWriter& w, const BcfComment& c, BcfVersion version) {
  w.Start("Comment");
  w.Attribute("Guid", Lower(c.Guid));
  w.Element("Date", c.Date);
  w.Element("Author", Required(c.Author, kUnknownAuthor));
  if (version == BcfVersion::V2_1)
    w.Element("Comment", c.Text);  // required in 2.1, may be empty
  else
    OptionalElement(w, "Comment", c.Text);
  // A comment without a viewpoint gets no element at all, since an empty Guid would point at
  // nothing.
  if (!c.ViewpointGuid.empty()) {
    w.Start("Viewpoint");
    w.Attribute("Guid", Lower(c.ViewpointGuid));
    w.End();
  }
  w.End();
}

void WriteViewpointReference(XmlWriter& w, const BcfViewpoint& v, const char* element) {
  w.Start(element);
  w.Attribute("Guid", Lower(v.Guid));
  w.Element("Viewpoint", ViewpointFileName(v));
  w.End();
}

// Builds the markup of a topic that has no kept files, or whose kept markup cannot be read. The
// two versions differ in three places: 3.0 demands a type and a status, wraps labels in one
// element, and holds comments and viewpoints inside the topic, where 2.1 puts them after it.
std::string MarkupXml(const BcfTopic& t, BcfVersion version) {
  const bool v3 = version == BcfVersion::V3_0;
  XmlWriter w;
  w.Start("Markup");
  w.Start("Topic");
  w.Attribute("Guid", Lower(t.Guid));
  if (v3 || !IsBlank(t.Type)) w.Attribute("TopicType", Required(t.Type, kStandIn));
  if (v3 || !IsBlank(t.Status)) w.Attribute("TopicStatus", Required(t.Status, kStandIn));
  w.Element("Title", Required(t.Title, kStandIn));
  OptionalElement(w, "Priority", t.Priority);
  // A negative index means the topic has none. Zero is a real position and is written.
  if (t.Index >= 0) w.Element("Index", std::to_string(t.Index));
  const std::vector<std::string> labels = Distinct(t.Labels);
  if (v3) {
    if (!labels.empty()) {
      w.Start("Labels");
      for (const std::string& l : labels) w.Element("Label", l);
      w.End();
    }
  } else {
    // In 2.1 the element named Labels holds a single label and is repeated: two labels give two
    // Labels elements, where 3.0 gives one with two Label children.
    for (const std::string& l : labels) w.Element("Labels", l);
  }
  w.Element("CreationDate", t.CreationDate);
  w.Element("CreationAuthor", Required(t.CreationAuthor, kUnknownAuthor));
  // The author of a change is written only together with its date, so a modified author without a
  // date is dropped.
  if (!IsBlank(t.ModifiedDate)) {
    w.Element("ModifiedDate", t.ModifiedDate);
    OptionalElement(w, "ModifiedAuthor", t.ModifiedAuthor);
  }
  OptionalElement(w, "DueDate", t.DueDate);
  OptionalElement(w, "AssignedTo", t.AssignedTo);
  OptionalElement(w, "Stage", t.Stage);
  OptionalElement(w, "Description", t.Description);
  if (v3) {
    if (!t.Comments.empty()) {
      w.Start("Comments");
      for (const BcfComment& c : t.Comments) WriteComment(w, c, version);
      w.End();
    }
    if (!t.Viewpoints.empty()) {
      w.Start("Viewpoints");
      for (const BcfViewpoint& v : t.Viewpoints) WriteViewpointReference(w, v, "ViewPoint");
      w.End();
    }
    w.End();  // Topic
  } else {
    w.End();  // Topic
    for (const BcfComment& c : t.Comments) WriteComment(w, c, version);
    for (const BcfViewpoint& v : t.Viewpoints) WriteViewpointReference(w, v, "Viewpoints");
  }
  w.End();
  return w.Finish();
}

std::string VisinfoXml(const BcfViewpoint& v, BcfVersion version) {
  const bool v3 = version == BcfVersion::V3_0;
  XmlWriter w;
  w.Start("VisualizationInfo");
  w.Attribute("Guid", Lower(v.Guid));
  // Everything else stays visible; written in both versions, since 3.0 would otherwise mean
  // the opposite.
  w.Start("Components");
  if (!v.Selection.empty()) {
    w.Start("Selection");
    for (const BcfComponent& c : v.Selection) {
      w.Start("Component");
      if (!c.IfcGuid.empty()) w.Attribute("IfcGuid", c.IfcGuid);
      OptionalElement(w, "OriginatingSystem", c.OriginatingSystem);
      OptionalElement(w, "AuthoringToolId", c.AuthoringToolId);
      w.End();
    }
    w.End();
  }
  w.Start("Visibility");
  w.Attribute("DefaultVisibility", "true");
  w.End();
  w.End();
  // 3.0 requires a camera, so a viewpoint without one is written there with the default values of
  // BcfCamera. In 2.1 the camera is left out, and reading the file again gives no camera.
  const BcfCamera camera = v.Camera.value_or(BcfCamera{});
  if (v.Camera || v3) {
    w.Start(camera.Orthogonal ? "OrthogonalCamera" : "PerspectiveCamera");
    WriteVector(w, "CameraViewPoint", camera.ViewPoint);
    WriteVector(w, "CameraDirection", camera.Direction);
    WriteVector(w, "CameraUpVector", camera.UpVector);
    if (camera.Orthogonal)
      w.Element("ViewToWorldScale", DoubleText(camera.ViewToWorldScale));
    else
      w.Element("FieldOfView", DoubleText(camera.FieldOfView));
    // An aspect ratio of zero or less is replaced by 1. ReadCamera likewise ignores one that is
    // not positive.
    if (v3) w.Element("AspectRatio", DoubleText(camera.AspectRatio > 0.0 ? camera.AspectRatio : 1.0));
    w.End();
  }
  w.End();
  return w.Finish();
}

// --- reading ----------------------------------------------------------------------------------

std::optional<XmlDocument> ParseEntry(const ContainerEntries& entries, const std::string& name,
                                      std::string& error) {
  const auto it = entries.find(name);
  // An entry that is not there leaves `error` as it was, while one that does not parse sets it.
  // Both answer nullopt, so callers that treat an entry as optional look at `error` to tell the
  // two apart.
  if (it == entries.end()) return std::nullopt;
  std::string why;
  std::optional<XmlDocument> doc = XmlDocument::Parse(it->second, why);
  if (!doc) error = name + ": " + why;
  return doc;
}

std::string ChildTrimmed(const XmlNode& n, const char* name) { return Trim(n.ChildText(name).value_or("")); }

std::vector<std::string> Texts(const XmlNode& parent, const char* name) {
  std::vector<std::string> out;
  for (const XmlNode& n : parent.Children(name))
    if (!IsBlank(n.Text())) out.push_back(Trim(n.Text()));
  return out;
}

std::optional<BcfVector> ReadVector(const XmlNode& parent, const char* name) {
  const std::optional<XmlNode> n = parent.Child(name);
  if (!n) return std::nullopt;
  const auto x = ParseDouble(n->ChildText("X").value_or(""));
  const auto y = ParseDouble(n->ChildText("Y").value_or(""));
  const auto z = ParseDouble(n->ChildText("Z").value_or(""));
  // One missing or unreadable coordinate drops the whole vector, because a zero in its place would
  // be a different but valid-looking point.
  if (!x || !y || !z) return std::nullopt;
  return BcfVector{*x, *y, *z};
}

std::optional<BcfCamera> ReadCamera(const XmlNode& info) {
  // An orthogonal camera wins when both kinds are present. If the first one found lacks a usable
  // point, direction or up vector, the answer is no camera, and the other kind is not tried.
  for (const bool orthogonal : {true, false}) {
    const std::optional<XmlNode> n = info.Child(orthogonal ? "OrthogonalCamera" : "PerspectiveCamera");
    if (!n) continue;
    BcfCamera c;
    c.Orthogonal = orthogonal;
    const auto point = ReadVector(*n, "CameraViewPoint");
    const auto direction = ReadVector(*n, "CameraDirection");
    const auto up = ReadVector(*n, "CameraUpVector");
    if (!point || !direction || !up) return std::nullopt;  // a camera nobody can use
    c.ViewPoint = *point;
    c.Direction = *direction;
    c.UpVector = *up;
    // A missing or unreadable scale or field of view keeps the default of BcfCamera and does not
    // cost the camera.
    if (auto s = ParseDouble(n->ChildText(orthogonal ? "ViewToWorldScale" : "FieldOfView").value_or("")))
      (orthogonal ? c.ViewToWorldScale : c.FieldOfView) = *s;
    if (auto a = ParseDouble(n->ChildText("AspectRatio").value_or("")); a && *a > 0.0) c.AspectRatio = *a;
    return c;
  }
  return std::nullopt;
}

std::vector<BcfComponent> ReadComponents(const XmlNode& parent) {
  std::vector<BcfComponent> out;
  for (const XmlNode& n : parent.Children("Component"))
    out.push_back({Trim(n.Attribute("IfcGuid").value_or("")), ChildTrimmed(n, "OriginatingSystem"),
                   ChildTrimmed(n, "AuthoringToolId")});
  return out;
}

// Reads one viewpoint reference and the file it names. It answers false only when `error` is set,
// and relies on `error` being empty on entry: an old message would turn a merely missing file into
// a failure.
bool ReadViewpoint(const ContainerEntries& entries, const std::string& folder, const XmlNode& ref,
                   BcfViewpoint& v, std::string& error) {
  v.Guid = NormalGuid(Trim(ref.Attribute("Guid").value_or(""))).value_or("");
  v.HasSnapshot = !ChildTrimmed(ref, "Snapshot").empty();
  std::string file = ChildTrimmed(ref, "Viewpoint");
  if (file.empty()) {  // unnamed: the GUID's file, or the single viewpoint of older writers
    file = v.Guid + ".bcfv";
    // A reference without a file name falls back in two steps: first the file named after the GUID
    // if the folder has it, then "viewpoint.bcfv", also when there is no GUID at all.
    if (v.Guid.empty() || !entries.count(folder + "/" + file)) file = "viewpoint.bcfv";
  }
  std::optional<XmlDocument> doc = ParseEntry(entries, folder + "/" + file, error);
  if (!doc) return error.empty();  // a missing viewpoint file leaves the viewpoint empty
  const XmlNode root = doc->Root();
  if (root.Name() != "VisualizationInfo") {
    error = folder + "/" + file + ": not a viewpoint";
    return false;
  }
  // The GUID of the reference has precedence, since comments point to viewpoints by it. The file's
  // own GUID fills in only when the reference gave no valid one.
  if (v.Guid.empty()) v.Guid = NormalGuid(Trim(root.Attribute("Guid").value_or(""))).value_or("");
  v.Camera = ReadCamera(root);
  if (const auto components = root.Child("Components"))
    if (const auto selection = components->Child("Selection")) v.Selection = ReadComponents(*selection);
  return true;
}

BcfComment ReadComment(const XmlNode& n, const std::string& topicGuid, std::size_t index) {
  BcfComment c;
  // A comment without a valid GUID gets one derived from the topic's GUID and the comment's
  // position: for topic G the third comment derives it from "G/comment/2". Nothing random goes in,
  // but a comment put in before it shifts the position and so changes the text.
  c.Guid = NormalGuid(Trim(n.Attribute("Guid").value_or("")))
               .value_or(DeriveGuid(topicGuid + "/comment/" + std::to_string(index)));
  c.Date = ChildTrimmed(n, "Date");
  c.Author = ChildTrimmed(n, "Author");
  c.Text = n.ChildText("Comment").value_or("");
  if (const auto vp = n.Child("Viewpoint"))
    c.ViewpointGuid = NormalGuid(Trim(vp->Attribute("Guid").value_or(""))).value_or("");
  return c;
}

// The topic's fields from its markup; `viewpoint` reads a viewpoint reference.
bool ReadTopicXml(const XmlNode& root, const std::string& name, BcfTopic& t, std::string& error,
                  const std::function<bool(const XmlNode&, BcfViewpoint&)>& viewpoint) {
  // A root other than Markup is treated like a markup without a topic, so both end in the same
  // error.
  const std::optional<XmlNode> topic = root.Name() == "Markup" ? root.Child("Topic") : std::nullopt;
  if (!topic) {
    error = name + ": no topic";
    return false;
  }
  const auto guid = NormalGuid(Trim(topic->Attribute("Guid").value_or("")));
  // The topic's GUID is the one field with no fallback. Comments derive their GUIDs from it and
  // the reader finds duplicates by it, so a topic without a valid one fails the read.
  if (!guid) {
    error = name + ": the topic has no valid GUID";
    return false;
  }
  t.Guid = *guid;
  t.Type = Trim(topic->Attribute("TopicType").value_or(""));
  t.Status = Trim(topic->Attribute("TopicStatus").value_or(""));
  t.Title = topic->ChildText("Title").value_or("");
  if (const auto index = ParseDouble(topic->ChildText("Index").value_or("")))
    if (*index >= 0.0 && *index <= 1e9 && *index == std::floor(*index)) t.Index = static_cast<int>(*index);
  for (const XmlNode& labels : topic->Children("Labels")) {
    // Label children mean the 3.0 form, where one Labels element holds them all. Without them the
    // element's own text is the label, as in 2.1. The file's version is not asked, so either form
    // is read in either version.
    const std::vector<XmlNode> inner = labels.Children("Label");
    if (inner.empty()) {
      if (!IsBlank(labels.Text())) t.Labels.push_back(Trim(labels.Text()));  // 2.1
    } else {
      for (const std::string& l : Texts(labels, "Label")) t.Labels.push_back(l);
    }
  }
  t.CreationDate = ChildTrimmed(*topic, "CreationDate");
  t.CreationAuthor = ChildTrimmed(*topic, "CreationAuthor");
  t.ModifiedDate = ChildTrimmed(*topic, "ModifiedDate");
  t.ModifiedAuthor = ChildTrimmed(*topic, "ModifiedAuthor");
  t.Priority = ChildTrimmed(*topic, "Priority");
  t.DueDate = ChildTrimmed(*topic, "DueDate");
  t.AssignedTo = ChildTrimmed(*topic, "AssignedTo");
  t.Stage = ChildTrimmed(*topic, "Stage");
  t.Description = topic->ChildText("Description").value_or("");

  // 3.0 nests comments and viewpoints in the topic, 2.1 puts them after it.
  std::vector<XmlNode> comments = root.Children("Comment");
  if (const auto nested = topic->Child("Comments")) {
    const std::vector<XmlNode> inner = nested->Children("Comment");
    comments.insert(comments.end(), inner.begin(), inner.end());
  }
  for (std::size_t i = 0; i < comments.size(); ++i) t.Comments.push_back(ReadComment(comments[i], t.Guid, i));
  // The spelling differs by place: "Viewpoints" beside the topic is a reference itself, while
  // "Viewpoints" inside the topic is a list of "ViewPoint" elements.
  std::vector<XmlNode> refs = root.Children("Viewpoints");
  if (const auto nested = topic->Child("Viewpoints")) {
    const std::vector<XmlNode> inner = nested->Children("ViewPoint");
    refs.insert(refs.end(), inner.begin(), inner.end());
  }
  for (const XmlNode& ref : refs) {
    BcfViewpoint v;
    // A broken viewpoint file ends the read of the topic with the callback's error. A missing one
    // does not, and still adds a viewpoint without camera or selection.
    if (!viewpoint(ref, v)) return false;
    t.Viewpoints.push_back(std::move(v));
  }
  return true;
}

// The documents of a 3.0 container: the entries of documents.xml and the files of documents/,
// each by its GUID in lower case.
struct Documents {
  std::map<std::string, XmlElement> Entries;
  std::map<std::string, std::string> Files;  // GUID -> entry name
};

// The document entries of a documents.xml, by GUID, where `documents` has none yet.
void AddDocumentEntries(const XmlDocument& doc, std::map<std::string, XmlElement>& documents) {
  // emplace keeps the entry already there, so the first one with a GUID wins. WriteBcfFile relies
  // on this when several topics bring the same document.
  if (const auto list = doc.Root().Child("Documents"))
    for (const XmlNode& n : list->Children("Document"))
      if (const auto guid = NormalGuid(n.Attribute("Guid").value_or(""))) documents.emplace(*guid, ToElement(n));
}

Documents ReadDocuments(const ContainerEntries& entries, std::string& error) {
  Documents d;
  if (std::optional<XmlDocument> doc = ParseEntry(entries, kDocuments30, error)) AddDocumentEntries(*doc, d.Entries);
  const std::string prefix = kDocumentsFolder;
  // The entries are sorted by name, so everything under "documents/" stands together and the loop
  // ends at the first name without that prefix. A file whose name is not a GUID is passed over.
  for (auto it = entries.lower_bound(prefix); it != entries.end() && it->first.compare(0, prefix.size(), prefix) == 0;
       ++it)
    if (const auto guid = NormalGuid(it->first.substr(prefix.size()))) d.Files.emplace(*guid, it->first);
  return d;
}

// Reads one topic and gathers what is needed to write it again. The markup must be among the
// entries, since a missing one answers false with `error` still empty; both callers see to that.
// `documents` is given only when a whole container is read.
bool ReadMarkup(const ContainerEntries& entries, const std::string& folder, BcfVersion version, BcfTopic& t,
                std::string& error, const Documents* documents = nullptr) {
  const std::string name = folder + "/" + kMarkupName;
  std::optional<XmlDocument> doc = ParseEntry(entries, name, error);
  if (!doc) return false;
  const bool read = ReadTopicXml(doc->Root(), name, t, error, [&](const XmlNode& ref, BcfViewpoint& v) {
    return ReadViewpoint(entries, folder, ref, v, error);
  });
  if (!read) return false;
  // Everything of the topic's folder, for writing it again.
  BcfKeptTopic kept;
  kept.Version = version;
  kept.Markup = entries.at(name);
  const std::string prefix = folder + "/";
  for (auto it = entries.lower_bound(prefix); it != entries.end() && it->first.compare(0, prefix.size(), prefix) == 0;
       ++it) {
    const std::string file = it->first.substr(prefix.size());
    // The markup is held in its own field and must not appear again among the files. Files in
    // deeper folders are not kept.
    if (file == kMarkupName || file.find('/') != std::string::npos) continue;
    // A file of exactly kMaxKeptFileSize bytes is still kept. A larger one is counted in
    // DroppedFiles, and the topic is read without it.
    if (it->second.size() > kMaxKeptFileSize) {
      ++t.DroppedFiles;
      continue;
    }
    kept.Files.emplace_back(file, it->second);
  }
  // Documents, snippets and header files the topic keeps at the container root: "../name",
  // or "../documents/name" (where a 3.0 document goes in 2.1).
  const XmlNode root = doc->Root();
  const std::optional<XmlNode> topic = root.Child("Topic");
  const bool v3 = version == BcfVersion::V3_0;
  // Notes the root file that a reference points to, by name only; the bytes are not fetched here.
  // "../plan.pdf" gives "plan.pdf" and "../documents/plan.pdf" gives "documents/plan.pdf", while
  // "../a/plan.pdf" is ignored, as is a reference marked external. `byDefault` decides for a
  // reference without the flag: documents and snippets then count as internal, header files as
  // external.
  auto internal = [&](const XmlNode& n, const char* flag, const char* pathElement, const char* byDefault) {
    if (Lower(Trim(n.Attribute(flag).value_or(byDefault))) == "true") return;
    std::string path = ChildTrimmed(n, pathElement);
    if (path.size() <= 3 || path.compare(0, 3, "../") != 0) return;
    path.erase(0, 3);
    const std::size_t prefix = path.compare(0, 10, kDocumentsFolder) == 0 ? 10 : 0;
    if (path.size() > prefix && path.find('/', prefix) == std::string::npos && path.find('\\') == std::string::npos &&
        path.compare(prefix, std::string::npos, "..") != 0 && path.compare(prefix, std::string::npos, ".") != 0)
      t.RootFiles.push_back(path);
  };
  if (topic) {
    const char* flag = v3 ? "IsExternal" : "isExternal";
    if (v3) {  // a 2.1 internal document written as 3.0 keeps its "../name" as the Url
      if (const auto refs = topic->Child("DocumentReferences"))
        for (const XmlNode& d : refs->Children("DocumentReference")) internal(d, flag, "Url", "false");
    } else {
      for (const XmlNode& d : topic->Children("DocumentReference")) internal(d, flag, "ReferencedDocument", "false");
    }
    for (const XmlNode& b : topic->Children("BimSnippet")) internal(b, flag, "Reference", "false");
  }
  if (const auto header = root.Child("Header")) {
    std::vector<XmlNode> files = header->Children("File");
    // 2.1 puts the File elements straight into the header, 3.0 into a Files list, which takes
    // their place when present.
    if (const auto list = header->Child("Files")) files = list->Children("File");
    for (const XmlNode& f : files) internal(f, v3 ? "IsExternal" : "isExternal", "Reference", "true");
  }
  // The 3.0 documents the topic references: their files, and their entries of documents.xml.
  if (documents && topic)
    if (const auto refs = topic->Child("DocumentReferences")) {
      XmlElement list{"Documents", {}, {}, {}};
      for (const XmlNode& r : refs->Children("DocumentReference")) {
        const auto guid = NormalGuid(ChildTrimmed(r, "DocumentGuid"));
        if (!guid) continue;
        // The entry and the file are looked up separately, so a document with only one of them
        // still keeps that one.
        if (const auto e = documents->Entries.find(*guid); e != documents->Entries.end()) list.Children.push_back(e->second);
        if (const auto f = documents->Files.find(*guid); f != documents->Files.end()) {
          const std::string& bytes = entries.at(f->second);
          if (bytes.size() > kMaxKeptFileSize)
            ++t.DroppedFiles;
          else
            kept.Files.emplace_back("../" + f->second, bytes);
        }
      }
      // The topic gets a small documents.xml of its own with just the documents it references.
      // WriteBcfFile joins these lists again into one for the container.
      if (!list.Children.empty())
        kept.Files.emplace_back(kKeptDocumentList, WriteElement(XmlElement{"DocumentInfo", {}, {}, {std::move(list)}}));
      // The document files were added behind the folder's files, and sorting gives one order by
      // name whatever order the references had.
      std::sort(kept.Files.begin(), kept.Files.end());
    }
  t.Kept = std::move(kept);
  return true;
}

// Looks for the extension lists of both versions, whatever version the file states. Neither has to
// exist. There is no return value, so the caller has to look at `error` afterwards.
void ReadExtensions(const ContainerEntries& entries, BcfFile& f, std::string& error) {
  if (std::optional<XmlDocument> doc = ParseEntry(entries, kExtensions30, error)) {
    const XmlNode root = doc->Root();
    auto list = [&](const char* outer, const char* inner, std::vector<std::string>& out) {
      if (const auto n = root.Child(outer)) out = Texts(*n, inner);
    };
    list("TopicTypes", "TopicType", f.TopicTypes);
    list("TopicStatuses", "TopicStatus", f.TopicStatuses);
    list("Priorities", "Priority", f.Priorities);
    list("TopicLabels", "TopicLabel", f.TopicLabels);
    list("Users", "User", f.Users);
    list("Stages", "Stage", f.Stages);
  }
  if (std::optional<XmlDocument> doc = ParseEntry(entries, kExtensions21, error)) {
    const std::optional<XmlNode> redefine = doc->Root().Child("redefine");
    if (!redefine) return;
    for (const XmlNode& type : redefine->Children("simpleType")) {
      const std::string name = type.Attribute("name").value_or("");
      // These are the type names that Extensions21Xml writes. A type with another name has no list
      // and is skipped.
      std::vector<std::string>* out = name == "TopicType"     ? &f.TopicTypes
                                      : name == "TopicStatus" ? &f.TopicStatuses
                                      : name == "TopicLabel"  ? &f.TopicLabels
                                      : name == "UserIdType"  ? &f.Users
                                      : name == "Stage"       ? &f.Stages
                                      : name == "Priority"    ? &f.Priorities
                                                              : nullptr;
      const auto restriction = type.Child("restriction");
      if (!out || !restriction) continue;
      for (const XmlNode& e : restriction->Children("enumeration"))
        if (auto v = e.Attribute("value"); v && !IsBlank(*v)) out->push_back(*v);
    }
  }
}

}  // namespace

std::string VersionText(BcfVersion version) { return version == BcfVersion::V2_1 ? "2.1" : "3.0"; }

// The exact inverse of VersionText. Texts such as "2.0" or "3" answer nullopt, and so does one
// with blanks around it, so the caller trims first.
std::optional<BcfVersion> ParseVersion(const std::string& text) {
  if (text == "2.1") return BcfVersion::V2_1;
  if (text == "3.0") return BcfVersion::V3_0;
  return std::nullopt;
}

ContainerEntries WriteBcfFile(const BcfFile& file) {
  ContainerEntries entries;
  entries[kVersionEntry] = VersionXml(file.Version);
  entries[kProjectEntry] = ProjectXml(file);
  if (file.Version == BcfVersion::V2_1)
    entries[kExtensions21] = Extensions21Xml(file);
  else
    entries[kExtensions30] = Extensions30Xml(file);
  std::map<std::string, XmlElement> documents;  // the 3.0 documents.xml entries, by GUID
  for (const BcfTopic& t : file.Topics) {
    const std::string folder = Lower(t.Guid) + "/";
    BcfTopic base;
    std::string why;
    // A kept topic whose markup does not read is written from its fields instead, like a topic
    // that was never kept, and then its kept files are not written either.
    if (t.Kept && ReadKeptTopic(*t.Kept, base, why)) {
      entries[folder + kMarkupName] = kept::MarkupXml(t, base, file.Version);
      // The viewpoints the kept markup already has. Their files are written from the kept bytes
      // below, and only viewpoints with other GUIDs get a newly built file.
      std::set<std::string> named;
      for (const BcfViewpoint& v : base.Viewpoints) named.insert(v.Guid);
      for (const auto& [name, bytes] : t.Kept->Files) {
        if (name == kKeptDocumentList) {
          // The entries of documents.xml are collected only for 3.0. In 2.1 the documents
          // themselves still go out as root files through the branch below.
          if (file.Version == BcfVersion::V3_0)
            if (const std::optional<XmlDocument> doc = XmlDocument::Parse(bytes, why)) AddDocumentEntries(*doc, documents);
          continue;
        }
        if (name.compare(0, 3, "../") == 0) {  // a file of the container root
          const std::string rootName = name.substr(3);
          const bool document = rootName.compare(0, 10, kDocumentsFolder) == 0;
          // A kept root file must not replace an entry of the container itself, such as
          // project.bcfp. Files under "documents/" need the exception because IsBcfEntryNeeded
          // answers true for them. When two topics bring the same name, the first one's bytes
          // stay.
          if ((document || !IsBcfEntryNeeded(rootName)) && rootName != kDocuments30 && !entries.count(rootName))
            entries[rootName] = bytes;
          // A 2.1 document at documents/<guid> is a 3.0 document of that GUID.
          if (document && file.Version == BcfVersion::V3_0 && t.Kept->Version == BcfVersion::V2_1)
            if (const auto guid = NormalGuid(rootName.substr(10)); guid && !documents.count(*guid))
              documents.emplace(*guid, XmlElement{"Document", {{"Guid", *guid}}, {}, {{"Filename", {}, rootName.substr(10), {}}}});
          continue;
        }
        std::optional<std::string> converted;
        if (name.size() > 5 && name.compare(name.size() - 5, 5, ".bcfv") == 0)
          converted = kept::VisinfoXml(bytes, t.Kept->Version, file.Version);
        // Where VisinfoXml gives no result, the kept bytes go out unchanged, as do snapshots and
        // other files.
        entries[folder + name] = converted ? *converted : bytes;
      }
      for (const BcfViewpoint& v : t.Viewpoints)
        if (!named.count(v.Guid)) entries[folder + ViewpointFileName(v)] = VisinfoXml(v, file.Version);
      continue;
    }
    entries[folder + kMarkupName] = MarkupXml(t, file.Version);
    for (const BcfViewpoint& v : t.Viewpoints)
      entries[folder + ViewpointFileName(v)] = VisinfoXml(v, file.Version);
  }
  // The list is built after all topics, so a document that several of them reference is listed
  // once, and the map puts the entries in GUID order. Without documents the entry is left out.
  if (!documents.empty()) {
    XmlElement list{"Documents", {}, {}, {}};
    for (auto& [guid, e] : documents) list.Children.push_back(std::move(e));
    entries[kDocuments30] = WriteElement(XmlElement{"DocumentInfo", {}, {}, {std::move(list)}});
  }
  return entries;
}

// Accepts the fixed names at the root and any file exactly one folder deep: "abc/markup.bcf" and
// "documents/x" are needed, while "abc/", "a/b/c" and "readme.txt" are not. WriteBcfFile also uses
// it to tell which root names are reserved.
bool IsBcfEntryNeeded(const std::string& name) {
  if (name == kVersionEntry || name == kProjectEntry || name == kExtensions30 || name == kExtensions21 ||
      name == kDocuments30)
    return true;
  const auto slash = name.find('/');
  if (slash == std::string::npos || name.find('/', slash + 1) != std::string::npos) return false;
  const std::string file = name.substr(slash + 1);
  return !file.empty();  // the markup, viewpoints, and the files kept with the topic
}

// Reads a kept topic through the same ReadMarkup as a container, by laying its files out under a
// made-up folder. That folder's name shows up in error texts. `topic` is assigned only on success.
bool ReadKeptTopic(const BcfKeptTopic& kept, BcfTopic& topic, std::string& error) {
  ContainerEntries entries;
  const std::string folder = "topic";
  entries[folder + "/" + kMarkupName] = kept.Markup;
  for (const auto& [name, bytes] : kept.Files)  // the viewpoints only: snapshots are not read
    if (name.size() > 5 && name.compare(name.size() - 5, 5, ".bcfv") == 0) entries[folder + "/" + name] = bytes;
  BcfTopic t;
  error.clear();
  if (!ReadMarkup(entries, folder, kept.Version, t, error)) return false;
  // ReadMarkup has just built a Kept from the viewpoint files alone. The full one replaces it, or
  // the snapshots and documents would be lost.
  t.Kept = kept;
  topic = std::move(t);
  return true;
}

// Everything is read into a local file that is moved out at the very end, so `file` stays
// unchanged on failure. The version comes first because it decides how documents and markups are
// read.
bool ReadBcfFile(const ContainerEntries& entries, BcfFile& file, std::string& error) {
  BcfFile f;
  error.clear();
  std::optional<XmlDocument> version = ParseEntry(entries, kVersionEntry, error);
  if (!version) {
    // An empty error here means the version entry is absent; otherwise the parser's message
    // stands.
    if (error.empty()) error = "not a BCF file (no bcf.version)";
    return false;
  }
  const XmlNode root = version->Root();
  const std::string id = Trim(root.Attribute("VersionId").value_or(""));
  const auto parsed = root.Name() == "Version" ? ParseVersion(id) : std::nullopt;
  if (!parsed) {
    error = root.Name() == "Version" ? "unsupported BCF version \"" + id + "\" (2.1 and 3.0 are read)"
                                     : "bcf.version: not a BCF version file";
    return false;
  }
  f.Version = *parsed;
  if (std::optional<XmlDocument> project = ParseEntry(entries, kProjectEntry, error)) {
    if (const auto p = project->Root().Child("Project")) {
      f.ProjectId = Trim(p->Attribute("ProjectId").value_or(""));
      f.ProjectName = p->ChildText("Name").value_or("");
    }
  }
  // A missing project entry is accepted, but a broken one fails the whole read. The same holds for
  // the extensions and the documents below.
  if (!error.empty()) return false;
  ReadExtensions(entries, f, error);
  if (!error.empty()) return false;

  const Documents documents = f.Version == BcfVersion::V3_0 ? ReadDocuments(entries, error) : Documents{};
  if (!error.empty()) return false;

  std::set<std::string> guids;
  for (const auto& [name, bytes] : entries) {
    const auto slash = name.find('/');
    // A topic is any entry named markup.bcf exactly one folder deep. The folder's name is not
    // compared with the topic's GUID.
    if (slash == std::string::npos || name.compare(slash + 1, std::string::npos, kMarkupName) != 0) continue;
    BcfTopic t;
    if (!ReadMarkup(entries, name.substr(0, slash), f.Version, t, error, &documents)) return false;
    // Two folders may hold the same topic GUID, and since importing matches topics by GUID, the
    // second one is an error rather than a silent replacement.
    if (!guids.insert(t.Guid).second) {
      error = "two topics with the GUID " + t.Guid;
      return false;
    }
    f.Topics.push_back(std::move(t));
  }
  std::stable_sort(f.Topics.begin(), f.Topics.end(), [](const BcfTopic& a, const BcfTopic& b) {
    // Topics without an index sort behind all others, and the stable sort keeps equal ones in the
    // order of their folder names. Indexes 2, none, 0 come out as 0, 2, none.
    const auto key = [](const BcfTopic& t) { return t.Index < 0 ? INT_MAX : t.Index; };
    return key(a) < key(b);
  });
  file = std::move(f);
  return true;
}

}  // namespace plinth::bcf
