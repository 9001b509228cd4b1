#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace plinth::databases {

class Database;
class DbEntity;

// The undo history of one database. One user command is one step: the snapshots taken
// between BeginStep and EndStep, and the entities added and deleted. A Backup outside any
// step opens a step of its own, which stays open until the next step boundary (BeginStep,
// EndStep, Undo, Redo). Within a step only the first snapshot of an entity is kept.
class UndoHistory {
 public:
  explicit UndoHistory(Database& database) : db_(database) {}

  void BeginStep(const std::string& name);
  // Closes the open step; an empty step is dropped.
  void EndStep();
  bool IsStepOpen() const { return open_ != nullptr; }
  bool CanUndo() const { return !undo_.empty() || (open_ && !open_->changes.empty()); }
  bool CanRedo() const { return !redo_.empty(); }
  // Puts the entities of the last step back (swapping state with the snapshots); false when
  // there is nothing to undo.
  bool Undo();
  bool Redo();
  // Undoes the last closed step and forgets it, leaving nothing to redo of it: for a
  // command that refuses what it just did. False when there is no closed step.
  bool Withdraw();
  void Clear();
  // Forgets the steps that touch an entity of `ids` (entities whose state was replaced from
  // elsewhere, as by another user's save: undoing or redoing such a step would put back a
  // state that is no longer the drawing's), and with each one the steps further from now
  // that touch an entity it touched, so that every step kept finds its entities as it left
  // them. Undo and redo steps alike; the open step is closed first. Answers how many steps
  // were forgotten.
  std::size_t ForgetStepsTouching(const std::unordered_set<std::uint32_t>& ids);

  std::size_t BackupCount() const { return backupCount_; }
  // Snapshots kept in the open step, or in the last closed one when none is open.
  std::size_t SnapshotsInLastStep() const;
  std::size_t UndoDepth() const { return undo_.size(); }
  std::size_t RedoDepth() const { return redo_.size(); }
  // Name of the step that Undo would undo ("" when none).
  std::string NextUndoName() const;

 private:
  friend class Database;
  enum class Kind { Changed, Added, Deleted };
  struct Change {
    Kind kind;
    std::uint32_t id;
    std::unique_ptr<DbEntity> state;  // the snapshot (Changed) or the removed entity
  };
  struct Step {
    std::string name;
    std::vector<Change> changes;
    std::unordered_map<std::uint32_t, std::size_t> touched;  // id -> change index
  };

  Step& OpenStep();
  void RecordBackup(DbEntity& entity);
  void RecordAdded(std::uint32_t id);
  void RecordDeleted(std::uint32_t id, std::unique_ptr<DbEntity> entity);
  void Apply(Step& step, bool undo);

  Database& db_;
  std::unique_ptr<Step> open_;
  std::vector<std::unique_ptr<Step>> undo_;
  std::vector<std::unique_ptr<Step>> redo_;
  std::size_t backupCount_ = 0;
  bool applying_ = false;  // an undo or redo is running: its own swaps take no snapshots
  // Entities deleted while an undo or redo runs: their code may still be on the stack (a
  // restore event that deletes its own entity), so they live until the undo or redo ends.
  std::vector<std::unique_ptr<DbEntity>> deletedWhileApplying_;
};

}  // namespace plinth::databases
