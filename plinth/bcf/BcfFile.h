#pragma once

// The content of a BCF file as this system reads and writes it, and its XML form in the
// versions 2.1 and 3.0. Dates are kept as the xs:dateTime texts of the file.

#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "plinth/bcf/Container.h"

namespace plinth::bcf {

enum class BcfVersion { V2_1, V3_0 };

// "2.1" or "3.0".
std::string VersionText(BcfVersion version);
std::optional<BcfVersion> ParseVersion(const std::string& text);

struct BcfVector {
  double X = 0.0, Y = 0.0, Z = 0.0;
  friend bool operator==(const BcfVector&, const BcfVector&) = default;
};

struct BcfCamera {
  bool Orthogonal = true;
  BcfVector ViewPoint;  // metres
  BcfVector Direction{0.0, 0.0, -1.0};
  BcfVector UpVector{0.0, 1.0, 0.0};
  double ViewToWorldScale = 10.0;  // orthogonal: the visible height in metres
  double FieldOfView = 60.0;       // perspective: degrees
  double AspectRatio = 1.0;
  friend bool operator==(const BcfCamera&, const BcfCamera&) = default;
};

struct BcfComponent {
  std::string IfcGuid;  // 22 characters, or empty
  std::string OriginatingSystem;
  std::string AuthoringToolId;
  friend bool operator==(const BcfComponent&, const BcfComponent&) = default;
};

struct BcfViewpoint {
  std::string Guid;
  bool HasSnapshot = false;  // the file names a snapshot image (read only, never written)
  std::optional<BcfCamera> Camera;
  std::vector<BcfComponent> Selection;
  friend bool operator==(const BcfViewpoint&, const BcfViewpoint&) = default;
};

struct BcfComment {
  std::string Guid;
  std::string Date;
  std::string Author;
  std::string Text;
  std::string ViewpointGuid;  // empty: none
  friend bool operator==(const BcfComment&, const BcfComment&) = default;
};

// A topic's own files as they were read, so that what this system has no field for (further
// viewpoints and their cameras, components, colours, clipping planes, lines and bitmaps,
// snapshots, links, snippets, document references, vendor elements) is written again.
struct BcfKeptTopic {
  BcfVersion Version = BcfVersion::V3_0;
  std::string Markup;  // the bytes of markup.bcf
  // The topic's other files by name relative to its folder (viewpoints, snapshots, bitmaps,
  // snippets; "../name" for a file of the container root that the markup names: documents,
  // snippets, header model files, "../documents/<guid>" for a 3.0 document; and
  // "../documents.xml" holding the documents.xml entries of the documents it references), in
  // name order.
  std::vector<std::pair<std::string, std::string>> Files;
  friend bool operator==(const BcfKeptTopic&, const BcfKeptTopic&) = default;
};

struct BcfTopic {
  std::string Guid;
  std::string Type;
  std::string Status;
  std::string Title;
  std::string Priority;
  int Index = -1;  // the topic's place in the list (-1: none); readers sort by it
  std::vector<std::string> Labels;
  std::string CreationDate;
  std::string CreationAuthor;
  std::string ModifiedDate;  // empty: none
  std::string ModifiedAuthor;
  std::string DueDate;  // xs:dateTime text, or empty
  std::string AssignedTo;
  std::string Stage;
  std::string Description;
  std::vector<BcfComment> Comments;
  std::vector<BcfViewpoint> Viewpoints;
  // When set, the writer starts from these files (in the version written) and puts the fields
  // above in where they differ from what the kept markup says; viewpoints the kept markup
  // does not name are added.
  std::optional<BcfKeptTopic> Kept;
  std::size_t DroppedFiles = 0;  // files of the topic too large to keep
  // Files of the container root that the topic's internal document references, snippet and
  // header files name ("../name" or "../documents/name"), for the caller to read and add to
  // Kept as "../name".
  std::vector<std::string> RootFiles;
  friend bool operator==(const BcfTopic&, const BcfTopic&) = default;
};

struct BcfFile {
  BcfVersion Version = BcfVersion::V3_0;
  std::string ProjectId;
  std::string ProjectName;
  // The values the project allows (the extensions file).
  std::vector<std::string> TopicTypes;
  std::vector<std::string> TopicStatuses;
  std::vector<std::string> TopicLabels;
  std::vector<std::string> Stages;
  std::vector<std::string> Users;
  std::vector<std::string> Priorities;
  std::vector<BcfTopic> Topics;
};

// What the writer puts where the schema requires a text and the topic has none.
inline constexpr const char* kStandIn = "-";
// ... and where it requires an author.
inline constexpr const char* kUnknownAuthor = "unknown";

// The container entries of `file` in its version: bcf.version, the project and extensions
// files, and per topic "<guid>/markup.bcf" and "<guid>/<viewpoint guid>.bcfv". Texts that the
// schemas require to be non-blank are left out when blank (optional) or given a stand-in
// (required: kStandIn, kUnknownAuthor); GUIDs are written in lower case.
ContainerEntries WriteBcfFile(const BcfFile& file);

// The largest file a topic keeps (a snapshot, bitmap or document); larger ones are left out.
inline constexpr std::size_t kMaxKeptFileSize = 16u << 20;

// The fields of a kept topic's markup as ReadBcfFile gives them (viewpoints with their cameras
// and selections from the kept files). False with `error` when the markup is not a topic.
bool ReadKeptTopic(const BcfKeptTopic& kept, BcfTopic& topic, std::string& error);

// Whether ReadBcfFile needs the container entry `name`.
bool IsBcfEntryNeeded(const std::string& name);

// Reads the entries of a BCF container of version 2.1 or 3.0. Lenient where real files stray
// from the schemas (missing authors or dates, elements out of order, unknown elements).
// Topics come in the order of their Index, those without one after them in the order of
// their folders' names. Strict where the file would not be BCF at all: no or an unknown bcf.version,
// malformed XML, a markup without a topic or whose topic has no valid GUID, or two topics with one GUID. On
// failure answers false with `error` set to one line.
bool ReadBcfFile(const ContainerEntries& entries, BcfFile& file, std::string& error);

}  // namespace plinth::bcf
