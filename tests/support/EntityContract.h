#pragma once

#include <string>

namespace plinth::test {

// The rules every entity class keeps, checked for one registered type key with GoogleTest
// assertions. tests/frame runs them over the whole registry.
void CheckTypeKeyAndClone(const std::string& typeKey);
void CheckReadOfEmptyDictionaryEqualsNew(const std::string& typeKey);
void CheckWriteReadRoundTrip(const std::string& typeKey);
void CheckCloneIsIndependent(const std::string& typeKey);
void CheckCopyFromOtherClassKeepsOwnFields(const std::string& typeKey);
void CheckUnknownNamesAreRefused(const std::string& typeKey);
void CheckSettingCurrentValuesTakesNoSnapshot(const std::string& typeKey);
void CheckValidationWithoutList(const std::string& typeKey);

}  // namespace plinth::test
