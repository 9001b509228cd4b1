#pragma once

#include <string>

namespace plinth::test {

// The rules every entity class keeps, checked for one registered type key with GoogleTest
// assertions. tests/frame runs them over the whole registry.
void CheckTypeKeyAndClone(const std::string& typeKey);
void CheckReadOfEmptyDictionaryEqualsNew(const std::string& typeKey);
void CheckWriteReadRoundTrip(const std::string& typeKey);
// A row as a save writes it (of a new entity and of the contract sample), opened and saved
// again, is the same row.
void CheckOpenSaveOpenKeepsTheRow(const std::string& typeKey);
// A list count of the sample's row set to two thousand million: opened and saved again the
// row has the same keys (no element is invented, none dropped), and a further open and save
// changes nothing.
void CheckDamagedListCountsKeepTheRowsKeys(const std::string& typeKey);
void CheckCloneIsIndependent(const std::string& typeKey);
void CheckCopyFromOtherClassKeepsOwnFields(const std::string& typeKey);
void CheckUnknownNamesAreRefused(const std::string& typeKey);
void CheckSettingCurrentValuesTakesNoSnapshot(const std::string& typeKey);
void CheckValidationWithoutList(const std::string& typeKey);

}  // namespace plinth::test
