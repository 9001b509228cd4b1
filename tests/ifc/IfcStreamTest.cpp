// The reader's answer stream and the first checks on an IFC file: both see outside input.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "plinth/ifc/IfcSchema.h"
#include "plinth/ifc/IfcStream.h"

namespace plinth::ifc {
namespace {

// Fills the model with text and numbers that are hard to carry in a line-based stream. The refusal
// cases below search the encoded form of this model for pieces such as "END\t1" and
// "RIGIDSEGMENT", so a change here may need a matching change there.
IfcModelData SampleModel() {
  IfcModelData m;
  m.Schema = "IFC4";
  m.Project = "1Proj";
  m.SitePlacement = {1, 2, 3};
  m.MapOffset = math::Point(4, 5, 6);
  m.MapXAxisAbscissa = 0.6;
  m.MapXAxisOrdinate = 0.8;
  m.MapScale = 0.9996;
  // The tab is the stream's field separator and the percent sign starts its escapes, so the name
  // survives only if both are escaped.
  m.Storeys.push_back({"1St", "Level\t1 %", 3000});
  IfcElement e;
  e.GlobalId = "0cSRUx$EX1NRjqiKcYQ$a0";
  e.IfcClass = "IfcPipeSegment";
  e.Name = "Pipe\nwith a line break and \x01";
  e.PredefinedType = "RIGIDSEGMENT";
  e.Storey = "1St";
  e.System = "Chilled water";
  e.Volume = 1.25e9;
  e.Extrusion = IfcExtrusion{{1, 0, 0}, {0, 1, 0}, true};
  // The first vertex yields the text "V\t0\t0\t0" that the refusal cases replace. In the second,
  // 0.1 has no exact binary form, so too few written digits would change it.
  e.Vertices = {{0, 0, 0}, {0.1, -2.5e9, 1e-300}};
  e.Properties["NominalDiameter"] = "100";
  m.Elements.push_back(e);
  m.Voids.push_back({"a", "b"});
  m.Coverings.push_back({"c", "d"});
  m.Connections.push_back({"e", "f"});
  m.Notes.push_back("3 messages");
  return m;
}

TEST(IfcStream, WhatIsEncodedDecodesToTheSameModel) {
  const IfcModelData m = SampleModel();
  IfcModelData back;
  std::string error;
  ASSERT_TRUE(DecodeIfcStream(EncodeIfcStream(m), {}, back, error)) << error;
  EXPECT_EQ(back, m);
}

TEST(IfcStream, DamagedOrUnboundedAnswersAreRefused) {
  const std::string good = EncodeIfcStream(SampleModel());
  // Changes the first occurrence only. If the searched text is absent, find gives npos and
  // std::string::replace throws, so a changed encoding fails the test instead of passing undamaged
  // text on.
  const auto replaced = [&](const std::string& from, const std::string& to) {
    std::string s = good;
    s.replace(s.find(from), from.size(), to);
    return s;
  };
  // The sample's element has two vertices, so a limit of 1 refuses a stream that passes under the
  // default limits.
  IfcStreamLimits tight;
  tight.MaxVerticesPerElement = 1;
  struct Case {
    const char* what;
    std::string text;
    IfcStreamLimits limits;
  };
  // Each entry spoils one thing and leaves the rest as encoded. For example, the unknown record
  // goes in ahead of an unchanged END line, so the count still agrees.
  const Case cases[] = {
      {"empty", "", {}},
      {"no header", good.substr(good.find('\n') + 1), {}},
      {"cut short", good.substr(0, good.size() / 2), {}},
      {"no end record", good.substr(0, good.rfind("END")), {}},
      {"wrong count", replaced("END\t1", "END\t2"), {}},
      {"not a number", replaced("V\t0\t0\t0", "V\tnan\t0\t0"), {}},
      {"infinite", replaced("V\t0\t0\t0", "V\tinf\t0\t0"), {}},
      {"beyond the bound", replaced("V\t0\t0\t0", "V\t1e300\t0\t0"), {}},
      {"unknown record", replaced("END\t1", "XYZ\t1\nEND\t1"), {}},
      {"a bad escape", replaced("RIGIDSEGMENT", "RIGID%G1"), {}},
      {"too many vertices", good, tight},
      {"after the end", good + "NOTE\tx\n", {}},
      {"vertex before any element", replaced("STOREY", "V\t0\t0\t0\nSTOREY"), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    IfcModelData m;
    std::string error;
    EXPECT_FALSE(DecodeIfcStream(c.text, c.limits, m, error));
    // A refusal must also carry a message.
    EXPECT_FALSE(error.empty());
  }
}

TEST(IfcStream, AReadersErrorRecordGivesItsMessage) {
  IfcModelData m;
  std::string error;
  // The record is well formed, yet decoding returns false, and the tab in the message comes back
  // unescaped.
  EXPECT_FALSE(DecodeIfcStream(EncodeIfcStreamError("the file\tis bad"), {}, m, error));
  EXPECT_EQ(error, "the file\tis bad");
}

TEST(IfcSchema, OnlyWholeIfc2x3AndIfc4FilesPass) {
  // Builds the smallest text that passes. With end set to false the closing line is left out, as
  // in a file whose writing stopped early.
  const auto file = [](const std::string& schema, bool end = true) {
    return "ISO-10303-21;\nHEADER;\nFILE_SCHEMA(('" + schema + "'));\nENDSEC;\nDATA;\nENDSEC;\n" +
           (end ? "END-ISO-10303-21;\n" : "");
  };
  struct Case {
    std::string text;
    bool ok;
    const char* inError;
  };
  // A byte order mark, a leading line break and a lower-case schema name are accepted. IFC4X3
  // begins with IFC4, so comparing only the start of the name would let it through.
  const Case cases[] = {
      {file("IFC4"), true, ""},
      {file("IFC2X3"), true, ""},
      {"\xEF\xBB\xBF\n" + file("ifc4"), true, ""},
      {file("IFC4X3_ADD2"), false, "IFC4X3_ADD2 is not supported"},
      {file("IFC4X3"), false, "IFC4X3 is not supported"},
      {file("IFC2X2_FINAL"), false, "IFC2X2_FINAL is not supported"},
      {file("IFC4", false), false, "cut short"},
      {"hello", false, "not an IFC file"},
      {"ISO-10303-21;\nHEADER;\nENDSEC;\n", false, "no FILE_SCHEMA"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::string schema, error;
    EXPECT_EQ(CheckIfcText(c.text, schema, error), c.ok) << error;
    if (!c.ok) {
      EXPECT_NE(error.find(c.inError), std::string::npos) << error;
    }
  }
}

TEST(IfcSchema, AnIfczipGivesItsModelAndSizesAreBounded) {
  const std::string dir = PLINTH_IFC_FIXTURES;
  std::string plain, zipped, error;
  // The second argument is the size limit, here 1,048,576, which leaves room for the model in both
  // forms.
  ASSERT_TRUE(ReadIfcText(dir + "/known-answers-ifc4.ifc", 1 << 20, plain, error)) << error;
  ASSERT_TRUE(ReadIfcText(dir + "/known-answers-ifc4.ifczip", 1 << 20, zipped, error)) << error;
  EXPECT_EQ(zipped, plain);
  // The same two files are refused once the limit drops to 100.
  EXPECT_FALSE(ReadIfcText(dir + "/known-answers-ifc4.ifc", 100, plain, error));
  EXPECT_NE(error.find("larger than"), std::string::npos);
  EXPECT_FALSE(ReadIfcText(dir + "/known-answers-ifc4.ifczip", 100, zipped, error));
  EXPECT_NE(error.find("larger than"), std::string::npos);
  EXPECT_FALSE(ReadIfcText(dir + "/no-such-file.ifc", 100, plain, error));
}

}  // namespace
}  // namespace plinth::ifc
