/*
 * Draws one random edit at a time over a drawing and captures the stored form of all its entities,
 * so that a test can compare states before and after edits, undo and redo. An edit picks an
 * entity, then a kind, then perhaps a parameter and a value, all from the caller's generator, so
 * an equal seed over an equal drawing repeats the sequence. Each change is wrapped in its own undo
 * step.
 */
#include "tests/store/RandomEdits.h"

#include <cstdlib>
#include <optional>
#include <vector>

#include "plinth/host/store/UnknownEntity.h"
#include "plinth/host/tools/Dictionary.h"
#include "plinth/host/tools/DictionaryIO.h"

namespace plinth::store::test {

StoredState StateOf(databases::Database& db) {
  StoredState state;
  for (databases::DbEntity* e : db.Entities()) {
    std::string encoded;
    if (const auto* unknown = dynamic_cast<const UnknownEntity*>(e)) {
      // An entity of unknown type already carries its encoded dictionary, which is taken as it is;
      // the others are written out afresh.
      encoded = unknown->Encoded();
    } else {
      tools::Dictionary d;
      tools::DictionaryWriter w(d);
      e->WriteStored(w);
      encoded = d.Encode();
    }
    state[e->ID()] = {e->EntityType(), std::move(encoded)};
  }
  return state;
}

int PropertyRuns(int fallback) {
  const char* text = std::getenv("PLINTH_PROPERTY_RUNS");
  const int runs = text ? std::atoi(text) : 0;
  return runs > 0 ? runs : fallback;
}

namespace {

// Texts that make valid values for most parameters, and some that are not.
std::string RandomValue(const std::optional<std::string>& current, std::mt19937& random) {
  static const char* const kPool[] = {"True", "False", "0", "1", "2", "3", "7", "-1", "255",
                                      "1.5", "100", "General", "Purpose", "Architecture",
                                      "Pending", "Done", "", "x", "新しい名前", "A,B"};
  const std::size_t n = sizeof kPool / sizeof kPool[0];
  // Both bounds are inclusive: indexes below n pick from the pool, and the two extra ones derive a
  // value from the current one.
  std::uniform_int_distribution<std::size_t> pick(0, n + 1);
  const std::size_t k = pick(random);
  // "Duct" becomes "Duct1" and "7" becomes "71"; an absent value becomes "1".
  if (k == n) return current.value_or("") + "1";
  if (k == n + 1) return current.value_or("") == "True" ? "False" : "True";
  return kPool[k];
}

}  // namespace

std::string RandomEdit(databases::Database& db, std::mt19937& random) {
  const std::vector<databases::DbEntity*> all = db.Entities();
  if (all.empty()) return "nothing";
  databases::DbEntity* e = all[std::uniform_int_distribution<std::size_t>(0, all.size() - 1)(random)];
  // Of 20 equally likely kinds, one deletes, one copies and 18 set a parameter, so the drawing
  // keeps its size on average.
  const int kind = std::uniform_int_distribution<int>(0, 19)(random);
  // Composed before the edit, so the description needs nothing from an entity that has been
  // deleted.
  const std::string who = "#" + std::to_string(e->ID()) + " " + e->EntityType();
  if (kind == 0) {
    db.BeginStep("delete");
    db.Delete(e->ID());
    db.EndStep();
    return "delete " + who;
  }
  if (kind == 1) {
    db.BeginStep("copy");
    const std::uint32_t id = db.Add(e->Clone());
    db.EndStep();
    return "copy " + who + " as #" + std::to_string(id);
  }
  const std::vector<std::string> ids = e->GetPropertyIDs({});
  if (ids.empty()) return "no parameters on " + who;
  const std::string& id = ids[std::uniform_int_distribution<std::size_t>(0, ids.size() - 1)(random)];
  // Keeps what follows the last dot; without a dot, npos + 1 wraps to 0 and the whole ID is used.
  const std::string name = id.substr(id.rfind('.') + 1);
  std::optional<std::string> current;
  if (!e->GetParameter(name, current)) return "unknown " + name;
  const std::string value = RandomValue(current, random);
  db.BeginStep("set " + name);
  const bool applied = e->SetParameter(name, value);
  db.EndStep();
  return "set " + who + " " + name + "=" + value + (applied ? "" : " (refused)");
}

}  // namespace plinth::store::test
