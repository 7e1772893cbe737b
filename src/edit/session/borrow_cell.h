// BorrowCell: a value owned by a session that one caller at a time may
// use. A second borrow while one is held is refused (an empty guard)
// rather than allowed to alias, so re-entrant use shows up as an error.
#pragma once

#include <utility>

namespace vmq::edit {

template <typename T>
class BorrowCell {
 public:
  class Guard {
   public:
    Guard() = default;
    Guard(const Guard&) = delete;
    Guard& operator=(const Guard&) = delete;
    Guard(Guard&& other) noexcept : cell_(std::exchange(other.cell_, nullptr)) {}
    Guard& operator=(Guard&& other) noexcept {
      if (this != &other) {
        release();
        cell_ = std::exchange(other.cell_, nullptr);
      }
      return *this;
    }
    ~Guard() { release(); }

    explicit operator bool() const { return cell_ != nullptr; }
    T& operator*() const { return cell_->value_; }
    T* operator->() const { return &cell_->value_; }

   private:
    friend class BorrowCell;
    explicit Guard(BorrowCell* cell) : cell_(cell) {}
    void release() {
      if (cell_ != nullptr) cell_->borrowed_ = false;
      cell_ = nullptr;
    }
    BorrowCell* cell_ = nullptr;
  };

  BorrowCell() = default;
  explicit BorrowCell(T value) : value_(std::move(value)) {}
  BorrowCell(const BorrowCell&) = delete;
  BorrowCell& operator=(const BorrowCell&) = delete;

  // An empty guard while another borrow is held.
  Guard borrow() {
    if (borrowed_) return Guard();
    borrowed_ = true;
    return Guard(this);
  }
  bool borrowed() const { return borrowed_; }

 private:
  T value_{};
  bool borrowed_ = false;
};

}  // namespace vmq::edit
