#pragma once

#include <string>

namespace plinth::databases {

// The document a database belongs to.
class Document {
 public:
  const std::string& FileName() const { return fileName_; }
  void SetFileName(std::string fileName) { fileName_ = std::move(fileName); }

 private:
  std::string fileName_;
};

}  // namespace plinth::databases
