#include "platform/scope.h"

#include <algorithm>

#include "platform/component.h"
#include "platform/runtime.h"

namespace pf {

Scope::Scope(Component& owner) : owner_(&owner), ownerLife_(owner.Weak()) {}

Scope::~Scope() { Stop(); }

void Scope::Prune() {
    if (!IsAlive(ownerLife_)) {
        sequences_.clear();
        timers_.clear();
        return;
    }
    auto& scheduler = owner_->GetRuntime().GetScheduler();
    std::erase_if(sequences_, [&](SequenceId id) { return !owner_->IsSequenceRunning(id); });
    std::erase_if(timers_, [&](TimerId id) { return !scheduler.IsPending(id); });
}

SequenceId Scope::StartSequence(Sequence sequence) {
    if (!IsAlive(ownerLife_)) return 0;
    Prune();
    SequenceId id = owner_->StartSequence(std::move(sequence));
    if (id != 0 && owner_->IsSequenceRunning(id)) sequences_.push_back(id);
    return id;
}

TimerId Scope::Invoke(double seconds, std::function<void()> fn) {
    if (!IsAlive(ownerLife_)) return 0;
    Prune();
    TimerId id = owner_->Invoke(seconds, std::move(fn));
    if (id != 0) timers_.push_back(id);
    return id;
}

void Scope::Stop() {
    auto sequences = std::move(sequences_);
    auto timers = std::move(timers_);
    sequences_.clear();
    timers_.clear();
    // A dead owner has cancelled its work already.
    if (!IsAlive(ownerLife_)) return;
    for (TimerId t : timers) owner_->CancelInvoke(t);
    for (SequenceId s : sequences) owner_->StopSequence(s);
}

bool Scope::IsRunning() const {
    if (!IsAlive(ownerLife_)) return false;
    auto& scheduler = owner_->GetRuntime().GetScheduler();
    for (SequenceId s : sequences_)
        if (owner_->IsSequenceRunning(s)) return true;
    for (TimerId t : timers_)
        if (scheduler.IsPending(t)) return true;
    return false;
}

}  // namespace pf
