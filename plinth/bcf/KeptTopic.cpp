/*
 * Rebuilds the markup and viewpoint XML of a topic from the bytes it was read from, for BCF 2.1 or
 * 3.0. MarkupXml and VisinfoXml each parse those bytes into an XmlElement tree, build a second
 * tree from copies of its parts, and serialise that. MarkupXml also merges in the topic: where a
 * field still equals its base value the kept element is preferred, otherwise the topic's value is
 * written. Gather reads repeated elements from either version's layout and AddList puts them back
 * in the target's layout. Elements of unknown name are added after the known ones, and LowerGuids
 * runs last, over the finished tree.
 */
#include "plinth/bcf/KeptTopic.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <set>

#include "plinth/bcf/Guids.h"
#include "plinth/bcf/Xml.h"

namespace plinth::bcf::kept {

namespace {

XmlElement Leaf(std::string name, std::string text) {
  XmlElement e;
  e.Name = std::move(name);
  e.Text = std::move(text);
  return e;
}

XmlElement Empty(std::string name) { return Leaf(std::move(name), ""); }

// Known children in `order`, then the others in their own order.
void Reorder(XmlElement& e, std::initializer_list<const char*> order) {
  // The loop over names is the outer one, so children sharing a name keep their relative order.
  // `taken` marks elements already moved out; it is tested before Name, because a moved-from
  // element no longer has a dependable name.
  std::vector<XmlElement> out;
  std::vector<bool> taken(e.Children.size(), false);
  for (const char* name : order)
    for (std::size_t i = 0; i < e.Children.size(); ++i)
      if (!taken[i] && e.Children[i].Name == name) {
        out.push_back(std::move(e.Children[i]));
        taken[i] = true;
      }
  for (std::size_t i = 0; i < e.Children.size(); ++i)
    if (!taken[i]) out.push_back(std::move(e.Children[i]));
  e.Children = std::move(out);
}

// Only the first child called `name` is changed, and its attributes survive. A new child goes to
// the end, so the caller has to run Reorder afterwards, as CommentElement does.
void SetChildText(XmlElement& e, const char* name, const std::string& text) {
  if (XmlElement* c = e.Child(name)) {
    c->Children.clear();
    c->Text = text;
  } else {
    e.Children.push_back(Leaf(name, text));
  }
}

void RemoveChildren(XmlElement& e, std::string_view name) {
  std::erase_if(e.Children, [&](const XmlElement& c) { return c.Name == name; });
}

void RenameAttribute(XmlElement& e, std::string_view from, std::string_view to) {
  for (auto& [name, value] : e.Attributes)
    if (name == from) name = to;
}

// The children named `inner` of the first `outer` child (a 3.0 list) and the children named
// `flat` of `e` itself (2.1), in order.
std::vector<XmlElement> Gather(const XmlElement& e, std::string_view outer, std::string_view inner,
                               std::string_view flat) {
  // Returns copies, so the caller may move from or clear the children of `e` afterwards. An empty
  // `flat` switches off the flat form. If `flat` and `outer` were the same name, a child with
  // children of its own would count as the list and one without as an item.
  std::vector<XmlElement> out;
  for (const XmlElement& c : e.Children) {
    if (!flat.empty() && c.Name == flat && (flat != outer || c.Children.empty()))
      out.push_back(c);
    else if (c.Name == outer)
      for (const XmlElement& i : c.Children)
        if (i.Name == inner) out.push_back(i);
  }
  return out;
}

// `items` added to `e`: in 3.0 inside one `outer` list element, in 2.1 one by one.
void AddList(XmlElement& e, const char* outer, std::vector<XmlElement> items, bool v3) {
  // Empty `items` still produce an empty `outer` element in 3.0 but nothing at all in 2.1, so a
  // caller that wants no empty 3.0 list must check first.
  if (v3) {
    XmlElement list = Empty(outer);
    list.Children = std::move(items);
    e.Children.push_back(std::move(list));
  } else {
    for (XmlElement& i : items) e.Children.push_back(std::move(i));
  }
}

// Names of both versions, because the kept file may be of either. MarkupXml copies topic children
// missing from this set as unknown ones, so a name it handles itself must be listed here or the
// element would be written twice. The transparent std::less<> permits lookups without building a
// std::string.
const std::set<std::string, std::less<>>& KnownTopicChildren() {
  static const std::set<std::string, std::less<>> names{
      "ReferenceLink", "ReferenceLinks", "Title",       "Priority",   "Index",        "Labels",
      "CreationDate",  "CreationAuthor", "ModifiedDate", "ModifiedAuthor", "DueDate", "AssignedTo",
      "Stage",         "Description",    "BimSnippet",  "DocumentReference", "DocumentReferences",
      "RelatedTopic",  "RelatedTopics",  "Comments",    "Viewpoints"};
  return names;
}

XmlElement CommentElement(const BcfComment& c, const XmlElement* kept, const BcfComment* was, bool v3) {
  XmlElement e = kept ? *kept : Empty("Comment");
  if (!kept) e.SetAttribute("Guid", c.Guid);
  // Fields of BCF 2.0 comments that 2.1 removed and no schema of ours allows.
  for (const char* old : {"VerbalStatus", "Status", "Topic"}) RemoveChildren(e, old);
  // An unchanged comment passes through with its kept elements. One that differs from `was`, or
  // lacks either counterpart, has its fields written from `c`, while other kept children such as
  // ModifiedDate stay.
  if (!kept || !was || !(c == *was)) {
    SetChildText(e, "Date", c.Date);
    SetChildText(e, "Author", IsBlank(c.Author) ? kUnknownAuthor : c.Author);
    SetChildText(e, "Comment", c.Text);
    // Removed first and added only for a non-empty GUID, so a comment detached from its viewpoint
    // loses the reference.
    RemoveChildren(e, "Viewpoint");
    if (!c.ViewpointGuid.empty()) {
      XmlElement v = Empty("Viewpoint");
      v.SetAttribute("Guid", c.ViewpointGuid);
      e.Children.push_back(std::move(v));
    }
  }
  // These two checks also cover unchanged comments, whose kept element may lack an author or, for
  // 2.1, the Comment element.
  if (!e.Child("Author")) e.Children.push_back(Leaf("Author", kUnknownAuthor));
  if (!v3 && !e.Child("Comment")) e.Children.push_back(Empty("Comment"));
  Reorder(e, {"Date", "Author", "Comment", "Viewpoint", "ModifiedDate", "ModifiedAuthor"});
  return e;
}

// Uses the 3.0 element name; MarkupXml renames it to Viewpoints for 2.1. The reference resolves
// only if the viewpoint's file is stored as its GUID plus ".bcfv".
XmlElement ViewpointReference(const BcfViewpoint& v) {
  XmlElement e = Empty("ViewPoint");
  e.SetAttribute("Guid", v.Guid);
  e.Children.push_back(Leaf("Viewpoint", v.Guid + ".bcfv"));
  return e;
}

// Works on its own copy `d`. A reference already in the target's form has none of the elements
// looked for here, so it only gets its children ordered and, in 3.0, a Guid if it had none.
XmlElement DocumentReference(XmlElement d, bool v3, const std::string& derivedGuid) {
  if (v3) {
    if (!d.Attribute("Guid")) d.SetAttribute("Guid", derivedGuid);
    if (XmlElement* r = d.Child("ReferencedDocument")) {
      // An internal document at documents/<guid> is the 3.0 document of that GUID.
      const std::string path = Trim(r->Text);
      // The prefix is 13 characters long, and substr runs only after it matched, so a shorter path
      // cannot throw. "../documents/plan.pdf" has the prefix but no GUID after it, so it becomes a
      // Url.
      const std::optional<std::string> guid =
          path.compare(0, 13, "../documents/") == 0 ? NormalGuid(path.substr(13)) : std::nullopt;
      const std::string* external = d.Attribute("isExternal");
      if (guid && !(external && Trim(*external) == "true")) {
        r->Name = "DocumentGuid";
        r->Text = *guid;
      } else {
        r->Name = "Url";
      }
    }
    // Has to follow the block above, where `external` points at this attribute's value.
    d.RemoveAttribute("isExternal");
    Reorder(d, {"DocumentGuid", "Url", "Description"});
  } else {
    if (XmlElement* u = d.Child("Url")) {
      u->Name = "ReferencedDocument";
      if (Trim(u->Text).compare(0, 3, "../") != 0) d.SetAttribute("isExternal", "true");  // else ours, internal
    } else if (XmlElement* g = d.Child("DocumentGuid")) {
      // A DocumentGuid is by nature internal, so isExternal is not set. The path built here is the
      // one the 3.0 branch recognises, which lets the reference return to a DocumentGuid.
      g->Name = "ReferencedDocument";
      g->Text = "../documents/" + Trim(g->Text);
    }
    Reorder(d, {"ReferencedDocument", "Description"});
  }
  return d;
}

XmlElement Vector(const char* name, const char* x, const char* y, const char* z) {
  XmlElement v = Empty(name);
  v.Children = {Leaf("X", x), Leaf("Y", y), Leaf("Z", z)};
  return v;
}

// The camera 3.0 requires of a viewpoint that has none: the one this system's own
// camera-less viewpoints get (orthogonal, at the origin, looking down, 10 m high).
XmlElement StandInCamera() {
  XmlElement c = Empty("OrthogonalCamera");
  c.Children = {Vector("CameraViewPoint", "0", "0", "0"), Vector("CameraDirection", "0", "0", "-1"),
                Vector("CameraUpVector", "0", "1", "0"), Leaf("ViewToWorldScale", "10"), Leaf("AspectRatio", "1")};
  return c;
}

// GUIDs in lower case, as the 3.0 schemas require and as this system writes them.
void LowerGuids(XmlElement& e) {
  // Only attributes named exactly Guid are touched, and only when they hold the 36-character form.
  // The 22-character IFC form must keep its case, since there upper and lower case are different
  // digits.
  for (auto& [name, value] : e.Attributes)
    if (name == "Guid")
      if (auto g = NormalGuid(Trim(value))) value = *g;
  if (e.Name == "DocumentGuid")
    if (auto g = NormalGuid(Trim(e.Text))) e.Text = *g;
  for (XmlElement& c : e.Children) LowerGuids(c);
}

}  // namespace

std::string MarkupXml(const BcfTopic& t, const BcfTopic& base, BcfVersion version) {
  const bool v3 = version == BcfVersion::V3_0;
  // `t.Kept` is dereferenced unchecked here and below, so the topic must have kept files.
  const bool sameVersion = t.Kept->Version == version;
  std::string error;
  std::optional<XmlDocument> doc = XmlDocument::Parse(t.Kept->Markup, error);
  XmlElement root = doc ? ToElement(doc->Root()) : Empty("Markup");
  XmlElement topicIn = root.Child("Topic") ? *root.Child("Topic") : Empty("Topic");

  XmlElement markup;
  markup.Name = "Markup";
  markup.Attributes = root.Attributes;

  // Header files.
  std::vector<XmlElement> files;
  if (const XmlElement* h = root.Child("Header")) files = Gather(*h, "Files", "File", "File");
  // Within one version the header is copied whole, including whatever stands beside its files.
  // Across versions only the File elements are carried over, and without any the header is left
  // out.
  if (sameVersion && root.Child("Header") && (v3 || root.Child("Header")->Child("File"))) {
    markup.Children.push_back(*root.Child("Header"));
  } else if (!files.empty()) {
    for (XmlElement& f : files) RenameAttribute(f, v3 ? "isExternal" : "IsExternal", v3 ? "IsExternal" : "isExternal");
    XmlElement header = Empty("Header");
    AddList(header, "Files", std::move(files), v3);
    markup.Children.push_back(std::move(header));
  }

  // This element's children are not passed through Reorder, so the order of the blocks and calls
  // below is the order in the written file. Moving one moves its element.
  XmlElement topic = Empty("Topic");
  topic.Attributes = topicIn.Attributes;
  if (!v3) topic.RemoveAttribute("ServerAssignedId");
  auto attribute = [&](const char* name, const std::string& now, const std::string& was) {
    const std::string* kept = topic.Attribute(name);
    // Undoes an earlier conversion: a 2.1 topic without a type gets kStandIn in 3.0, and on the
    // way back the attribute disappears again instead of staying as a real type.
    if (!v3 && kept && *kept == kStandIn && (IsBlank(now) || now == kStandIn)) {  // 3.0 stand-in
      topic.RemoveAttribute(name);
    } else if (now != was || !kept) {
      if (IsBlank(now)) {
        if (v3)
          topic.SetAttribute(name, kStandIn);
        else
          topic.RemoveAttribute(name);
      } else {
        topic.SetAttribute(name, now);
      }
    } else if (v3 && IsBlank(*kept)) {
      topic.SetAttribute(name, kStandIn);
    }
  };
  attribute("TopicType", t.Type, base.Type);
  attribute("TopicStatus", t.Status, base.Status);

  // Called for 3.0 output only. An empty list is written just when the kept file was itself 3.0
  // and had that list, so conversion from 2.1 adds no empty ones.
  auto list = [&](const char* outer, std::vector<XmlElement> items, bool hadOuter) {
    if (items.empty() && !(v3 && sameVersion && hadOuter)) return;
    XmlElement l = Empty(outer);
    l.Children = std::move(items);
    topic.Children.push_back(std::move(l));
  };
  auto scalar = [&](const char* name, const std::string& now, const std::string& was, const char* standIn) {
    const XmlElement* kept = topicIn.Child(name);
    if (kept && v3 && !standIn && IsBlank(kept->Text) && kept->Children.empty()) return;  // 3.0 has no blank texts
    if (kept && now == was && !(standIn && IsBlank(kept->Text))) {
      topic.Children.push_back(*kept);
    } else if (!IsBlank(now)) {
      topic.Children.push_back(Leaf(name, now));
    } else if (standIn) {
      topic.Children.push_back(Leaf(name, standIn));
    }
  };

  // Reference links.
  std::vector<XmlElement> links = Gather(topicIn, "ReferenceLinks", "ReferenceLink", "ReferenceLink");
  if (v3)
    list("ReferenceLinks", std::move(links), topicIn.Child("ReferenceLinks"));
  else
    for (XmlElement& l : links) topic.Children.push_back(std::move(l));
  scalar("Title", t.Title, base.Title, kStandIn);
  scalar("Priority", t.Priority, base.Priority, nullptr);
  // A negative index means none: -1 becomes an empty text, which writes no element, while 0 is
  // written as "0".
  scalar("Index", t.Index >= 0 ? std::to_string(t.Index) : "", base.Index >= 0 ? std::to_string(base.Index) : "",
         nullptr);
  // Labels: the kept texts while unchanged.
  std::vector<std::string> labels;
  if (t.Labels == base.Labels) {
    for (const XmlElement& l : topicIn.Children)
      if (l.Name == "Labels") {
        // A Labels element without children is one 2.1 label; with children it is the 3.0 list,
        // whose Label texts are taken instead.
        if (l.Children.empty() && !IsBlank(l.Text)) labels.push_back(l.Text);
        for (const XmlElement& i : l.Children)
          if (i.Name == "Label" && !IsBlank(i.Text)) labels.push_back(i.Text);
      }
  } else {
    labels = t.Labels;
  }
  if (v3) {
    std::vector<XmlElement> items;
    for (const std::string& l : labels) items.push_back(Leaf("Label", l));
    list("Labels", std::move(items), topicIn.Child("Labels") && topicIn.Child("Labels")->Text.empty());
  } else {
    for (const std::string& l : labels) topic.Children.push_back(Leaf("Labels", l));
  }
  scalar("CreationDate", t.CreationDate, base.CreationDate, nullptr);
  // Applies when neither the kept file nor the topic gave a CreationDate element. It must come
  // before CreationAuthor to keep the element order.
  if (!topic.Child("CreationDate")) topic.Children.push_back(Leaf("CreationDate", "1970-01-01T00:00:00Z"));
  scalar("CreationAuthor", t.CreationAuthor, base.CreationAuthor, kUnknownAuthor);
  scalar("ModifiedDate", t.ModifiedDate, base.ModifiedDate, nullptr);
  scalar("ModifiedAuthor", t.ModifiedAuthor, base.ModifiedAuthor, nullptr);
  scalar("DueDate", t.DueDate, base.DueDate, nullptr);
  scalar("AssignedTo", t.AssignedTo, base.AssignedTo, nullptr);
  scalar("Stage", t.Stage, base.Stage, nullptr);
  scalar("Description", t.Description, base.Description, nullptr);
  if (const XmlElement* s = topicIn.Child("BimSnippet")) {
    XmlElement snippet = *s;
    RenameAttribute(snippet, v3 ? "isExternal" : "IsExternal", v3 ? "IsExternal" : "isExternal");
    topic.Children.push_back(std::move(snippet));
  }
  std::vector<XmlElement> documents;
  {
    // Counts every reference, including those that have a Guid, so a derived GUID depends on the
    // position alone. The third reference is seeded with the topic's GUID plus "/document/2" and
    // gets the same GUID at each export.
    std::size_t i = 0;
    for (const XmlElement& d : Gather(topicIn, "DocumentReferences", "DocumentReference", "DocumentReference"))
      documents.push_back(
          DocumentReference(d, v3, DeriveGuid(t.Guid + "/document/" + std::to_string(i++))));
  }
  std::vector<XmlElement> related = Gather(topicIn, "RelatedTopics", "RelatedTopic", "RelatedTopic");
  if (v3) {
    list("DocumentReferences", std::move(documents), topicIn.Child("DocumentReferences"));
    list("RelatedTopics", std::move(related), topicIn.Child("RelatedTopics"));
  } else {
    for (XmlElement& d : documents) topic.Children.push_back(std::move(d));
    for (XmlElement& r : related) topic.Children.push_back(std::move(r));
  }

  // Comments, matched by GUID.
  std::vector<XmlElement> keptComments = Gather(topicIn, "Comments", "Comment", "");
  for (const XmlElement& c : root.Children)
    if (c.Name == "Comment") keptComments.push_back(c);
  // Holds pointers into `keptComments`, which must not grow or be moved from until the comments
  // are built. Keys are lower-case, so comments of `t` find their element only by a lower-case
  // GUID; of kept duplicates the first wins.
  std::map<std::string, const XmlElement*> commentByGuid;
  for (const XmlElement& c : keptComments)
    if (const std::string* g = c.Attribute("Guid"))
      if (auto n = NormalGuid(Trim(*g))) commentByGuid.emplace(*n, &c);
  std::map<std::string, const BcfComment*> wasComment;
  for (const BcfComment& c : base.Comments) wasComment.emplace(c.Guid, &c);
  std::vector<XmlElement> comments;
  // The topic decides which comments exist and in what order: a kept comment whose GUID is not in
  // `t` is dropped.
  for (const BcfComment& c : t.Comments) {
    const auto k = commentByGuid.find(c.Guid);
    const auto w = wasComment.find(c.Guid);
    comments.push_back(CommentElement(c, k == commentByGuid.end() ? nullptr : k->second,
                                      w == wasComment.end() ? nullptr : w->second, v3));
  }

  // Viewpoint references: the kept ones, then the topic's others.
  std::vector<XmlElement> refs = Gather(topicIn, "Viewpoints", "ViewPoint", "");
  for (const XmlElement& c : root.Children)
    if (c.Name == "Viewpoints") refs.push_back(c);
  std::set<std::string> named;
  for (XmlElement& r : refs) {
    r.Name = v3 ? "ViewPoint" : "Viewpoints";
    // Normalised so that a kept reference in capitals still matches the topic's viewpoint and no
    // second reference is added. Text that is not a GUID is recorded as it stands.
    if (const std::string* g = r.Attribute("Guid")) named.insert(NormalGuid(Trim(*g)).value_or(*g));
    Reorder(r, {"Viewpoint", "Snapshot", "Index"});
  }
  for (const BcfViewpoint& v : t.Viewpoints)
    if (!named.count(v.Guid)) {
      refs.push_back(ViewpointReference(v));
      if (!v3) refs.back().Name = "Viewpoints";
    }

  // 3.0 nests comments and viewpoint references in the topic; 2.1 puts them beside it, after the
  // topic itself. Only one of the two branches runs, so each vector is moved from once.
  if (v3) {
    list("Comments", std::move(comments), topicIn.Child("Comments"));
    list("Viewpoints", std::move(refs), topicIn.Child("Viewpoints"));
  }
  for (const XmlElement& c : topicIn.Children)
    if (!KnownTopicChildren().count(c.Name)) topic.Children.push_back(c);
  markup.Children.push_back(std::move(topic));
  if (!v3) {
    for (XmlElement& c : comments) markup.Children.push_back(std::move(c));
    for (XmlElement& r : refs) markup.Children.push_back(std::move(r));
  }
  for (const XmlElement& c : root.Children)
    if (c.Name != "Header" && c.Name != "Topic" && c.Name != "Comment" && c.Name != "Viewpoints")
      markup.Children.push_back(c);
  // Run last so that copied, new and unknown elements are all covered.
  LowerGuids(markup);
  return WriteElement(markup);
}

std::optional<std::string> VisinfoXml(const std::string& bytes, BcfVersion from, BcfVersion to) {
  const bool v3 = to == BcfVersion::V3_0;
  std::string error;
  std::optional<XmlDocument> doc = XmlDocument::Parse(bytes, error);
  // Well-formed XML with another root element is refused too, as it could not be written as a
  // viewpoint.
  if (!doc || doc->Root().Name() != "VisualizationInfo") return std::nullopt;
  const XmlElement root = ToElement(doc->Root());
  XmlElement out;
  out.Name = root.Name;
  out.Attributes = root.Attributes;

  if (const XmlElement* in = root.Child("Components")) {
    XmlElement components = *in;
    const XmlElement* visIn = in->Child("Visibility");
    std::optional<XmlElement> hints;
    // Hints are read from either version's place, the one in Visibility winning, then removed from
    // both, so that they are written exactly once where the target wants them.
    if (const XmlElement* h = in->Child("ViewSetupHints")) hints = *h;
    if (visIn && visIn->Child("ViewSetupHints")) hints = *visIn->Child("ViewSetupHints");
    RemoveChildren(components, "ViewSetupHints");
    if (XmlElement* vis = components.Child("Visibility")) RemoveChildren(*vis, "ViewSetupHints");
    // Only a 3.0 file staying 3.0 without hints may remain without Visibility. With hints it needs
    // the element to hold them.
    if (!components.Child("Visibility") && (!v3 || from == BcfVersion::V2_1 || hints))
      components.Children.push_back(Empty("Visibility"));
    // The default follows `from`, since the target would read its absence differently. A
    // Visibility that was already in a 3.0 file staying 3.0 is left without the attribute.
    if (XmlElement* vis = components.Child("Visibility")) {
      // What an absent DefaultVisibility meant in the file's own version, said explicitly.
      if (!vis->Attribute("DefaultVisibility") && (from != to || !v3 || !visIn))
        vis->SetAttribute("DefaultVisibility", from == BcfVersion::V2_1 ? "true" : "false");
      if (v3 && hints) vis->Children.insert(vis->Children.begin(), *hints);
      Reorder(*vis, {"ViewSetupHints", "Exceptions"});
    }
    if (!v3 && hints) components.Children.insert(components.Children.begin(), *hints);
    if (XmlElement* coloring = components.Child("Coloring"))
      for (XmlElement& color : coloring->Children) {
        if (color.Name != "Color") continue;
        // The parts are copied before the remaining children are moved out and the element is
        // cleared; the rebuilt colour has its components first, then the others.
        std::vector<XmlElement> parts = Gather(color, "Components", "Component", "Component");
        std::vector<XmlElement> others;
        for (XmlElement& c : color.Children)
          if (c.Name != "Component" && c.Name != "Components") others.push_back(std::move(c));
        // The schemas spell colours in capitals.
        if (const std::string* value = color.Attribute("Color")) {
          // A copy, because `value` points into the attribute that SetAttribute replaces: "ff8000"
          // becomes "FF8000". The cast to unsigned char is needed since toupper is undefined for
          // negative values.
          std::string upper = *value;
          for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
          color.SetAttribute("Color", upper);
        }
        color.Children.clear();
        AddList(color, "Components", std::move(parts), v3);
        for (XmlElement& o : others) color.Children.push_back(std::move(o));
      }
    Reorder(components, {"ViewSetupHints", "Selection", "Visibility", "Coloring"});
    out.Children.push_back(std::move(components));
  }
  // The orthogonal camera is tried first, so it is the one that 3.0 keeps when a 2.1 file has
  // both.
  for (const char* name : {"OrthogonalCamera", "PerspectiveCamera"})
    if (const XmlElement* c = root.Child(name)) {
      XmlElement camera = *c;
      if (v3 && !camera.Child("AspectRatio")) camera.Children.push_back(Leaf("AspectRatio", "1"));
      if (!v3) RemoveChildren(camera, "AspectRatio");
      Reorder(camera, {"CameraViewPoint", "CameraDirection", "CameraUpVector", "ViewToWorldScale", "FieldOfView",
                       "AspectRatio"});
      out.Children.push_back(std::move(camera));
      if (v3) break;  // 3.0 allows one camera
    }
  if (v3 && !root.Child("OrthogonalCamera") && !root.Child("PerspectiveCamera"))
    out.Children.push_back(StandInCamera());
  for (const char* name : {"Lines", "ClippingPlanes"})
    if (const XmlElement* c = root.Child(name)) out.Children.push_back(*c);
  std::vector<XmlElement> bitmaps;
  for (const XmlElement& c : root.Children) {
    if (c.Name == "Bitmap") bitmaps.push_back(c);
    if (c.Name == "Bitmaps")
      for (const XmlElement& b : c.Children)
        if (b.Name == "Bitmap") bitmaps.push_back(b);
  }
  for (XmlElement& b : bitmaps) {
    // Looks for the other version's name of the format element. A bitmap already in the target
    // version has no such child and keeps its format text; otherwise "PNG" in Bitmap becomes "png"
    // in Format, or the reverse.
    XmlElement* format = b.Child(v3 ? "Bitmap" : "Format");
    if (format) {
      format->Name = v3 ? "Format" : "Bitmap";
      std::string f = Trim(format->Text);
      for (char& ch : f) ch = v3 ? static_cast<char>(std::tolower(static_cast<unsigned char>(ch)))
                                 : static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
      format->Text = f;
    }
    Reorder(b, {"Format", "Bitmap", "Reference", "Location", "Normal", "Up", "Height"});
  }
  // An empty 3.0 list stays where the file had one.
  if (!v3 || !bitmaps.empty() || (from == to && root.Child("Bitmaps"))) AddList(out, "Bitmaps", std::move(bitmaps), v3);
  if (!v3) {  // 2.1 has no empty lists
    // Runs after the components are assembled, so it also catches lists that were empty in the
    // kept file. Visibility stays even without children, as its attribute carries meaning.
    if (XmlElement* components = out.Child("Components"))
      std::erase_if(components->Children, [](const XmlElement& c) {
        return (c.Name == "Selection" || c.Name == "Coloring") && c.Children.empty();
      });
    std::erase_if(out.Children, [](const XmlElement& c) { return c.Name == "Lines" && c.Children.empty(); });
  }
  // Everything handled above, in both versions' names. A name missing here would be written a
  // second time by the loop below.
  static const std::set<std::string, std::less<>> known{"Components", "OrthogonalCamera", "PerspectiveCamera",
                                                        "Lines",      "ClippingPlanes",   "Bitmap",
                                                        "Bitmaps"};
  for (const XmlElement& c : root.Children)
    if (!known.count(c.Name)) out.Children.push_back(c);
  LowerGuids(out);
  return WriteElement(out);
}

}  // namespace plinth::bcf::kept
