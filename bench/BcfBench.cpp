// Exporting and importing review markers as BCF: the whole path from the database to the
// zip file and back, for drawings of growing size (linear growth expected).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>

#include "plinth/bcf/BcfExchange.h"
#include "plinth/bcf/Guids.h"
#include "plinth/host/entities/MarkerShapes.h"
#include "plinth/host/entities/model/ClashModel.h"
#include "plinth/interference/Interference.h"
#include "plinth/interference/InterferenceCheck.h"
#include "plinth/markers/Marker.h"

namespace {

using namespace plinth;

// Each marker carries three comments and is followed by a pin linked to it, so a count of 100 adds
// 200 entities. For i = 7 the marker is classified "Design review", sits on tab "Level 2" and has
// comments c-7-0 to c-7-2, dated 1 to 3 March.
void FillMarkers(databases::Database& db, int count) {
  for (int i = 0; i < count; ++i) {
    auto marker = std::make_unique<entities::drawing::Marker>();
    marker->SetClassification(i % 2 ? "Design review" : "Site check");
    marker->SetTab("Level " + std::to_string(i % 5));
    marker->SetTitle("Marker " + std::to_string(i));
    for (int c = 0; c < 3; ++c) {
      tools::MarkerComment comment;
      comment.Guid = "c-" + std::to_string(i) + "-" + std::to_string(c);
      comment.DateTime = {2024, 3, 1 + c, 9, 0, 0};
      comment.Author = "K. Ito";
      comment.CommentText = "Comment text of some length for marker " + std::to_string(i);
      marker->AddComment(comment);
    }
    // Taken before the move, which leaves the pointer empty: the pin below is linked through this
    // reference to the object that the database then owns.
    entities::drawing::Marker& m = *marker;
    db.Add(std::move(marker));
    auto pin = std::make_unique<entities::Pin>();
    pin->SetBasePoint({1000.0 * i, 2000.0, 0.0});
    pin->LinkToMarker(m);
    db.Add(std::move(pin));
  }
  // Ends one step for the whole batch, after the last pin is linked, rather than one for each
  // marker.
  db.EndStep();
}

// The name is used as given, with nothing unique added, so a benchmark picks its own name and
// removes the file when it is done.
std::string TempFile(const char* name) { return (std::filesystem::temp_directory_path() / name).string(); }

// The drawing is filled once, outside the timed loop, and each pass writes it to the same path
// again. Items are markers: 5 passes over 1000 markers count as 5000, which makes the rates of
// different sizes comparable.
void BM_ExportBcf(benchmark::State& state) {
  databases::Database db;
  FillMarkers(db, static_cast<int>(state.range(0)));
  const std::string path = TempFile("plinth-bench-export.bcf");
  std::string error;
  for (auto _ : state) {
    if (!bcf::ExportBcf(db, path, {}, error)) state.SkipWithError(error.c_str());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  std::filesystem::remove(path);
}
// Sizes span a factor of 40, so growth that is not linear shows as a falling item rate.
BENCHMARK(BM_ExportBcf)->Arg(100)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond);

// The input comes from an export of a separate database before timing starts, so only the import
// is measured.
void BM_ImportBcfIntoEmptyDrawing(benchmark::State& state) {
  databases::Database source;
  FillMarkers(source, static_cast<int>(state.range(0)));
  const std::string path = TempFile("plinth-bench-import.bcf");
  std::string error;
  if (!bcf::ExportBcf(source, path, {}, error)) state.SkipWithError(error.c_str());
  for (auto _ : state) {
    // Declared inside the loop so that each pass meets an empty drawing; the markers of an earlier
    // pass would otherwise already be there. Making and destroying the database is part of the
    // measured time.
    databases::Database db;
    bcf::ImportSummary summary;
    if (!bcf::ImportBcf(db, path, summary, error)) state.SkipWithError(error.c_str());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  std::filesystem::remove(path);
}
BENCHMARK(BM_ImportBcfIntoEmptyDrawing)->Arg(100)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond);

// `count` pipes crossing one long beam: one clash result each.
void FillClashes(databases::Database& db, int count) {
  // The beam runs along Y and reaches at least 1000 past the pipes at both ends. For a count of
  // 100 it goes from -1000 to 21000, while the last pipe lies at 19800.
  auto beam = std::make_unique<entities::Beam>();
  beam->SetBasePoint({0, -1000, 0});
  beam->SetEndPoint({0, 200.0 * count + 1000, 0});
  beam->SetWidth(300);
  beam->SetHeight(600);
  db.Add(std::move(beam));
  for (int i = 0; i < count; ++i) {
    auto pipe = std::make_unique<entities::Pipe>();
    // Pipes cross the beam at right angles, 200 apart and 50 wide, which leaves 150 between
    // neighbours: they meet the beam but not one another.
    pipe->SetBasePoint({-1000, 200.0 * i, 0});
    pipe->SetEndPoint({1000, 200.0 * i, 0});
    pipe->SetWidth(50);
    db.Add(std::move(pipe));
  }
  db.EndStep();
  // Needs the beam and all pipes in the database, as the results it adds are what both clash
  // benchmarks export.
  entities::drawing::RunInterferenceCheck(db);
}

// Clash results as topics, written to the zip file.
void BM_ExportClashTopics(benchmark::State& state) {
  databases::Database db;
  FillClashes(db, static_cast<int>(state.range(0)));
  // The item rate below counts one topic per pipe, so it holds only if the check gave exactly that
  // many results.
  if (db.FindEntities<entities::drawing::Interference>().size() != static_cast<std::size_t>(state.range(0)))
    state.SkipWithError("unexpected number of results");
  bcf::ExportOptions options;
  // This drawing has a beam, pipes and results but no markers, so the clash results are the topics
  // to be measured.
  options.Clashes = true;
  const std::string path = TempFile("plinth-bench-clashes.bcf");
  std::string error;
  for (auto _ : state) {
    if (!bcf::ExportBcf(db, path, options, error)) state.SkipWithError(error.c_str());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  std::filesystem::remove(path);
}
BENCHMARK(BM_ExportClashTopics)->Arg(100)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond);

// The same file read back into its drawing: every topic is recognised as a result's own.
void BM_ImportOwnClashTopics(benchmark::State& state) {
  // One drawing serves the export and all import passes, because the topics can be matched only
  // against the results they came from.
  databases::Database db;
  FillClashes(db, static_cast<int>(state.range(0)));
  bcf::ExportOptions options;
  options.Clashes = true;
  const std::string path = TempFile("plinth-bench-clashes-in.bcf");
  std::string error;
  if (!bcf::ExportBcf(db, path, options, error)) state.SkipWithError(error.c_str());
  for (auto _ : state) {
    // A new summary for each pass, so that the check below sees the figures of this pass alone.
    bcf::ImportSummary summary;
    if (!bcf::ImportBcf(db, path, summary, error)) state.SkipWithError(error.c_str());
    // Compares with the number of topics on each pass: for Arg(1000) all 1000 must be left as they
    // are. Fewer would mean that the pass took another route than the one being timed.
    if (summary.ClashesLeft != static_cast<std::size_t>(state.range(0))) state.SkipWithError("not recognised");
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  std::filesystem::remove(path);
}
BENCHMARK(BM_ImportOwnClashTopics)->Arg(100)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond);

// A file of `count` topics from another tool: each with two comments, one perspective
// viewpoint with selected, hidden and coloured components, and a 20 KB snapshot.
std::string ForeignFile(int count) {
  // Maps a path inside the zip file to its content.
  bcf::ContainerEntries entries{{"bcf.version", "<Version VersionId=\"3.0\"/>"}};
  // Every topic gets the same 20,000 bytes, so 10,000 topics amount to 200 MB of snapshot data.
  const std::string snapshot(20000, '\x7f');
  for (int i = 0; i < count; ++i) {
    const std::string topic = bcf::DeriveGuid("bench/topic/" + std::to_string(i));
    // This GUID appears in the comments, in the markup's ViewPoint and in the viewpoint file
    // itself; the three must agree for the comments to point at the view. The differing prefixes
    // keep topic and view seeds apart for the same i.
    const std::string view = bcf::DeriveGuid("bench/view/" + std::to_string(i));
    std::string markup = "<Markup><Topic Guid=\"" + topic + "\" TopicType=\"Issue\" TopicStatus=\"Open\">"
                         "<Title>Topic " + std::to_string(i) + "</Title><Priority>High</Priority>"
                         "<CreationDate>2024-03-01T09:00:00Z</CreationDate><CreationAuthor>a@b.c</CreationAuthor><Comments>";
    // The seed joins the topic's GUID and the comment's index, so no two comments of the file
    // share a seed.
    for (int c = 0; c < 2; ++c)
      markup += "<Comment Guid=\"" + bcf::DeriveGuid(topic + std::to_string(c)) +
                "\"><Date>2024-03-02T09:00:00Z</Date><Author>a@b.c</Author><Comment>Some text</Comment>"
                "<Viewpoint Guid=\"" + view + "\"/></Comment>";
    // The two file names are relative to the topic's folder and must match the entry names set
    // below.
    markup += "</Comments><Viewpoints><ViewPoint Guid=\"" + view + "\"><Viewpoint>v.bcfv</Viewpoint>"
              "<Snapshot>s.png</Snapshot></ViewPoint></Viewpoints></Topic></Markup>";
    std::string components;
    // The 21 fixed characters and one digit make the 22 characters of an IFC GUID. Ten components
    // are the limit for distinct ones, since the digit repeats after that.
    for (int c = 0; c < 10; ++c) components += "<Component IfcGuid=\"0cSRUx$EX1NRjqiKcYQ$a" + std::to_string(c % 10) + "\"/>";
    // The same ten components are selected, excepted and coloured, giving 30 references per
    // viewpoint. With a default visibility of true, the exceptions are the hidden ones.
    const std::string visinfo =
        "<VisualizationInfo Guid=\"" + view + "\"><Components><Selection>" + components +
        "</Selection><Visibility DefaultVisibility=\"true\"><Exceptions>" + components +
        "</Exceptions></Visibility><Coloring><Color Color=\"FF0000\"><Components>" + components +
        "</Components></Color></Coloring></Components><PerspectiveCamera><CameraViewPoint><X>1</X><Y>2</Y><Z>3</Z>"
        "</CameraViewPoint><CameraDirection><X>0</X><Y>0.5</Y><Z>-0.5</Z></CameraDirection><CameraUpVector><X>0</X>"
        "<Y>0</Y><Z>1</Z></CameraUpVector><FieldOfView>60</FieldOfView><AspectRatio>1.5</AspectRatio>"
        "</PerspectiveCamera></VisualizationInfo>";
    // Three entries per topic, in a folder named by its GUID: 1000 topics and the version entry
    // make 3001.
    entries[topic + "/markup.bcf"] = markup;
    entries[topic + "/v.bcfv"] = visinfo;
    entries[topic + "/s.png"] = snapshot;
  }
  const std::string path = TempFile("plinth-bench-foreign.bcf");
  std::string error;
  bcf::WriteContainer(path, entries, error);
  return path;
}

// Resident memory in bytes.
double Resident() {
  std::FILE* f = std::fopen("/proc/self/statm", "r");
  long pages = 0, resident = 0;
  if (f) {
    // A missing or unreadable file gives 0 rather than an error.
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  // The figure read is in pages, taken as 4096 bytes each: 2560 pages give 10,485,760 bytes.
  return static_cast<double>(resident) * 4096.0;
}

// Topics with viewpoints and snapshots into an empty drawing, everything kept.
void BM_ImportTopicsWithViewpointsAndSnapshots(benchmark::State& state) {
  const std::string path = ForeignFile(static_cast<int>(state.range(0)));
  std::string error;
  // Negative stands for not yet measured.
  double memory = -1;
  for (auto _ : state) {
    // Read before the database exists and again while it is still alive, so the difference takes
    // in the drawing and whatever else the import leaves resident.
    const double before = Resident();
    databases::Database db;
    bcf::ImportSummary summary;
    if (!bcf::ImportBcf(db, path, summary, error)) state.SkipWithError(error.c_str());
    if (memory < 0) memory = Resident() - before;  // the first run: later ones reuse freed pages
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  // Growth of 40 MB over 1000 topics would show as 40,000 bytes per marker.
  state.counters["bytes_per_marker"] = memory / static_cast<double>(state.range(0));
  std::filesystem::remove(path);
}
// The fixed count of two passes keeps the library from repeating these large imports to fill its
// minimum time.
BENCHMARK(BM_ImportTopicsWithViewpointsAndSnapshots)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(2);

// The same drawing written again: every kept topic goes through its files once more.
void BM_ExportTopicsWithViewpointsAndSnapshots(benchmark::State& state) {
  const std::string in = ForeignFile(static_cast<int>(state.range(0)));
  // Imported once before timing and kept through all passes, so each export writes the same
  // drawing.
  databases::Database db;
  bcf::ImportSummary summary;
  std::string error;
  if (!bcf::ImportBcf(db, in, summary, error)) state.SkipWithError(error.c_str());
  const std::string out = TempFile("plinth-bench-foreign-out.bcf");
  for (auto _ : state) {
    if (!bcf::ExportBcf(db, out, {}, error)) state.SkipWithError(error.c_str());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  std::filesystem::remove(in);
  std::filesystem::remove(out);
}
BENCHMARK(BM_ExportTopicsWithViewpointsAndSnapshots)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
