#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/lifetime.h"
#include "platform/scheduler.h"
#include "platform/sequence.h"

namespace pf {

class Component;

// A stoppable group of the timed work of one component: sequences and delayed calls started through the
// scope run on the component (and die with it), and Stop() cancels all of them at once. A panel keeps one for
// the time it is shown; a stopped scope can be used again.
class Scope {
public:
    explicit Scope(Component& owner);
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

    SequenceId StartSequence(Sequence sequence);
    TimerId Invoke(double seconds, std::function<void()> fn);
    // Cancels everything started in this scope. Safe from inside one of its own sequences or calls.
    void Stop();
    // True while a sequence or delayed call of this scope is still pending.
    bool IsRunning() const;

private:
    void Prune();

    Component* owner_;
    std::weak_ptr<LifeToken> ownerLife_;
    std::vector<SequenceId> sequences_;
    std::vector<TimerId> timers_;
};

}  // namespace pf
