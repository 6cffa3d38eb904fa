#include "platform/scheduler.h"

#include <algorithm>

namespace pf {

namespace {
// Min-heap on (due, id): ids grow with scheduling order, so ties keep that order.
struct Later {
    template <class T>
    bool operator()(const T& x, const T& y) const {
        return x.due != y.due ? x.due > y.due : x.id > y.id;
    }
};
}  // namespace

TimerId Scheduler::Schedule(double delaySeconds, std::function<void()> fn) {
    if (delaySeconds < 0) delaySeconds = 0;
    TimerId id = nextId_++;
    entries_.emplace(id, std::move(fn));
    heap_.push_back({now_ + delaySeconds, id});
    std::push_heap(heap_.begin(), heap_.end(), Later{});
    return id;
}

bool Scheduler::Cancel(TimerId id) { return entries_.erase(id) != 0; }

size_t Scheduler::RunDue() {
    size_t ran = 0;
    // Timers scheduled from here on wait for the next call.
    const TimerId limit = nextId_;
    std::vector<HeapItem> deferred;
    // Small epsilon: due times are sums of float-ish steps; a wait of exactly k frames must not slip a frame.
    const double now = now_ + 1e-9;
    while (!heap_.empty() && heap_.front().due <= now) {
        std::pop_heap(heap_.begin(), heap_.end(), Later{});
        HeapItem item = heap_.back();
        heap_.pop_back();
        if (item.id >= limit) {
            deferred.push_back(item);
            continue;
        }
        auto it = entries_.find(item.id);
        if (it == entries_.end()) continue;  // cancelled
        auto fn = std::move(it->second);
        entries_.erase(it);
        ++ran;
        try {
            fn();
        } catch (...) {
            for (auto& d : deferred) {
                heap_.push_back(d);
                std::push_heap(heap_.begin(), heap_.end(), Later{});
            }
            throw;
        }
    }
    for (auto& d : deferred) {
        heap_.push_back(d);
        std::push_heap(heap_.begin(), heap_.end(), Later{});
    }
    // Drop cancelled items that piled up at the top so the heap does not grow without bound.
    if (heap_.size() > 64 && heap_.size() > 4 * entries_.size()) {
        std::vector<HeapItem> kept;
        kept.reserve(entries_.size());
        for (auto& h : heap_)
            if (entries_.count(h.id)) kept.push_back(h);
        heap_ = std::move(kept);
        std::make_heap(heap_.begin(), heap_.end(), Later{});
    }
    return ran;
}

std::optional<double> Scheduler::NextDue() {
    while (!heap_.empty() && !entries_.count(heap_.front().id)) {
        std::pop_heap(heap_.begin(), heap_.end(), Later{});
        heap_.pop_back();
    }
    if (heap_.empty()) return std::nullopt;
    return heap_.front().due;
}

}  // namespace pf
