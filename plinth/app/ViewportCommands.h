#pragma once

#include <iosfwd>

#include "plinth/app/internal/CliSupport.h"
#include "plinth/host/databases/Database.h"

namespace plinth::app {

// Lists each viewport's name, title and paper-space record as the host holds it, with where
// its name comes from, the viewports it refers to and what it prints: by layout, front
// first, then the viewports on no layout.
void ListViewports(const databases::Database& db, std::ostream& out);

// `viewports [--json]`: ListViewports of the session's drawing, or the same as one JSON
// document.
void ViewportsCommand(Session& s, const Invocation& inv, std::ostream& out);
// `fit ID [--revise]`: fits the viewport to the content it shows, snapping to a standard
// scale with --revise. One undo step.
void FitViewportCommand(Session& s, const Invocation& inv, std::ostream& out);
// `move ID DX DY`: moves the viewport's frame, and the drawing with it, on the paper. One
// undo step.
void MoveViewportCommand(Session& s, const Invocation& inv, std::ostream& out);

}  // namespace plinth::app
