#pragma once

// The undo steps a drawing file keeps, so that edits made by one program run can be taken
// back by the next. Each step holds the stored rows it replaced and the rows it wrote, in
// tables of their own beside the entity rows (whose bytes stay as a save writes them). A
// file keeps its newest kUndoFileSteps steps and at most kUndoFileBytes of their rows.
// Undoing or redoing a step writes the rows back and gives the file a new revision mark; it
// never lowers the file's next ID. A save to a new file (an export) takes no step along.

#include <cstdint>
#include <string>
#include <vector>

#include "plinth/host/databases/Database.h"
#include "plinth/host/store/DrawingFile.h"

namespace plinth::store {

inline constexpr std::size_t kUndoFileSteps = 50;
inline constexpr std::size_t kUndoFileBytes = 16u << 20;

// One kept step, oldest first.
struct FileStep {
  std::int64_t Number = 0;  // ascending in the order the steps were made
  std::string Name;         // "set #11 PenColor"
  std::string Time;         // UTC, "2027-01-02T06:30:00Z"
  bool Undone = false;      // undone and not redone: the next redo takes the first of these
  std::vector<std::uint32_t> Entities;  // the IDs whose rows the step changed, ascending
};

// SaveDrawingChanges to the document's own file, keeping what it changed as the step
// `name`. Steps that were undone are dropped (no redo after a new edit), and so is every
// step when another program saved the file since the last one. A save that writes nothing
// keeps no step.
Result SaveDrawingChangesAsStep(databases::Database& db, const std::string& path, const std::string& name);

// Takes back the newest step that is not undone, or does again the oldest undone one. Fails
// with nothing to undo (redo), and refuses, changing nothing, when the file was saved
// without a step since the last step (another program's work would be overwritten).
// `name` is the step's name.
Result UndoFileStep(const std::string& path, std::string& name);
Result RedoFileStep(const std::string& path, std::string& name);

// The kept steps, oldest first.
Result ListFileSteps(const std::string& path, std::vector<FileStep>& steps);
// Drops every kept step (a file to hand on should not carry deleted content).
Result ClearFileSteps(const std::string& path);

}  // namespace plinth::store
