#pragma once

namespace plinth::databases {

// Why an entity enters, leaves or is restored into a database. The numbers are those the
// entity classes tell apart.
struct DatabaseEventArg {
  static constexpr int AddRestore = 3;     // interactive add, undo/redo restore
  static constexpr int AddOpening = 4;     // add while a drawing is opened
  static constexpr int RemoveClosing = 5;  // remove while a drawing is closed
  static constexpr int Delete = 6;         // interactive delete (also undo of an add)

  int Code = AddRestore;
};

}  // namespace plinth::databases
