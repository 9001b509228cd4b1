/*
 * Runs the shared entity checks once for each type key in the registry, so a newly registered
 * class is tested without a change here. Each test passes its key to one check function, and the
 * fixture keeps no state between them.
 */
#include <gtest/gtest.h>

#include "plinth/library/Registration.h"
#include "tests/support/EntityContract.h"

namespace plinth::test {
namespace {

class EntityContract : public ::testing::TestWithParam<std::string> {};

TEST_P(EntityContract, TypeKeyAndClone) { CheckTypeKeyAndClone(GetParam()); }
TEST_P(EntityContract, ReadOfEmptyDictionaryEqualsNew) { CheckReadOfEmptyDictionaryEqualsNew(GetParam()); }
TEST_P(EntityContract, WriteReadRoundTrip) { CheckWriteReadRoundTrip(GetParam()); }
TEST_P(EntityContract, OpenSaveOpenKeepsTheRow) { CheckOpenSaveOpenKeepsTheRow(GetParam()); }
TEST_P(EntityContract, DamagedListCountsKeepTheRowsKeys) { CheckDamagedListCountsKeepTheRowsKeys(GetParam()); }
TEST_P(EntityContract, CloneIsIndependent) { CheckCloneIsIndependent(GetParam()); }
TEST_P(EntityContract, CopyFromOtherClassKeepsOwnFields) { CheckCopyFromOtherClassKeepsOwnFields(GetParam()); }
TEST_P(EntityContract, UnknownNamesAreRefused) { CheckUnknownNamesAreRefused(GetParam()); }
TEST_P(EntityContract, SettingCurrentValuesTakesNoSnapshot) {
  CheckSettingCurrentValuesTakesNoSnapshot(GetParam());
}
TEST_P(EntityContract, ValidationWithoutList) { CheckValidationWithoutList(GetParam()); }

std::string Name(const ::testing::TestParamInfo<std::string>& info) {
  // Takes the part after the last dot. Without a dot, rfind gives npos and adding 1 wraps to 0, so
  // the whole key is used. The index keeps names unique when two keys end alike.
  std::string n = info.param.substr(info.param.rfind('.') + 1);
  return n + "_" + std::to_string(info.index);
}

INSTANTIATE_TEST_SUITE_P(AllRegisteredClasses, EntityContract,
                         ::testing::ValuesIn(entities::drawing::Registry().TypeKeys()), Name);

}  // namespace
}  // namespace plinth::test
