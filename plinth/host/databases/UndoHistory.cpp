/*
 * Records changes to a database's entities as steps and plays them backwards to undo or forwards
 * to redo. The Record methods append to the open step, creating it if needed, and empty the redo
 * stack, whose steps no longer follow from the present state. EndStep moves the step to the undo
 * stack; Undo and Redo pass it between the stacks through Apply, which exchanges its stored states
 * with the database. While Apply replays the changes, a flag keeps the Record methods from adding
 * to a step.
 */
#include "plinth/host/databases/UndoHistory.h"

#include "plinth/host/databases/Database.h"

namespace plinth::databases {

UndoHistory::Step& UndoHistory::OpenStep() {
  if (!open_) open_ = std::make_unique<Step>();
  return *open_;
}

void UndoHistory::BeginStep(const std::string& name) {
  EndStep();
  open_ = std::make_unique<Step>();
  open_->name = name;
}

void UndoHistory::EndStep() {
  if (!open_) return;
  if (open_->changes.empty()) {
    open_.reset();
    return;
  }
  // Entities that follow the changed ones hear of the change while the step is still open,
  // so that what they change in answer belongs to the same step.
  std::vector<std::uint32_t> changed;
  // The IDs are copied out first because dependents may record changes of their own, and appending
  // to the step would invalidate a loop over its changes.
  for (const Change& c : open_->changes)
    if (c.kind != Kind::Deleted) changed.push_back(c.id);
  for (std::uint32_t id : changed)
    if (DbEntity* e = db_.FindEntity(id)) db_.NotifyDependents(*e, false);
  undo_.push_back(std::move(open_));
}

void UndoHistory::RecordBackup(DbEntity& entity) {
  ++backupCount_;
  if (applying_) return;
  Step& step = OpenStep();
  // An entity added in this step counts as touched too and needs no snapshot: undoing the step
  // takes it out whole, and its latest state is kept for redo.
  if (step.touched.count(entity.ID()) != 0) return;
  step.touched.emplace(entity.ID(), step.changes.size());
  step.changes.push_back({Kind::Changed, entity.ID(), entity.Clone()});
  redo_.clear();
}

void UndoHistory::RecordAdded(std::uint32_t id) {
  if (applying_) return;
  Step& step = OpenStep();
  step.touched[id] = step.changes.size();
  step.changes.push_back({Kind::Added, id, nullptr});
  redo_.clear();
}

void UndoHistory::RecordDeleted(std::uint32_t id, std::unique_ptr<DbEntity> entity) {
  if (applying_) {
    deletedWhileApplying_.push_back(std::move(entity));
    return;
  }
  Step& step = OpenStep();
  step.changes.push_back({Kind::Deleted, id, std::move(entity)});
  redo_.clear();
}

void UndoHistory::Apply(Step& step, bool undo) {
  applying_ = true;
  const std::size_t n = step.changes.size();
  for (std::size_t k = 0; k < n; ++k) {
    // Undo runs from the last change to the first, so an entity changed and then deleted is back
    // in the database before its snapshot is restored.
    Change& c = step.changes[undo ? n - 1 - k : k];
    // True when undoing an addition or redoing a deletion; the other two cases put the entity
    // back.
    const bool remove = (c.kind == Kind::Added) == undo;
    switch (c.kind) {
      case Kind::Changed: {
        DbEntity* e = db_.FindEntity(c.id);
        if (!e || !c.state) break;
        std::unique_ptr<DbEntity> current = e->Clone();
        e->Copy(*c.state);
        // The replaced state takes the snapshot's place, so the same step can be applied the other
        // way next time.
        c.state = std::move(current);
        db_.IndexLinks(*e);
        db_.OnChanged(c.id);
        e->RestoreToDatabaseEvent({DatabaseEventArg::AddRestore});
        break;
      }
      case Kind::Added:
      case Kind::Deleted:
        if (remove) {
          DbEntity* e = db_.FindEntity(c.id);
          if (!e) break;
          e->RemoveToDatabaseEvent({DatabaseEventArg::Delete});
          c.state = db_.Detach(c.id);
          db_.OnRemoved(c.id);
        } else if (c.state) {
          // The reference is taken before the move empties the pointer, as the event below still
          // needs the entity.
          DbEntity& e = *c.state;
          db_.Insert(std::move(c.state), c.id);
          db_.OnReinserted(c.id);
          e.AddToDatabaseEvent({DatabaseEventArg::AddRestore});
        }
        break;
    }
  }
  applying_ = false;
  db_.RefreshDerivedRecords();
  deletedWhileApplying_.clear();
}

bool UndoHistory::Undo() {
  EndStep();
  if (undo_.empty()) return false;
  std::unique_ptr<Step> step = std::move(undo_.back());
  undo_.pop_back();
  Apply(*step, true);
  redo_.push_back(std::move(step));
  return true;
}

bool UndoHistory::Redo() {
  EndStep();
  if (redo_.empty()) return false;
  std::unique_ptr<Step> step = std::move(redo_.back());
  redo_.pop_back();
  Apply(*step, false);
  undo_.push_back(std::move(step));
  return true;
}

bool UndoHistory::Withdraw() {
  if (!Undo()) return false;
  // Undo has just put the step on top of the redo stack, so this drops that step alone.
  redo_.pop_back();
  return true;
}

void UndoHistory::Clear() {
  open_.reset();
  undo_.clear();
  redo_.clear();
}

std::size_t UndoHistory::ForgetStepsTouching(const std::unordered_set<std::uint32_t>& ids) {
  EndStep();
  if (ids.empty()) return 0;
  // Both stacks end in the step nearest to now; a step forgotten takes those behind it that
  // share an entity with it.
  const auto forget = [&ids](std::vector<std::unique_ptr<Step>>& steps) {
    std::unordered_set<std::uint32_t> tainted = ids;
    std::vector<std::unique_ptr<Step>> kept;
    std::size_t forgotten = 0;
    for (std::size_t i = steps.size(); i-- > 0;) {
      Step& step = *steps[i];
      bool touches = false;
      for (const Change& c : step.changes)
        if (tainted.count(c.id)) touches = true;
      if (touches) {
        // Example: with ID 5 given and steps, oldest first, touching {7}, {5, 7} and {7}, the
        // newest is kept, the middle one is forgotten and taints 7, and so the oldest is forgotten
        // as well.
        for (const Change& c : step.changes) tainted.insert(c.id);
        ++forgotten;
      } else {
        kept.push_back(std::move(steps[i]));
      }
    }
    // The kept steps were gathered newest first; reversing them puts the newest back at the end,
    // where Undo and Redo take it.
    steps.assign(std::make_move_iterator(kept.rbegin()), std::make_move_iterator(kept.rend()));
    return forgotten;
  };
  return forget(undo_) + forget(redo_);
}

std::size_t UndoHistory::SnapshotsInLastStep() const {
  const Step* step = open_ ? open_.get() : (undo_.empty() ? nullptr : undo_.back().get());
  if (!step) return 0;
  std::size_t n = 0;
  for (const Change& c : step->changes)
    if (c.kind == Kind::Changed) ++n;
  return n;
}

std::string UndoHistory::NextUndoName() const {
  // An open step without changes is passed over, because Undo would drop it and take the last
  // closed one.
  if (open_ && !open_->changes.empty()) return open_->name;
  return undo_.empty() ? std::string() : undo_.back()->name;
}

}  // namespace plinth::databases
