#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <unordered_map>
#include <vector>

namespace pf {

// Id of a pending timer. 0 is never a valid id; ids are never reused, so a stale id cancels nothing.
using TimerId = uint64_t;

// Virtual-time timers of one runtime. Timers fire in order of due time, and timers due at the same time in
// the order they were scheduled. A timer scheduled while timers are being run fires no earlier than the next
// RunDue call, even with a zero delay, so a zero wait always yields to the next frame.
class Scheduler {
public:
    double Now() const { return now_; }
    void Advance(double seconds) { now_ += seconds; }
    void SetNow(double t) { now_ = t; }

    TimerId Schedule(double delaySeconds, std::function<void()> fn);
    bool Cancel(TimerId id);  // true if it was pending
    bool IsPending(TimerId id) const { return entries_.count(id) != 0; }
    size_t PendingCount() const { return entries_.size(); }

    // Runs every timer due at Now() (see the ordering above). Exceptions thrown by a timer propagate; the
    // timers not yet run stay pending.
    // Returns how many timers ran.
    size_t RunDue();
    // Due time of the earliest pending timer (cancelled ones are dropped on the way), or none.
    std::optional<double> NextDue();

private:
    struct HeapItem {
        double due;
        TimerId id;
    };
    double now_ = 0;
    TimerId nextId_ = 1;
    std::vector<HeapItem> heap_;
    std::unordered_map<TimerId, std::function<void()>> entries_;
};

}  // namespace pf
