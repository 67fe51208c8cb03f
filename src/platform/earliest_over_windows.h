#pragma once

#include <algorithm>
#include <limits>

namespace zorvan {

// The least of the values seen over the current window and the one before it:
// a figure that follows a slow drift while one late or early sighting moves it
// only for a window or two. The capture timeline and the simulator's playout
// clock keep frame 0's time so: the earliest a stream's frames came or went.
template <typename T>
class EarliestOverWindows {
  public:
    explicit EarliestOverWindows(T windowLength) : length_(windowLength) {}

    // `value` seen at `at`; the least over the two windows, with it.
    T note(T value, T at) {
        if (!started_ || at - windowStart_ >= length_) {
            previous_ = current_;
            current_ = kNone;
            windowStart_ = at;
            started_ = true;
        }
        current_ = std::min(current_, value);
        return least();
    }
    bool any() const { return least() != kNone; }
    T least() const { return std::min(current_, previous_); }
    void clear() { *this = EarliestOverWindows(length_); }

  private:
    static constexpr T kNone =
        std::numeric_limits<T>::has_infinity ? std::numeric_limits<T>::infinity() : std::numeric_limits<T>::max();
    T length_;
    bool started_ = false;
    T windowStart_ = 0;
    T current_ = kNone;
    T previous_ = kNone;
};

} // namespace zorvan
