/*
 * Hands out list elements and takes them back, so that a caller can reuse one instead of building
 * it again. GetObject takes from the front of inactiveInstances and ReturnObject appends, so reuse
 * is first in, first out. The PooledObject marker put on a new copy is what ties it to this pool.
 */
#include "common/simple_object_pool.h"

#include <algorithm>

#include "platform/element.h"
#include "platform/log.h"

bool PooledObject::BelongsTo(const SimpleObjectPool& candidate) const {
    return pool == &candidate && pf::IsAlive(poolLife);
}

pf::Element* SimpleObjectPool::GetObject() {
    pf::Element* item = nullptr;
    while (!inactiveInstances.empty() && !item) {
        Parked first = inactiveInstances.front();
        inactiveInstances.erase(inactiveInstances.begin());
        // An entry whose element died while parked is dropped here, and the loop goes on to the
        // next until one is alive or the list runs out.
        if (pf::IsAlive(first.life) && !first.item->IsDestroyed()) item = first.item;
    }
    if (!item) {
        if (!template_) {
            pf::LogError(GetElement().Name() + " has no template to copy");
            return nullptr;
        }
        item = &template_(GetElement());
        auto& marker = item->AddComponent<PooledObject>();
        marker.pool = this;
        marker.poolLife = Weak();
    }
    item->Show();
    return item;
}

void SimpleObjectPool::ReturnObject(pf::Element* toReturn) {
    if (!toReturn || toReturn->IsDestroyed() || IsDestroyed()) return;
    PooledObject* marker = toReturn->GetComponent<PooledObject>();
    if (marker && marker->BelongsTo(*this)) {
        toReturn->Hide();
        if (toReturn->Parent() != &GetElement()) toReturn->SetParent(GetElement());
        // Two entries for one element would let GetObject give it to two callers at once.
        const bool parked =
            std::any_of(inactiveInstances.begin(), inactiveInstances.end(),
                        [&](const Parked& p) { return p.item == toReturn && pf::IsAlive(p.life); });
        if (!parked) inactiveInstances.push_back({toReturn, toReturn->Weak()});
        return;
    }
    pf::LogWarning(toReturn->Name() + " was returned to a pool it wasn't spawned from! Destroying.");
    toReturn->Destroy();
}

std::size_t SimpleObjectPool::InactiveCount() const {
    return static_cast<std::size_t>(std::count_if(inactiveInstances.begin(), inactiveInstances.end(),
                                                  [](const Parked& p) { return pf::IsAlive(p.life); }));
}
