#pragma once

#include <functional>
#include <vector>

#include "platform/component.h"

namespace pf {
class Element;
}

class SimpleObjectPool;

// Marks an item made by a pool, so that it can go back to that pool only.
class PooledObject : public pf::Component {
public:
    SimpleObjectPool* pool = nullptr;
};

// Recycles the repeated elements of a list (answer buttons, keys, level buttons, summary rows). New items are
// copies of `template`, built under the pool's own element; callers move them under their own parent.
class SimpleObjectPool : public pf::Component {
public:
    using Template = std::function<pf::Element&(pf::Element& parent)>;

    void SetTemplate(Template make) { template_ = std::move(make); }

    // The item returned longest ago, or a new copy of the template; shown either way. Items keep whatever
    // parent, texts and colours they had. Returns nullptr only when no template was set.
    pf::Element* GetObject();
    // Hides an item of this pool and keeps it for reuse, where it stands in the tree. Anything else is
    // destroyed with a warning.
    void ReturnObject(pf::Element* toReturn);

    std::size_t InactiveCount() const { return inactiveInstances.size(); }

    void OnDestroy() override { inactiveInstances.clear(); }

private:
    Template template_;
    std::vector<pf::Element*> inactiveInstances;
};
