// The official samples through an empty drawing and back, compared fact by fact.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>

#include "plinth/bcf/BcfExchange.h"
#include "plinth/bcf/Guids.h"
#include "plinth/bcf/Xml.h"

namespace plinth::test {
namespace {

namespace fs = std::filesystem;
using namespace bcf;

// The folder is built from the compiler's spelling of this file's name, so the sources must still
// be in place when the test runs.
const fs::path kSamples = fs::path(__FILE__).parent_path() / "data" / "testcases";

// Cuts from the first to the last character that is not white space: for " ab " these stand at 1
// and 2, so the length is 2 - 1 + 1 = 2.
std::string Trim(const std::string& s) {
  const auto first = s.find_first_not_of(" \t\r\n");
  // Text of nothing but white space has no first character; without this return, substr would be
  // called with npos and throw.
  if (first == std::string::npos) return "";
  return s.substr(first, s.find_last_not_of(" \t\r\n") - first + 1);
}

// A value as compared: GUIDs in lower case, dates as the instant they name, numbers as the
// double they name, colours in capitals, the rest trimmed.
std::string Normal(const std::string& name, const std::string& raw) {
  const std::string v = Trim(raw);
  // An empty value must stay out of here: strtod takes nothing from it, so end would equal the end
  // of the text and "" would compare equal to "0".
  if (!v.empty()) {
    char* end = nullptr;
    const double d = std::strtod(v.c_str(), &end);
    // A number must be read to its last character, so "2.50" and "2.5" agree, while "2024-01-01"
    // stops at the first hyphen and goes on as text. to_string rounds to six decimals; the hash
    // still tells 1e-7 from 2e-7.
    if (end == v.c_str() + v.size()) return std::to_string(d) + "/" + std::to_string(std::hash<double>{}(d));
  }
  if (auto g = NormalGuid(v)) return *g;
  // Parsing and writing again brings 14:07:09+09:00 and 05:07:09Z to one text. Fractions of a
  // second are dropped on the way, so dates within the same second compare equal. Text that is no
  // date falls through and is compared as it stands.
  if (name.ends_with("Date"))
    if (auto d = FromXmlDateTime(v)) return ToXmlDateTime(*d);
  if (name == "Color") {
    std::string upper = v;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return upper;
  }
  return v;
}

// Every element path with its attributes and text, in no particular order.
void Facts(const XmlElement& e, const std::string& path, std::multiset<std::string>& out) {
  // Paths grow from the caller's prefix: with "markup.bcf" as path, a topic's title becomes
  // "markup.bcf/Markup/Topic/Title=..." and its GUID "markup.bcf/Markup/Topic@Guid=...". The lists
  // of allowed differences further down match on such strings, so a change of this form must be
  // made there too.
  const std::string here = path + "/" + e.Name;
  for (const auto& [name, value] : e.Attributes) out.insert(here + "@" + name + "=" + Normal(name, value));
  // Text counts for leaves alone, which keeps the indentation between child elements out of the
  // comparison. An empty leaf still gives a fact that ends in "=", and the checks for empty lists
  // rely on that.
  if (e.Children.empty()) out.insert(here + "=" + Normal(e.Name, e.Text));
  for (const XmlElement& c : e.Children) Facts(c, here, out);
}

// The facts of each topic (by topic GUID): its markup, its viewpoints by file name, and the
// bytes of its other files.
std::map<std::string, std::multiset<std::string>> TopicFacts(const ContainerEntries& entries) {
  std::map<std::string, std::string> topicOfFolder;
  // A first pass ties folders to topics, because another file of the folder may come up before its
  // markup.bcf. Keying by GUID also lets the two containers name their folders differently.
  for (const auto& [name, bytes] : entries)
    if (name.ends_with("/markup.bcf")) {
      std::string error;
      const auto doc = XmlDocument::Parse(bytes, error);
      const auto topic = doc ? doc->Root().Child("Topic") : std::nullopt;
      // Both optionals are dereferenced, so a topic here needs a Guid attribute that holds a valid
      // GUID. A markup that does not parse, or has no Topic, leaves its folder out of the result.
      if (topic) topicOfFolder[name.substr(0, name.find('/'))] = *NormalGuid(*topic->Attribute("Guid"));
    }
  std::map<std::string, std::multiset<std::string>> out;
  for (const auto& [name, bytes] : entries) {
    const auto slash = name.find('/');
    // Files of the root have no slash and are left to RootFiles; folders without a topic found
    // above are passed over.
    if (slash == std::string::npos || !topicOfFolder.count(name.substr(0, slash))) continue;
    std::multiset<std::string>& facts = out[topicOfFolder[name.substr(0, slash)]];
    const std::string file = name.substr(slash + 1);
    std::string error;
    if (file.ends_with(".bcf") || file.ends_with(".bcfv")) {
      const auto doc = XmlDocument::Parse(bytes, error);
      if (doc) Facts(ToElement(doc->Root()), file, facts);
    } else {
      // Name, hash and size stand in for the content, so that a failure prints a short line.
      // std::hash is comparable within one run of the program, which is enough since both sides
      // are computed in it.
      facts.insert(file + " " + std::to_string(std::hash<std::string>{}(bytes)) + " " +
                   std::to_string(bytes.size()));
    }
  }
  return out;
}

// The files of the container root that the topics name (header model files, internal
// documents and snippets, 3.0 documents by their GUID), by name with their bytes, and the
// documents.xml entries ("documents.xml#<guid>") as facts. Names under documents/ in lower case.
std::map<std::string, std::string> RootFiles(const ContainerEntries& entries) {
  std::map<std::string, std::string> documents;  // GUID -> entry name
  // "documents/" has 10 characters, so the rest of the name is the GUID. The map keeps the entry's
  // own spelling, which is needed to look it up again.
  for (const auto& [name, bytes] : entries)
    if (name.starts_with("documents/"))
      if (auto g = NormalGuid(name.substr(10))) documents[*g] = name;
  std::map<std::string, std::string> out;
  // The key is what the two containers are compared by, the entry is what is looked up. A GUID in
  // the key is put in its normal form, other names stay as they are, and a name with no entry
  // behind it adds nothing.
  auto add = [&](std::string key, const std::string& entry) {
    if (key.starts_with("documents/")) key = "documents/" + NormalGuid(key.substr(10)).value_or(key.substr(10));
    if (const auto it = entries.find(entry); it != entries.end()) out[key] = it->second;
  };
  // A lambda cannot call itself by its own name when declared with auto, hence the std::function.
  std::function<void(const XmlElement&)> walk = [&](const XmlElement& e) {
    const std::string text = Trim(e.Text);
    // Such a path starts in the topic's folder, so dropping "../" leaves the entry name at the
    // root: "../documents/x" becomes "documents/x". Texts without that prefix are no root files
    // and are skipped.
    if ((e.Name == "Reference" || e.Name == "ReferencedDocument" || e.Name == "Url") && text.starts_with("../")) add(text.substr(3), text.substr(3));
    if (e.Name == "DocumentGuid")
      if (auto g = NormalGuid(text); g && documents.count(*g)) add("documents/" + *g, documents.at(*g));
    for (const XmlElement& c : e.Children) walk(c);
  };
  std::string error;
  for (const auto& [name, bytes] : entries)
    if (name.ends_with("/markup.bcf"))
      if (const auto doc = XmlDocument::Parse(bytes, error)) walk(ToElement(doc->Root()));
  if (const auto it = entries.find("documents.xml"); it != entries.end())
    if (const auto doc = XmlDocument::Parse(it->second, error))
      if (const auto list = doc->Root().Child("Documents"))
        for (const XmlNode& d : list->Children("Document")) {
          // The multiset hands its facts out sorted, so the joined text does not depend on the
          // order of the child elements. Entries are taken whether or not a topic names them;
          // those without a valid GUID share the key "documents.xml#?".
          std::multiset<std::string> facts;
          Facts(ToElement(d), "", facts);
          std::string joined;
          for (const std::string& f : facts) joined += f + "\n";
          out["documents.xml#" + NormalGuid(d.Attribute("Guid").value_or("")).value_or("?")] = joined;
        }
  return out;
}

// What the export may add: stand-ins for texts the schemas require, visibility said
// explicitly, and the place of a topic that had none.
bool IsListedAddition(const std::string& fact) {
  return fact.ends_with("/CreationAuthor=" + std::string(kUnknownAuthor)) ||
         fact.ends_with("/Visibility@DefaultVisibility=true") || fact.ends_with("/Comment/Comment=") ||
         fact.find("/Topic/Index=") != std::string::npos;
}

// What neither schema allows and the export leaves out: BCF 2.0 comment fields, and the
// empty lists of a 2.1 file.
bool IsListedLoss(const std::string& fact, BcfVersion version) {
  for (const char* old : {"/Comment/VerbalStatus=", "/Comment/Status=", "/Comment/Topic@Guid=", "/Comment/Topic="})
    if (fact.find(old) != std::string::npos) return true;
  // ends_with matches a list with nothing in it. A Header that holds files has its facts at deeper
  // paths, and losing those is not excused.
  if (version == BcfVersion::V2_1)
    for (const char* list : {"/Header=", "/Selection=", "/Coloring=", "/Lines="})
      if (fact.ends_with(list)) return true;
  return version == BcfVersion::V3_0 && fact.ends_with("/Description=");
}

// What the other version has no place for: 3.0's empty lists and server IDs; and what it
// adds: the GUID a 2.1 document reference lacks.
bool IsListedVersionLoss(const std::string& fact) {
  for (const char* list : {"/ReferenceLinks=", "/Labels=", "/DocumentReferences=", "/RelatedTopics=", "/Comments=",
                           "/Viewpoints=", "/Header=", "/Files=", "/Bitmaps="})
    if (fact.ends_with(list)) return true;
  return fact.find("@ServerAssignedId=") != std::string::npos;
}

ContainerEntries Read(const std::string& path) {
  ContainerEntries entries;
  std::string error;
  // Google Test's ASSERT macros need a function that returns void, so a failed read is recorded
  // and whatever was collected is returned.
  EXPECT_TRUE(ReadContainer(path, IsBcfEntryNeeded, entries, error)) << error;
  return entries;
}

// Every entry, the large ones the import reads on its own included.
ContainerEntries ReadAll(const std::string& path) {
  ContainerEntries entries;
  std::string error;
  EXPECT_TRUE(ReadContainer(path, [](const std::string&) { return true; }, entries, error)) << error;
  return entries;
}

// The root files of two containers, byte for byte.
void ExpectSameRootFiles(const std::string& before, const std::string& after) {
  const auto a = RootFiles(ReadAll(before)), b = RootFiles(ReadAll(after));
  for (const auto& [name, bytes] : a) {
    // This must stop the function, since at() on the next line would throw for a missing name. It
    // leaves only this helper; the calling test goes on.
    ASSERT_TRUE(b.count(name)) << "lost: " << name;
    // Comparing inside EXPECT_TRUE makes a failure print the name and not the bytes of a whole
    // model file.
    EXPECT_TRUE(b.at(name) == bytes) << "changed: " << name;
  }
  for (const auto& [name, bytes] : b) EXPECT_TRUE(a.count(name)) << "added: " << name;
}

struct Sample {
  const char* file;
  BcfVersion version;
};

// The version is the one the sample is written in. A row added here goes through both the
// same-version test and the one by way of the other version.
const Sample kAll[] = {
    {"2.1/MaximumInformation.bcf", BcfVersion::V2_1}, {"2.1/MinimumInformation.bcf", BcfVersion::V2_1},
    {"2.1/user_assignment.bcf", BcfVersion::V2_1},    {"3.0/DueDate.bcf", BcfVersion::V3_0},
    {"3.0/Labels.bcf", BcfVersion::V3_0},             {"3.0/Milestone.bcf", BcfVersion::V3_0},
    {"3.0/Minimum information.bcf", BcfVersion::V3_0}, {"3.0/User assignment.bcf", BcfVersion::V3_0},
};

// A folder of this process's own (tests run side by side), removed when the process ends.
const fs::path& Scratch() {
  // The folder is made at the first call and removed by the destructor of the static at process
  // exit. remove_all gets an error_code because an exception leaving a destructor would end the
  // program.
  struct Folder {
    fs::path path = fs::temp_directory_path() / ("plinth-roundtrip-" + std::to_string(::getpid()));
    Folder() { fs::create_directories(path); }
    ~Folder() {
      std::error_code ignored;
      fs::remove_all(path, ignored);
    }
  };
  static const Folder folder;
  return folder.path;
}

// The set clock keeps the output independent of when the test runs. A repeated name gives the same
// path, so loops over the samples reuse one file, and the path comes back even after a failed
// export.
std::string Export(databases::Database& db, BcfVersion version, const std::string& name) {
  ExportOptions options;
  options.Version = version;
  options.ProjectName = "roundtrip";
  options.Now = {2024, 1, 2, 3, 4, 5};
  const std::string path = (Scratch() / (name + ".bcf")).string();
  std::string error;
  EXPECT_TRUE(ExportBcf(db, path, options, error)) << error;
  return path;
}

// Each sample goes into a drawing of its own, so that topics of an earlier one are not exported
// with it. The facts are then checked in both directions, against the listed losses one way and
// the listed additions the other.
TEST(BcfRoundTrip, EverySampleComesBackFactForFact) {
  for (const Sample& s : kAll) {
    SCOPED_TRACE(s.file);
    const std::string source = (kSamples / s.file).string();
    databases::Database db;
    ImportSummary summary;
    std::string error;
    ASSERT_TRUE(ImportBcf(db, source, summary, error)) << error;
    const std::string exported = Export(db, s.version, "same");
    ExpectSameRootFiles(source, exported);
    const auto before = TopicFacts(Read(source));
    const auto after = TopicFacts(Read(exported));
    // Equal counts, together with finding each source topic in the export below, show that no
    // topic was added either.
    ASSERT_EQ(before.size(), after.size());
    for (const auto& [topic, facts] : before) {
      SCOPED_TRACE(topic);
      ASSERT_TRUE(after.count(topic));
      const std::multiset<std::string>& got = after.at(topic);
      for (const std::string& f : facts) {
        // A changed value shows up twice: the old text is missing here and the new one is surplus
        // in the loop below. Both must be listed for the change to pass.
        if (!got.count(f)) {
          EXPECT_TRUE(IsListedLoss(f, s.version)) << "lost: " << f;
        }
      }
      for (const std::string& f : got) {
        if (!facts.count(f)) {
          EXPECT_TRUE(IsListedAddition(f)) << "added: " << f;
        }
      }
    }
  }
}

// The samples do name root files: the IFC model of a 2.1 header.
TEST(BcfRoundTrip, HeaderModelFilesAreKeptByteForByte) {
  const std::string source = (kSamples / "2.1/MaximumInformation.bcf").string();
  const auto files = RootFiles(ReadAll(source));
  // Without this check a sample that had lost the model file would make the test fail at at() with
  // a less telling message.
  ASSERT_TRUE(files.count("IfcPile_01.ifc"));
  databases::Database db;
  ImportSummary summary;
  std::string error;
  ASSERT_TRUE(ImportBcf(db, source, summary, error)) << error;
  for (const BcfVersion version : {BcfVersion::V2_1, BcfVersion::V3_0}) {
    const ContainerEntries out = ReadAll(Export(db, version, "header"));
    ASSERT_TRUE(out.count("IfcPile_01.ifc"));
    EXPECT_TRUE(out.at("IfcPile_01.ifc") == files.at("IfcPile_01.ifc"));
  }
}

// A 3.0 document (its documents.xml entry and its file under documents/) through 3.0, and
// through 2.1, where it sits at documents/<guid>, and back.
TEST(BcfRoundTrip, DocumentsAreKeptInBothVersions) {
  const std::string topic = "0f8fad5b-d9cb-469f-a165-70867728950e", doc = "7c9e6679-7425-40de-944b-e07fc1f90ae7";
  // The length is given because the text contains a zero byte, at which the constructor from a
  // plain literal would stop. 19 counts the 18 characters written and the literal's closing zero.
  const std::string bytes("%PDF-1.4\0\xff\x01 binary", 19);
  ContainerEntries in;
  in["bcf.version"] = "<Version VersionId=\"3.0\"/>";
  in[topic + "/markup.bcf"] =
      "<Markup><Topic Guid=\"" + topic + "\" TopicType=\"Issue\" TopicStatus=\"Open\"><Title>With a sheet</Title>"
      "<CreationDate>2024-01-01T00:00:00Z</CreationDate><CreationAuthor>a</CreationAuthor><DocumentReferences>"
      "<DocumentReference Guid=\"5019d939-62a4-45d9-b205-fab602c98fe8\"><DocumentGuid>" + doc +
      "</DocumentGuid><Description>the data sheet</Description></DocumentReference></DocumentReferences></Topic></Markup>";
  // The second document is listed but has neither a file nor a topic that refers to it, so the
  // export is expected to drop it.
  in["documents.xml"] = "<DocumentInfo><Documents><Document Guid=\"" + doc +
                        "\"><Filename>sheet.pdf</Filename><Description>Pump data sheet</Description></Document>"
                        "<Document Guid=\"1b4e28ba-2fa1-11d2-883f-0016d3cca427\"><Filename>other.pdf</Filename></Document>"
                        "</Documents></DocumentInfo>";
  in["documents/" + doc] = bytes;
  const std::string source = (Scratch() / "documents.bcf").string();
  std::string error;
  ASSERT_TRUE(WriteContainer(source, in, error)) << error;
  const fs::path schemas = fs::path(__FILE__).parent_path() / "data";

  databases::Database db;
  ImportSummary summary;
  ASSERT_TRUE(ImportBcf(db, source, summary, error)) << error;
  const std::string same = Export(db, BcfVersion::V3_0, "documents-same");
  const ContainerEntries out = ReadAll(same);
  ASSERT_TRUE(out.count("documents/" + doc));
  EXPECT_TRUE(out.at("documents/" + doc) == bytes);
  ASSERT_TRUE(out.count("documents.xml"));
  // ValidateAgainstSchema returns the faults as text; an empty string means that the file is
  // valid.
  EXPECT_EQ(ValidateAgainstSchema(out.at("documents.xml"), (schemas / "3.0/documents.xsd").string()), "");
  const auto a = RootFiles(in), b = RootFiles(out);
  // Compares the entry's facts and not its XML, so layout and element order in documents.xml may
  // differ.
  EXPECT_TRUE(a.at("documents.xml#" + doc) == b.at("documents.xml#" + doc));
  EXPECT_EQ(b.count("documents.xml#1b4e28ba-2fa1-11d2-883f-0016d3cca427"), 0u);  // no topic names it

  // 2.1: the reference names ../documents/<guid>, and the file is there.
  const std::string there = Export(db, BcfVersion::V2_1, "documents-there");
  const ContainerEntries two = ReadAll(there);
  ASSERT_TRUE(two.count("documents/" + doc));
  EXPECT_TRUE(two.at("documents/" + doc) == bytes);
  EXPECT_NE(two.at(topic + "/markup.bcf").find("<ReferencedDocument>../documents/" + doc + "</ReferencedDocument>"),
            std::string::npos);
  EXPECT_EQ(ValidateAgainstSchema(two.at(topic + "/markup.bcf"), (schemas / "2.1/markup.xsd").string()), "");

  // And back to 3.0 through a drawing that only saw the 2.1 file: a DocumentGuid again.
  databases::Database second;
  // The second drawing has seen nothing but the 2.1 file, so whatever comes out of it must have
  // been carried by that file.
  ASSERT_TRUE(ImportBcf(second, there, summary, error)) << error;
  const ContainerEntries back = ReadAll(Export(second, BcfVersion::V3_0, "documents-back"));
  ASSERT_TRUE(back.count("documents/" + doc));
  EXPECT_TRUE(back.at("documents/" + doc) == bytes);
  EXPECT_NE(back.at(topic + "/markup.bcf").find("<DocumentGuid>" + doc + "</DocumentGuid>"), std::string::npos);
  EXPECT_EQ(ValidateAgainstSchema(back.at(topic + "/markup.bcf"), (schemas / "3.0/markup.xsd").string()), "");
  ASSERT_TRUE(back.count("documents.xml"));
  EXPECT_EQ(ValidateAgainstSchema(back.at("documents.xml"), (schemas / "3.0/documents.xsd").string()), "");
  EXPECT_NE(back.at("documents.xml").find("Guid=\"" + doc + "\""), std::string::npos);
}

// 2.1 -> 3.0 -> 2.1 gives the 2.1 file again, apart from what the rules name.
TEST(BcfRoundTrip, ThroughTheOtherVersionAndBack) {
  for (const Sample& s : kAll) {
    SCOPED_TRACE(s.file);
    const BcfVersion other = s.version == BcfVersion::V2_1 ? BcfVersion::V3_0 : BcfVersion::V2_1;
    // Two drawings are needed: exporting from the first again could draw on what it kept of the
    // original and hide a loss in the middle file.
    databases::Database first, second;
    ImportSummary summary;
    std::string error;
    ASSERT_TRUE(ImportBcf(first, (kSamples / s.file).string(), summary, error)) << error;
    const std::string there = Export(first, other, "there");
    ASSERT_TRUE(ImportBcf(second, there, summary, error)) << error;
    const std::string back = Export(second, s.version, "back");
    // Root files are compared after each leg, so a file lost in the middle is reported there.
    ExpectSameRootFiles((kSamples / s.file).string(), there);
    ExpectSameRootFiles((kSamples / s.file).string(), back);
    const auto before = TopicFacts(Read((kSamples / s.file).string()));
    const auto after = TopicFacts(Read(back));
    ASSERT_EQ(before.size(), after.size());
    for (const auto& [topic, facts] : before) {
      SCOPED_TRACE(topic);
      const std::multiset<std::string>& got = after.at(topic);
      for (const std::string& f : facts) {
        if (!got.count(f)) {
          // The topic has passed through the writers of both versions, so the losses of either are
          // allowed.
          EXPECT_TRUE(IsListedVersionLoss(f) || IsListedLoss(f, BcfVersion::V2_1) || IsListedLoss(f, BcfVersion::V3_0))
              << "lost: " << f;
        }
      }
      for (const std::string& f : got) {
        if (!facts.count(f)) {
          EXPECT_TRUE(IsListedAddition(f) || f.find("/DocumentReference@Guid=") != std::string::npos)
              << "added: " << f;
        }
      }
    }
  }
}

// A 2.1 viewpoint with what moves between the versions: set-up hints in Components, a bitmap,
// colouring, no camera, DefaultVisibility left out (true in 2.1).
TEST(BcfRoundTrip, ViewpointRulesBetweenTheVersions) {
  const std::string topic = "0f8fad5b-d9cb-469f-a165-70867728950e", view = "7c9e6679-7425-40de-944b-e07fc1f90ae7";
  // No drawing takes part here: ReadKeptTopic parses the raw files and WriteBcfFile writes the
  // result. File names are relative to the topic's folder, and the markup refers to them in that
  // form.
  BcfKeptTopic kept;
  kept.Version = BcfVersion::V2_1;
  kept.Markup = "<Markup><Topic Guid=\"" + topic + "\"><Title>T</Title><CreationDate>2024-01-01T00:00:00Z</CreationDate>"
                "<CreationAuthor>a</CreationAuthor></Topic><Viewpoints Guid=\"" + view +
                "\"><Viewpoint>v.bcfv</Viewpoint><Snapshot>s.png</Snapshot></Viewpoints></Markup>";
  const std::string visinfo =
      "<VisualizationInfo Guid=\"" + view + "\"><Components><ViewSetupHints SpacesVisible=\"true\"/>"
      "<Visibility><Exceptions><Component IfcGuid=\"0cSRUx$EX1NRjqiKcYQ$a0\"/></Exceptions></Visibility>"
      "<Coloring><Color Color=\"ff0000\"><Component IfcGuid=\"0cSRUx$EX1NRjqiKcYQ$a0\"/></Color></Coloring>"
      "</Components><Bitmap><Bitmap>PNG</Bitmap><Reference>b.png</Reference><Location><X>0</X><Y>0</Y><Z>0</Z>"
      "</Location><Normal><X>0</X><Y>0</Y><Z>1</Z></Normal><Up><X>0</X><Y>1</Y><Z>0</Z></Up><Height>2</Height>"
      "</Bitmap></VisualizationInfo>";
  kept.Files = {{"b.png", std::string("\x89PNG\0", 5)}, {"s.png", "snapshot"}, {"v.bcfv", visinfo}};
  BcfTopic t;
  std::string error;
  ASSERT_TRUE(ReadKeptTopic(kept, t, error)) << error;

  BcfFile three;
  three.Version = BcfVersion::V3_0;
  three.Topics = {t};
  const ContainerEntries written = WriteBcfFile(three);
  // A reference into written, which must therefore outlive its later uses in this test.
  const std::string& v3 = written.at(topic + "/v.bcfv");
  const fs::path schemas = fs::path(__FILE__).parent_path() / "data";
  EXPECT_EQ(ValidateAgainstSchema(v3, (schemas / "3.0/visinfo.xsd").string()), "");
  EXPECT_EQ(ValidateAgainstSchema(written.at(topic + "/markup.bcf"), (schemas / "3.0/markup.xsd").string()), "");
  // Things the input lacked or spelt differently: visibility written out, the bitmap format in
  // lower case, the colour in capitals, and a camera although the 2.1 viewpoint had none.
  for (const char* expected : {"<Visibility DefaultVisibility=\"true\">", "<ViewSetupHints SpacesVisible=\"true\"/>",
                               "<Format>png</Format>", "<Bitmaps>", "<OrthogonalCamera>", "<Color Color=\"FF0000\">"})
    EXPECT_NE(v3.find(expected), std::string::npos) << expected << "\n" << v3;
  EXPECT_LT(v3.find("<Visibility"), v3.find("<ViewSetupHints"));  // inside Visibility in 3.0
  // Files[0] is b.png, so this relies on the order of the list above.
  EXPECT_EQ(written.at(topic + "/b.png"), kept.Files[0].second);
  EXPECT_EQ(written.at(topic + "/s.png"), "snapshot");

  // And back: the 2.1 places again, the stand-in camera stays.
  BcfKeptTopic again;
  again.Version = BcfVersion::V3_0;
  again.Markup = written.at(topic + "/markup.bcf");
  again.Files = {{"b.png", written.at(topic + "/b.png")}, {"s.png", "snapshot"}, {"v.bcfv", v3}};
  BcfTopic back;
  ASSERT_TRUE(ReadKeptTopic(again, back, error)) << error;
  BcfFile two;
  two.Version = BcfVersion::V2_1;
  two.Topics = {back};
  const std::string v21 = WriteBcfFile(two).at(topic + "/v.bcfv");
  EXPECT_EQ(ValidateAgainstSchema(v21, (schemas / "2.1/visinfo.xsd").string()), "");
  for (const char* expected : {"<Bitmap>PNG</Bitmap>", "<Visibility DefaultVisibility=\"true\">"})
    EXPECT_NE(v21.find(expected), std::string::npos) << expected << "\n" << v21;
  // Missing hints fail as well: find then gives npos, the largest value, which is not less.
  EXPECT_LT(v21.find("<ViewSetupHints"), v21.find("<Visibility"));  // before Visibility in 2.1
  // AspectRatio belongs to the cameras of 3.0; the 2.1 schema has no place for it.
  EXPECT_EQ(v21.find("AspectRatio"), std::string::npos);
}

}  // namespace
}  // namespace plinth::test
