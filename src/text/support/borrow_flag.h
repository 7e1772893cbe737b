// BorrowFlag: the single-thread guard of a cache that const operations fill.
// A store is used by one thread at a time, so a conflict (an exclusive borrow
// while the cache is in use) is a broken invariant, reported by throwing.
#pragma once

#include <stdexcept>

namespace vmq::text {

class BorrowFlag {
 public:
  class Shared {
   public:
    explicit Shared(BorrowFlag& flag) : flag_(flag) {
      if (flag_.state_ < 0) throw std::logic_error("cache already mutably borrowed");
      ++flag_.state_;
    }
    ~Shared() { --flag_.state_; }
    Shared(const Shared&) = delete;
    Shared& operator=(const Shared&) = delete;

   private:
    BorrowFlag& flag_;
  };

  class Exclusive {
   public:
    explicit Exclusive(BorrowFlag& flag) : flag_(flag) {
      if (flag_.state_ != 0) throw std::logic_error("cache already borrowed");
      flag_.state_ = -1;
    }
    ~Exclusive() { flag_.state_ = 0; }
    Exclusive(const Exclusive&) = delete;
    Exclusive& operator=(const Exclusive&) = delete;

   private:
    BorrowFlag& flag_;
  };

 private:
  int state_ = 0;  // > 0: shared borrows; -1: borrowed exclusively
};

}  // namespace vmq::text
