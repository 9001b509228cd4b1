#pragma once

#include <iosfwd>
#include <stdexcept>
#include <string>
#include <vector>

#include "plinth/host/databases/Database.h"

namespace plinth::app {

// A viewport command that cannot be carried out: one line for the user.
struct ViewportCommandError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Lists each viewport's paper-space record as the host holds it: by layout, front first,
// then the viewports on no layout.
void ListViewports(const databases::Database& db, std::ostream& out);

// `fit ID [revise]`: fits the viewport to the content it shows, snapping to a standard
// scale with "revise". One undo step.
void FitViewportCommand(databases::Database& db, const std::vector<std::string>& args, std::ostream& out);

// `move ID DX DY`: moves the viewport's frame, and the drawing with it, on the paper. One
// undo step.
void MoveViewportCommand(databases::Database& db, const std::vector<std::string>& args, std::ostream& out);

}  // namespace plinth::app
