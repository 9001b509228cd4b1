#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "plinth/host/databases/Database.h"

namespace plinth::app {

// `marks`: each section view mark with its texts, its cutting line and, for every viewport
// that holds offsets of it, the points of both arrows and texts as that viewport shows them.
void PrintSectionMarks(const databases::Database& db, std::ostream& out);

// `drag MARK VIEWPORT GRIP X Y`: drags a grip of a section view mark as the viewport shows
// it, X along the cutting line and Y across it from the grip's default place, as one undo
// step. Answers an error line for the user, or nullopt when done.
std::optional<std::string> DragSectionMarkGrip(databases::Database& db,
                                               const std::vector<std::string>& args,
                                               std::ostream& out);

}  // namespace plinth::app
