// IFC import: the reader program alone (parse and geometry, its answer read through a pipe)
// beside the whole import (reader, decoding its answer, the mapping into a drawing), on
// generated models of N products: rows of pipes, ducts and beams.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "plinth/host/databases/Database.h"
#include "plinth/ifc/IfcImport.h"
#include "plinth/ifc/IfcReader.h"

namespace {

// Writes n in base 64, lowest digit first, after a leading 1, always giving 22 characters. For n =
// 1000 the digits are 40 and 15, so the text is "1eF" and nineteen zeros. n must not be negative,
// as it indexes the digit table.
std::string Guid(int n) {
  static const char* kDigits = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz_$";
  std::string g = "1";
  for (int i = 0; i < 21; ++i) {
    g += kDigits[n % 64];
    n /= 64;
  }
  return g;
}

// A model of `products` extruded elements on one storey.
std::string MakeModel(int products) {
  // Fixed entities use numbers below 100 and GUID seeds 1 to 6; products start at number 100 and
  // seed 1000, so neither can collide. Lengths are in millimetres.
  std::string s =
      "ISO-10303-21;\nHEADER;\nFILE_DESCRIPTION((''),'2;1');\nFILE_NAME('bench.ifc','',(''),(''),'','','');\n"
      "FILE_SCHEMA(('IFC4'));\nENDSEC;\nDATA;\n"
      "#1=IFCPROJECT('" + Guid(1) + "',$,'Bench',$,$,$,$,(#20),#10);\n"
      "#10=IFCUNITASSIGNMENT((#11));\n#11=IFCSIUNIT(*,.LENGTHUNIT.,.MILLI.,.METRE.);\n"
      "#20=IFCGEOMETRICREPRESENTATIONCONTEXT($,'Model',3,1.E-05,#21,$);\n"
      "#21=IFCAXIS2PLACEMENT3D(#22,$,$);\n#22=IFCCARTESIANPOINT((0.,0.,0.));\n"
      "#23=IFCDIRECTION((1.,0.,0.));\n#24=IFCDIRECTION((0.,1.,0.));\n#25=IFCDIRECTION((0.,0.,1.));\n"
      "#26=IFCCARTESIANPOINT((0.,0.));\n#27=IFCAXIS2PLACEMENT2D(#26,$);\n"
      "#28=IFCCIRCLEPROFILEDEF(.AREA.,$,#27,50.);\n#29=IFCRECTANGLEPROFILEDEF(.AREA.,$,#27,400.,300.);\n"
      "#30=IFCSITE('" + Guid(2) + "',$,'Site',$,$,#31,$,$,.ELEMENT.,$,$,$,$,$);\n#31=IFCLOCALPLACEMENT($,#21);\n"
      "#50=IFCBUILDINGSTOREY('" + Guid(3) + "',$,'Level 1',$,$,#51,$,$,.ELEMENT.,0.);\n"
      "#51=IFCLOCALPLACEMENT(#31,#21);\n#60=IFCRELAGGREGATES('" + Guid(4) + "',$,$,$,#1,(#30));\n"
      "#61=IFCRELAGGREGATES('" + Guid(5) + "',$,$,$,#30,(#50));\n";
  std::string contained;
  int id = 100;
  for (int i = 0; i < products; ++i) {
    // Seven numbers per product: the first takes 100 to 106, the second 107 to 113. The last one,
    // e, is the element itself.
    const int p = id++, pl = id++, lp = id++, solid = id++, rep = id++, shape = id++, e = id++;
    const bool pipe = i % 2 == 0;
    // Rows of 50 at a spacing of 1000: product 120 lies at (20000, 2000, 2800).
    s += "#" + std::to_string(p) + "=IFCCARTESIANPOINT((" + std::to_string((i % 50) * 1000) + ".," +
         std::to_string((i / 50) * 1000) + ".,2800.));\n";
    // The local Z axis is turned to the model's X axis, so the extrusion of 900 below runs along
    // the row and leaves a gap of 100 before the next product.
    s += "#" + std::to_string(pl) + "=IFCAXIS2PLACEMENT3D(#" + std::to_string(p) + ",#23,#24);\n";
    s += "#" + std::to_string(lp) + "=IFCLOCALPLACEMENT(#51,#" + std::to_string(pl) + ");\n";
    s += "#" + std::to_string(solid) + "=IFCEXTRUDEDAREASOLID(" + (pipe ? "#28" : "#29") + ",#21,#25,900.);\n";
    s += "#" + std::to_string(rep) + "=IFCSHAPEREPRESENTATION(#20,'Body','SweptSolid',(#" + std::to_string(solid) +
         "));\n";
    s += "#" + std::to_string(shape) + "=IFCPRODUCTDEFINITIONSHAPE($,$,(#" + std::to_string(rep) + "));\n";
    s += "#" + std::to_string(e) + "=" + (pipe ? "IFCPIPESEGMENT" : "IFCDUCTSEGMENT") + "('" + Guid(1000 + i) +
         "',$,'E" + std::to_string(i) + "',$,$,#" + std::to_string(lp) + ",#" + std::to_string(shape) +
         ",$,.RIGIDSEGMENT.);\n";
    // Collects the elements as "#106,#113" for the single relation that places them on the storey.
    contained += (contained.empty() ? "#" : ",#") + std::to_string(e);
  }
  s += "#99=IFCRELCONTAINEDINSPATIALSTRUCTURE('" + Guid(6) + "',$,$,$,(" + contained + "),#50);\n";
  return s + "ENDSEC;\nEND-ISO-10303-21;\n";
}

// The file is kept and reused by later runs, and its name holds only the product count. After a
// change to MakeModel, delete the old files, or the former model is still read.
std::string ModelFile(int products) {
  const auto path = std::filesystem::temp_directory_path() / ("plinth-ifc-bench-" + std::to_string(products) + ".ifc");
  if (!std::filesystem::exists(path)) std::ofstream(path) << MakeModel(products);
  return path.string();
}

void BM_ReaderAlone(benchmark::State& state) {
  const std::string file = ModelFile(static_cast<int>(state.range(0)));
  // The quotes keep a file path with spaces together as one shell argument.
  const std::string command = std::string(PLINTH_IFC_READER_PATH) + " '" + file + "'";
  for (auto _ : state) {
    // Starting the reader process is part of the measured time, as it is in a real import.
    FILE* pipe = popen(command.c_str(), "r");
    char buffer[1 << 16];
    std::size_t bytes = 0;
    while (const std::size_t n = fread(buffer, 1, sizeof buffer, pipe)) bytes += n;
    // Waits for the reader and yields its exit status. The output has been read to its end by
    // then, so the reader cannot be stuck on a full pipe.
    if (pclose(pipe) != 0) state.SkipWithError("the reader failed");
    benchmark::DoNotOptimize(bytes);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Uses the same reader program and files as BM_ReaderAlone, so the difference between the two
// times is the cost of decoding and mapping.
void BM_WholeImport(benchmark::State& state) {
  const std::string file = ModelFile(static_cast<int>(state.range(0)));
  plinth::ifc::IfcReadOptions options;
  options.ReaderPath = PLINTH_IFC_READER_PATH;
  for (auto _ : state) {
    plinth::ifc::IfcModelData model;
    std::string error;
    if (!plinth::ifc::ReadIfcModel(file, options, model, error)) state.SkipWithError(error.c_str());
    plinth::databases::Database db;
    plinth::ifc::IfcImportSummary summary;
    if (!plinth::ifc::ImportIfcModel(db, model, {}, summary, error)) state.SkipWithError(error.c_str());
    benchmark::DoNotOptimize(db.Entities().size());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Wall time is needed because the reader works in a child process, whose work the CPU time of this
// process would miss.
BENCHMARK(BM_ReaderAlone)->Arg(500)->Arg(2000)->Arg(8000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_WholeImport)->Arg(500)->Arg(2000)->Arg(8000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
