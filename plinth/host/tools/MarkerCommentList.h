#pragma once

#include <cstddef>
#include <vector>

#include "plinth/host/tools/MarkerComment.h"

namespace plinth::tools {

// The comments of a review marker, in the order they were added. Holds its comments by
// value: a copy of the list never shares a comment with the source.
class MarkerCommentList {
 public:
  using const_iterator = std::vector<MarkerComment>::const_iterator;

  std::size_t Count() const { return comments_.size(); }
  bool IsEmpty() const { return comments_.empty(); }
  // The comment at `index`; the index must be below Count().
  const MarkerComment& operator[](std::size_t index) const { return comments_[index]; }
  MarkerComment& operator[](std::size_t index) { return comments_[index]; }
  const_iterator begin() const { return comments_.begin(); }
  const_iterator end() const { return comments_.end(); }

  // Appends a copy of the comment.
  void Add(const MarkerComment& comment) { comments_.push_back(comment); }
  void Clear() { comments_.clear(); }
  // The first comment with that GUID, or nullptr.
  MarkerComment* FindByGuid(const std::string& guid);

  // Same comments (MarkerComment::Equals) in the same order.
  bool Equals(const MarkerCommentList& other) const { return comments_ == other.comments_; }
  friend bool operator==(const MarkerCommentList& a, const MarkerCommentList& b) {
    return a.Equals(b);
  }
  MarkerCommentList Clone() const { return *this; }
  void Copy(const MarkerCommentList& from) { comments_ = from.comments_; }

 private:
  std::vector<MarkerComment> comments_;
};

}  // namespace plinth::tools
