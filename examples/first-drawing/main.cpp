// A host program's first hour with the library: make a new drawing with a layer, a layout
// sheet and a viewport on it, a pipe and a duct that cross, run the clash check, save the
// file, open it again, change one value and take the change back.
//
//   first-drawing FILE      (FILE is made; an existing drawing file there is replaced)
//
// Exit status 0 when every step did what it should.

#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>

#include "plinth/host/databases/Database.h"       // the drawing in memory
#include "plinth/host/drawing/Layout.h"           // the paper names
#include "plinth/host/entities/model/ClashModel.h"  // pipes and ducts
#include "plinth/host/store/DrawingFile.h"        // opening and saving files
#include "plinth/interference/InterferenceCheck.h"
#include "plinth/layers/Layer.h"
#include "plinth/layouts/Layout.h"
#include "plinth/library/Registration.h"  // OpenDrawing with every class the library knows
#include "plinth/viewports/Viewport.h"

namespace {

// Two classes share each of the names Layout and Viewport: the entities below
// (plinth::entities::drawing) are what a program creates, edits and saves; the records of
// the same names in plinth::drawing are what the database keeps for drawing them, filled by
// the entities. Work with the entities.
namespace ed = plinth::entities::drawing;
using plinth::math::Point;

int Fail(const std::string& what) {
  std::cerr << "first-drawing: " << what << "\n";
  return EXIT_FAILURE;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: first-drawing FILE\n";
    return 2;
  }
  const std::string path = argv[1];

  // A new drawing is a default Database: it holds no entities and has no file yet.
  plinth::databases::Database db;

  // Entities are made outside the database, given their values, then added: Add gives the
  // ID and publishes the entity's state once. Setters work as well after Add (each then
  // takes an undo snapshot). Add needs no undo step of its own; a group of changes the user
  // should take back as one goes between BeginStep and EndStep.
  auto layer = std::make_unique<ed::Layer>();
  layer->SetName("Chilled water");
  layer->SetPenColor(3);  // a number of the colour table (1 red ... 9 light grey); 0 none
  const std::uint32_t layerID = db.Add(std::move(layer));

  // A pipe and a duct that cross: points in model millimetres, sizes in millimetres.
  auto pipe = std::make_unique<plinth::entities::Pipe>();
  pipe->SetBasePoint({0, 2000, 3000});
  pipe->SetEndPoint({8000, 2000, 3000});
  pipe->SetWidth(100);  // the diameter
  pipe->SetLayerID(layerID);
  const std::uint32_t pipeID = db.Add(std::move(pipe));
  auto duct = std::make_unique<plinth::entities::Duct>();
  duct->SetBasePoint({4000, 0, 3000});
  duct->SetEndPoint({4000, 6000, 3000});
  duct->SetWidth(400);
  duct->SetHeight(300);
  db.Add(std::move(duct));

  // A layout sheet. SetPaperName takes the names plinth::drawing::Layout::PaperNames()
  // lists ("A3" is landscape, "A3 Portrait" upright) and answers false for any other.
  auto layout = std::make_unique<ed::Layout>();
  layout->SetName("Level 1");
  if (!layout->SetPaperName("A3")) return Fail("A3 is no paper name");
  const std::uint32_t layoutID = db.Add(std::move(layout));

  // A viewport on it. Its frame is a RectangleF {X, Y, Width, Height} in paper millimetres
  // from the sheet's lower left corner: y runs up the paper. A new viewport has no scale
  // (it shows nothing) and prints no frame. SetScaleDenominator takes the 100 of 1:100,
  // SetScale the same as a fraction (1.0 / 100). Fit, once the viewport is in the database
  // and has a scale, makes what it shows fill the frame (true: snapped to a standard scale).
  auto viewport = std::make_unique<ed::Viewport>();
  viewport->SetLayoutID(layoutID);
  viewport->SetName("Plan");
  viewport->SetRange({20, 20, 380, 257});
  viewport->SetScaleDenominator(100);
  viewport->SetEnablePrint(true);
  ed::Viewport& plan = *viewport;  // the database keeps the entity where it is
  db.Add(std::move(viewport));
  plan.Fit(true);
  if (plan.ScaleDenominator() == 100) return Fail("the viewport was not fitted");
  std::cout << "viewport " << plan.Title() << "\n";

  // The clash check is one undo step; each result is an entity of its own.
  const ed::InterferenceCheckResult clashes = ed::RunInterferenceCheck(db);
  std::cout << clashes.Created.size() << " clash result(s)\n";
  if (clashes.Created.empty()) return Fail("the pipe and the duct should clash");

  // SaveNewDrawing writes a new file (true: replace a drawing file at the path);
  // SaveDrawing rewrites every row of an existing one; SaveDrawingChanges writes only the
  // rows that changed since the drawing was opened or saved: the one to use after edits.
  if (const plinth::store::Result r = plinth::store::SaveNewDrawing(db, path, true); !r)
    return Fail(r.Message);

  // Opened again into an empty database, every entity comes back as its own class.
  plinth::databases::Database reopened;
  if (const plinth::store::Result r = ed::OpenDrawing(path, reopened); !r) return Fail(r.Message);
  auto* run = dynamic_cast<plinth::entities::Pipe*>(reopened.FindEntity(pipeID));
  if (!run) return Fail("the pipe did not come back");

  // One edit as one undo step, then undone.
  reopened.BeginStep("widen the pipe");
  run->SetWidth(150);
  reopened.EndStep();
  if (!reopened.Undo() || run->Width() != 100) return Fail("undo did not give the pipe back");
  std::cout << "pipe width " << run->Width() << " after undo\n";

  // The undone edit leaves the file as it was; this writes nothing that differs.
  if (const plinth::store::Result r = plinth::store::SaveDrawingChanges(reopened, path); !r)
    return Fail(r.Message);
  std::cout << "saved " << path << " (" << reopened.Count() << " entities)\n";
  return EXIT_SUCCESS;
}
