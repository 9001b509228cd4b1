#pragma once

// The handlers of plinth-drawing's commands and the helpers they share.

#include <cstdint>
#include <ostream>
#include <filesystem>
#include <string>
#include <vector>

#include "plinth/app/internal/CliSupport.h"

namespace plinth::app {

// An entity ID given as text; throws Failure for anything but a positive number.
std::uint32_t ParseID(const std::string& text);
// The entity with that ID; throws Failure when there is none.
databases::DbEntity& FindEntityOf(Session& s, const std::string& idText);
// "#ID TYPEKEY", escaped for one line.
std::string Describe(const databases::DbEntity& e);

// References between entities (References.cpp).
// The entities that refer to the entity `id`: those holding a linkage item to it, the
// layers whose record names it as purpose or parts subset, the viewports on it (a layout)
// and the section marks cutting it (a viewport); ascending, `id` itself left out.
std::vector<std::uint32_t> ReferrersOf(const databases::Database& db, std::uint32_t id);
// A reference to an entity that the drawing does not hold.
struct BrokenReference {
  std::uint32_t Holder;  // the entity that refers
  std::string What;      // what refers: "linkage \"NAME\"", "PurposeID", "PartsSubSetID",
                         // "LayoutID" or "TargetViewportID"
  std::uint32_t Target;  // the missing entity's ID
};
// Every such reference, by holder ID.
std::vector<BrokenReference> BrokenReferences(const databases::Database& db);

// Listings (Listings.cpp).
void Info(Session& s, const Invocation& inv, std::ostream& out);
void List(Session& s, const Invocation& inv, std::ostream& out);
void Layers(Session& s, const Invocation& inv, std::ostream& out);
void Markers(Session& s, const Invocation& inv, std::ostream& out);
void Dump(Session& s, const Invocation& inv, std::ostream& out);
void Props(Session& s, const Invocation& inv, std::ostream& out);
void Params(Session& s, const Invocation& inv, std::ostream& out);
void Get(Session& s, const Invocation& inv, std::ostream& out);
void Check(Session& s, const Invocation& inv, std::ostream& out);

// Changes (Editing.cpp).
void SetValue(Session& s, const Invocation& inv, std::ostream& out);
void AddEntity(Session& s, const Invocation& inv, std::ostream& out);
void CheckAddForm(const Invocation& inv);
void DeleteEntity(Session& s, const Invocation& inv, std::ostream& out);
void UndoCommand(Session& s, const Invocation& inv, std::ostream& out);
void RedoCommand(Session& s, const Invocation& inv, std::ostream& out);
void HistoryCommand(Session& s, const Invocation& inv, std::ostream& out);
void SaveCommand(Session& s, const Invocation& inv, std::ostream& out);
// `new`: the session holds the target path and an empty database.
void NewDrawing(Session& s, const Invocation& inv, std::ostream& out);
void Run(Session& s, const Invocation& inv, std::ostream& out);

// Drawings on a server (ServerCommands.cpp).
// Whether `text` names a drawing on a server rather than a file.
bool IsAddress(const std::string& text);
// The folder that relative paths kept in the drawing start from: the drawing file's own
// folder, or the working folder for a drawing on a server (never a path made of an address).
std::filesystem::path DrawingFolder(const Session& s);
// The drawing's name for titles: the file's name without its extension, or the drawing's
// name on the server.
std::string DrawingTitle(const Session& s);
// Opens the drawing at a server address into the session and keeps its store for saving.
void OpenFromServer(Session& s, const std::string& address);
void SaveToServer(Session& s);
std::vector<Command> ServerCommands();

}  // namespace plinth::app
