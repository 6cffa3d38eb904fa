#include "common/simple_object_pool.h"

#include "platform/element.h"
#include "platform/log.h"

pf::Element* SimpleObjectPool::GetObject() {
    pf::Element* item = nullptr;
    // Items destroyed by their screen while parked here are skipped.
    while (!inactiveInstances.empty() && !item) {
        pf::Element* first = inactiveInstances.front();
        inactiveInstances.erase(inactiveInstances.begin());
        if (!first->IsDestroyed()) item = first;
    }
    if (!item) {
        if (!template_) {
            pf::LogError(GetElement().Name() + " has no template to copy");
            return nullptr;
        }
        item = &template_(GetElement());
        item->AddComponent<PooledObject>().pool = this;
    }
    item->Show();
    return item;
}

void SimpleObjectPool::ReturnObject(pf::Element* toReturn) {
    if (!toReturn || toReturn->IsDestroyed()) return;
    PooledObject* marker = toReturn->GetComponent<PooledObject>();
    if (marker && marker->pool == this) {
        toReturn->Hide();
        for (pf::Element* e : inactiveInstances)
            if (e == toReturn) return;  // returned twice: keep one place in the queue
        inactiveInstances.push_back(toReturn);
        return;
    }
    pf::LogWarning(toReturn->Name() + " was returned to a pool it wasn't spawned from! Destroying.");
    toReturn->Destroy();
}
