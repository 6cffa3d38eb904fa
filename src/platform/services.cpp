#include "platform/services.h"

namespace pf {

float ApproximateTextMetrics::Width(std::string_view utf8, float fontSize, bool bold) const {
    float w = 0;
    for (unsigned char ch : utf8) {
        if ((ch & 0xC0) == 0x80) continue;  // continuation byte of a code point
        w += ch == ' ' ? 0.3f : 0.5f;
    }
    return w * fontSize * (bold ? 1.05f : 1.0f);
}

float ApproximateTextMetrics::LineHeight(float fontSize, bool) const { return 1.25f * fontSize; }

void MainThreadQueue::Post(std::function<void()> fn) {
    std::function<void()> wake;
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(std::move(fn));
        wake = wake_;
    }
    if (wake) wake();
}

void MainThreadQueue::SetWakeHandler(std::function<void()> wake) {
    std::lock_guard lock(mutex_);
    wake_ = std::move(wake);
}

size_t MainThreadQueue::Drain() {
    std::vector<std::function<void()>> work;
    {
        std::lock_guard lock(mutex_);
        work.swap(queue_);
    }
    for (auto& fn : work)
        if (fn) fn();
    return work.size();
}

size_t MainThreadQueue::Pending() const {
    std::lock_guard lock(mutex_);
    return queue_.size();
}

}  // namespace pf
