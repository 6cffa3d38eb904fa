#include "common/simple_object_pool.h"

#include "platform/element.h"
#include "platform/log.h"

pf::Element* SimpleObjectPool::GetObject() {
    pf::Element* item = nullptr;
    while (!inactiveInstances.empty() && !item) {
        Spare spare = inactiveInstances.front();
        inactiveInstances.erase(inactiveInstances.begin());
        if (pf::IsAlive(spare.life)) item = spare.element;
    }
    if (!item) {
        item = &template_(GetElement());
        item->AddComponent<PooledObject>().pool = this;
    }
    item->Show();
    return item;
}

void SimpleObjectPool::ReturnObject(pf::Element* toReturn) {
    if (!toReturn) return;
    auto* marker = toReturn->GetComponent<PooledObject>();
    if (marker && marker->pool == this) {
        toReturn->Hide();
        // Returning an item twice must not let two callers fetch the same one.
        for (const Spare& spare : inactiveInstances)
            if (spare.element == toReturn && pf::IsAlive(spare.life)) return;
        inactiveInstances.push_back({toReturn, toReturn->Weak()});
        return;
    }
    pf::LogWarning(toReturn->Name() + " was returned to a pool it wasn't spawned from! Destroying.");
    toReturn->Destroy();
}
