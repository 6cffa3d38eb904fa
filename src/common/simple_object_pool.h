#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/component.h"
#include "platform/lifetime.h"

namespace pf {
class Element;
}

class SimpleObjectPool;

// Marks an item made by a pool, so that it can go back to that pool only (and never to a pool that is gone).
class PooledObject : public pf::Component {
public:
    SimpleObjectPool* pool = nullptr;
    std::weak_ptr<pf::LifeToken> poolLife;

    bool BelongsTo(const SimpleObjectPool& candidate) const;
};

// Recycles the repeated elements of a list (answer buttons, keys, level buttons, summary rows). New items are
// copies of `template`, built under the pool's own element; callers move them under their own parent.
class SimpleObjectPool : public pf::Component {
public:
    using Template = std::function<pf::Element&(pf::Element& parent)>;

    void SetTemplate(Template make) { template_ = std::move(make); }

    // The item returned longest ago, or a new copy of the template; shown either way. Items keep their texts
    // and colours; a reused one still stands under the pool's element until the caller moves it.
    // Returns nullptr only when no template was set.
    pf::Element* GetObject();
    // Hides an item of this pool and parks it under the pool's own element for reuse (so a list destroyed
    // later does not take it along). A second return of the same item changes nothing; an item of another
    // pool, or of none, is destroyed with a warning.
    void ReturnObject(pf::Element* toReturn);

    // Parked items still alive.
    std::size_t InactiveCount() const;

    void OnDestroy() override { inactiveInstances.clear(); }

private:
    struct Parked {
        pf::Element* item = nullptr;
        // Checked before the pointer is touched: a parked item may be destroyed by its screen.
        std::weak_ptr<pf::LifeToken> life;
    };
    Template template_;
    std::vector<Parked> inactiveInstances;
};
