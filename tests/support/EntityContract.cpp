/*
 * Runs one registered entity class through its copying, storage and parameter rules, using nothing
 * but its type key. A check takes a filled or new entity, writes it into a dictionary, performs
 * the operation under test and compares what is written afterwards with what was written before.
 * Some comparisons use the dictionaries themselves, others a text listing that makes a failure
 * readable. The storage checks go through WriteStored and feed the result to a second entity, as
 * opening and saving a row would.
 */
#include "tests/support/EntityContract.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "plinth/host/databases/Database.h"
#include "plinth/host/tools/DictionaryIO.h"
#include "plinth/library/Registration.h"
#include "tests/support/ContractSamples.h"
#include "tests/support/ProbeEntity.h"

namespace plinth::test {

namespace {

using databases::DbEntity;
using entities::drawing::Registry;

// ASSERT_NE needs a void function, so a failed creation is only recorded here and the null pointer
// still goes back to the caller.
std::unique_ptr<DbEntity> New(const std::string& typeKey) {
  auto e = Registry().Create(typeKey);
  EXPECT_NE(e, nullptr) << typeKey;
  return e;
}

// Without a sample, or with one whose Make is unset, this falls back to a new entity, so the
// checks still run for that class but only see default values.
std::unique_ptr<DbEntity> Filled(const std::string& typeKey) {
  const ContractSample* sample = FindContractSample(typeKey);
  return sample && sample->Make ? sample->Make() : New(typeKey);
}

tools::Dictionary Written(DbEntity& e) {
  tools::Dictionary d;
  tools::DictionaryWriter w(d);
  e.Write(w);
  return d;
}

// What a save writes for the entity: its keys and the keys it kept unread.
tools::Dictionary WrittenStored(DbEntity& e) {
  tools::Dictionary d;
  tools::DictionaryWriter w(d);
  e.WriteStored(w);
  return d;
}

// The row a save writes after opening `stored`: read into a new entity, which keeps the
// keys it did not read, and written again.
tools::Dictionary Resaved(const std::string& typeKey, const tools::Dictionary& stored) {
  auto e = New(typeKey);
  tools::DictionaryReader r(stored);
  e->Read(r);
  // Without this hand-over, a key the class does not recognise would be missing from the row
  // written next.
  if (!r.ReadAll()) e->KeepUnreadEntries(r.UnreadEntries());
  return WrittenStored(*e);
}

// Sorting makes the comparison independent of key order, while a repeated key still counts as
// often as it occurs.
std::vector<std::string> SortedKeys(const tools::Dictionary& d) {
  std::vector<std::string> keys;
  for (std::size_t i = 0; i < d.Count(); ++i) keys.emplace_back(d.At(i).Key);
  std::sort(keys.begin(), keys.end());
  return keys;
}

// Entries stay in dictionary order, so equal listings mean the same keys in the same sequence with
// the same value texts.
std::string Listing(const tools::Dictionary& d) {
  std::string s;
  for (std::size_t i = 0; i < d.Count(); ++i)
    s += std::string(d.At(i).Key) + "=" + d.ValueText(i) + "\n";
  return s;
}

}  // namespace

void CheckTypeKeyAndClone(const std::string& typeKey) {
  auto e = Filled(typeKey);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->EntityType(), typeKey);
  auto clone = e->Clone();
  ASSERT_NE(clone, nullptr);
  EXPECT_EQ(clone->EntityType(), typeKey);
  EXPECT_EQ(Listing(Written(*clone)), Listing(Written(*e)));
}

void CheckReadOfEmptyDictionaryEqualsNew(const std::string& typeKey) {
  auto fresh = New(typeKey);
  auto read = New(typeKey);
  ASSERT_TRUE(fresh && read);
  tools::Dictionary empty;
  tools::DictionaryReader r(empty);
  read->Read(r);
  const ContractSample* sample = FindContractSample(typeKey);
  if (sample && sample->SameAsNew)
    EXPECT_TRUE(sample->SameAsNew(*fresh, *read));
  else
    EXPECT_EQ(Listing(Written(*read)), Listing(Written(*fresh)));
}

void CheckWriteReadRoundTrip(const std::string& typeKey) {
  auto e = Filled(typeKey);
  ASSERT_NE(e, nullptr);
  const tools::Dictionary first = Written(*e);
  auto back = New(typeKey);
  tools::DictionaryReader r(first);
  back->Read(r);
  const tools::Dictionary second = Written(*back);
  EXPECT_TRUE(second == first) << "written:\n" << Listing(first) << "read back:\n" << Listing(second);
}

void CheckOpenSaveOpenKeepsTheRow(const std::string& typeKey) {
  for (const bool filled : {false, true}) {
    SCOPED_TRACE(filled ? "the contract sample" : "a new entity");
    auto e = filled ? Filled(typeKey) : New(typeKey);
    ASSERT_NE(e, nullptr);
    const tools::Dictionary saved = WrittenStored(*e);
    const tools::Dictionary again = Resaved(typeKey, saved);
    EXPECT_TRUE(again == saved) << "saved:\n" << Listing(saved) << "opened and saved again:\n" << Listing(again);
  }
}

void CheckDamagedListCountsKeepTheRowsKeys(const std::string& typeKey) {
  auto e = Filled(typeKey);
  ASSERT_NE(e, nullptr);
  const tools::Dictionary saved = WrittenStored(*e);
  for (std::size_t i = 0; i < saved.Count(); ++i) {
    const tools::Dictionary::Entry entry = saved.At(i);
    const std::string key(entry.Key);
    // The suffix match is case-sensitive and needs an Int32: "HollowRanges.Count" qualifies,
    // "SortNo" does not.
    if (entry.Type != tools::ValueType::Int32 || !key.ends_with("Count")) continue;
    SCOPED_TRACE(key);
    // A fresh copy for each count keeps the damage to one list at a time, so the traced key names
    // the culprit.
    tools::Dictionary damaged = saved;
    tools::DictionaryWriter(damaged).WriteInt32(key, 2'000'000'000);
    const tools::Dictionary back = Resaved(typeKey, damaged);
    // Only keys are compared, since values may change on the first pass; the next line then
    // requires the result to be stable.
    EXPECT_EQ(SortedKeys(back), SortedKeys(damaged)) << Listing(back);
    EXPECT_TRUE(Resaved(typeKey, back) == back);
  }
}

void CheckCloneIsIndependent(const std::string& typeKey) {
  const ContractSample* sample = FindContractSample(typeKey);
  // The skip returns from this function only; a calling test marks itself skipped but carries on
  // after the call.
  if (!sample || !sample->Mutate) GTEST_SKIP() << "no sample for " << typeKey;
  auto e = Filled(typeKey);
  auto clone = e->Clone();
  const std::string original = Listing(Written(*e));
  sample->Mutate(*clone);
  // If Mutate did nothing, the independence checks around it would pass without proving anything.
  EXPECT_NE(Listing(Written(*clone)), original) << "the sample's change changes nothing";
  EXPECT_EQ(Listing(Written(*e)), original) << "changing the clone changed the source";
  // The second clone must be taken before the source changes, because it tests the opposite
  // direction.
  auto clone2 = e->Clone();
  sample->Mutate(*e);
  EXPECT_EQ(Listing(Written(*clone2)), original) << "changing the source changed the clone";
}

void CheckCopyFromOtherClassKeepsOwnFields(const std::string& typeKey) {
  auto e = Filled(typeKey);
  const std::string before = Listing(Written(*e));
  ProbeEntity other;
  other.SetValue(42);
  e->Copy(other);
  EXPECT_EQ(Listing(Written(*e)), before);
}

void CheckUnknownNamesAreRefused(const std::string& typeKey) {
  auto e = Filled(typeKey);
  // The preset text reveals a lookup that returns false yet still overwrites or clears the output.
  std::optional<std::string> value = "untouched";
  EXPECT_FALSE(e->GetParameter("NoSuchParameterAnywhere", value));
  EXPECT_EQ(value, "untouched");
  const std::string before = Listing(Written(*e));
  EXPECT_FALSE(e->SetParameter("NoSuchParameterAnywhere", "1"));
  EXPECT_EQ(Listing(Written(*e)), before);
  EXPECT_EQ(e->GetPropertyState("NoSuchCategory.NoSuchParameterAnywhere"),
            DbEntity::PropertyState::NotDecided);
}

void CheckSettingCurrentValuesTakesNoSnapshot(const std::string& typeKey) {
  databases::Database db;
  db.Add(Filled(typeKey));
  db.EndStep();
  // The database received the pointer in Add, so the entity is fetched back from the end of its
  // list.
  DbEntity* e = db.Entities().back();
  for (const std::string& id : e->GetPropertyIDs({})) {
    if (e->GetPropertyState(id) != DbEntity::PropertyState::Editable) continue;
    // Takes the part after the last dot: "Category.Name" gives "Name". With no dot, npos + 1 wraps
    // to 0 and the whole id is used.
    const std::string name = id.substr(id.rfind('.') + 1);
    std::optional<std::string> value;
    ASSERT_TRUE(e->GetParameter(name, value)) << id;
    // Taken anew for each property, so a snapshot caused by one does not count against the next.
    const std::size_t backups = db.BackupCount();
    const tools::Dictionary before = Written(*e);
    // A null value is passed back as empty text, which the setter has to accept as no change.
    EXPECT_TRUE(e->SetParameter(name, value.value_or(""))) << id << " = " << value.value_or("");
    // A viewport's parameters do more than assign (its own scale remembers the scroll
    // position, its own name ends a name that followed the layout): for it alone a snapshot
    // is wrong only when the stored state stayed the same.
    if (typeKey != "Drawing.Viewport.Viewport" || Written(*e) == before) {
      EXPECT_EQ(db.BackupCount(), backups) << id << " took a snapshot for its own value";
    }
  }
}

void CheckValidationWithoutList(const std::string& typeKey) {
  auto e = Filled(typeKey);
  std::vector<std::string> errs;
  const bool withList = e->CheckParameters(&errs);
  EXPECT_EQ(e->CheckParameters(nullptr), withList);
  // The verdict and the list must agree: valid exactly when no message was added.
  EXPECT_EQ(withList, errs.empty());
}

}  // namespace plinth::test
