#pragma once

// The section view mark commands of plinth-drawing.

#include <ostream>

#include "plinth/app/internal/CliSupport.h"

namespace plinth::app {

// `marks`: each section view mark with its texts, its cutting line and, for every viewport
// that holds offsets of it, the points of both arrows and texts as that viewport shows them.
void SectionMarks(Session& s, const Invocation& inv, std::ostream& out);

// `drag MARK VIEWPORT GRIP X Y`: drags a grip of a section view mark as the viewport shows
// it, X along the cutting line and Y across it from the grip's default place, as one undo
// step.
void DragSectionMarkGrip(Session& s, const Invocation& inv, std::ostream& out);

}  // namespace plinth::app
