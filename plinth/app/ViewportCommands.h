#pragma once

#include <iosfwd>

#include "plinth/app/internal/CliSupport.h"
#include "plinth/host/databases/Database.h"

namespace plinth::app {

// Lists each viewport's paper-space record as the host holds it: by layout, front first,
// then the viewports on no layout.
void ListViewports(const databases::Database& db, std::ostream& out);

// `viewports`: ListViewports of the session's drawing.
void ViewportsCommand(Session& s, const Invocation& inv, std::ostream& out);
// `fit ID [--revise]`: fits the viewport to the content it shows, snapping to a standard
// scale with --revise. One undo step.
void FitViewportCommand(Session& s, const Invocation& inv, std::ostream& out);
// `move ID DX DY`: moves the viewport's frame, and the drawing with it, on the paper. One
// undo step.
void MoveViewportCommand(Session& s, const Invocation& inv, std::ostream& out);

}  // namespace plinth::app
