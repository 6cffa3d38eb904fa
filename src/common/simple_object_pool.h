#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

#include "platform/component.h"
#include "platform/lifetime.h"

namespace pf {
class Element;
}

class SimpleObjectPool;

// Marks an item made by a pool, so that only its own pool takes it back.
class PooledObject : public pf::Component {
public:
    SimpleObjectPool* pool = nullptr;
};

// Recycles the repeated elements of a list (answer buttons, keys, summary rows). New items are copies of
// the template, made under the pool's element; callers move them where they belong.
class SimpleObjectPool : public pf::Component {
public:
    using Template = std::function<pf::Element&(pf::Element& parent)>;

    void SetTemplate(Template make) { template_ = std::move(make); }

    // The item returned longest ago, or a fresh copy of the template; shown either way, otherwise as it was.
    pf::Element* GetObject();
    // Hides the item and keeps it for reuse where it stands in the tree. An item of another origin is
    // destroyed with a warning.
    void ReturnObject(pf::Element* toReturn);

    size_t InactiveCount() const { return inactiveInstances.size(); }

private:
    struct Spare {
        pf::Element* element;
        std::weak_ptr<pf::LifeToken> life;  // an item destroyed by someone else is skipped, never reused
    };
    Template template_;
    std::vector<Spare> inactiveInstances;
};
