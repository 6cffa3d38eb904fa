#pragma once

#include <memory>

namespace pf {

// Liveness marker of an element or component: holders keep a weak_ptr and check it before calling in.
struct LifeToken {
    bool alive = true;
};

inline bool IsAlive(const std::weak_ptr<LifeToken>& token) {
    auto t = token.lock();
    return t && t->alive;
}

}  // namespace pf
