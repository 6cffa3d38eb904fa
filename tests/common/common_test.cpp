#include <gtest/gtest.h>

#include <numeric>

#include "../platform/platform_fixture.h"
#include "common/simple_object_pool.h"
#include "common/utility.h"
#include "platform/log.h"

namespace {

struct SeedGuard {
    explicit SeedGuard(uint64_t seed) { pf::SetClockSeedForTests(seed); }
    ~SeedGuard() { pf::SetClockSeedForTests(std::nullopt); }
};

TEST(ShuffleList, EqualSeedsGiveEqualPermutations) {
    SeedGuard seed(1234);
    std::vector<int> a(20), b(20);
    std::iota(a.begin(), a.end(), 0);
    std::iota(b.begin(), b.end(), 100);
    Utility::ShuffleList(a);
    Utility::ShuffleList(b);
    for (auto& x : b) x -= 100;
    EXPECT_EQ(a, b);
    std::vector<int> sorted = a;
    std::sort(sorted.begin(), sorted.end());
    std::vector<int> expected(20);
    std::iota(expected.begin(), expected.end(), 0);
    EXPECT_EQ(sorted, expected) << "a permutation: nothing lost or doubled";
    EXPECT_NE(a, expected);
}

TEST(ShuffleList, EveryOrderIsAboutEquallyLikely) {
    int swapped = 0;
    std::map<std::vector<int>, int> orders;
    for (uint64_t s = 0; s < 3000; ++s) {
        SeedGuard seed(s);
        std::vector<int> two{1, 2};
        Utility::ShuffleList(two);
        swapped += two[0] == 2;
        std::vector<int> three{1, 2, 3};
        Utility::ShuffleList(three);
        orders[three]++;
    }
    EXPECT_NEAR(swapped, 1500, 150);
    ASSERT_EQ(orders.size(), 6u);
    for (const auto& [order, count] : orders) EXPECT_NEAR(count, 500, 100);

    std::vector<std::string> none, one{"x"};
    Utility::ShuffleList(none);
    Utility::ShuffleList(one);
    EXPECT_EQ(one, std::vector<std::string>{"x"});
}

class PoolTest : public PlatformTest {
protected:
    PoolTest() {
        auto& holder = Root().AddChild("Pool");
        pool = &holder.AddComponent<SimpleObjectPool>();
        pool->SetTemplate([this](pf::Element& parent) -> pf::Element& {
            ++built;
            return parent.AddChild("Item" + std::to_string(built));
        });
    }
    SimpleObjectPool* pool = nullptr;
    int built = 0;
};

TEST_F(PoolTest, ReusesReturnedItemsOldestFirstAndShowsThem) {
    pf::Element* a = pool->GetObject();
    pf::Element* b = pool->GetObject();
    ASSERT_TRUE(a && b);
    EXPECT_EQ(built, 2);
    auto& list = Root().AddChild("List");
    a->SetParent(list);
    pool->ReturnObject(a);
    pool->ReturnObject(b);
    EXPECT_FALSE(a->IsShownSelf());
    EXPECT_EQ(a->Parent(), &pool->GetElement()) << "a returned item is parked under the pool";
    EXPECT_EQ(pool->GetObject(), a);
    EXPECT_EQ(pool->GetObject(), b);
    EXPECT_TRUE(b->IsShownSelf());
    EXPECT_EQ(built, 2) << "the pool grows only to the most items in use at once";
    pool->GetObject();
    EXPECT_EQ(built, 3);
}

TEST_F(PoolTest, ForeignItemsAreDestroyedWithAWarning) {
    std::vector<std::string> warnings;
    auto previous = pf::SetLogSink([&](pf::LogLevel level, std::string_view m) {
        if (level == pf::LogLevel::Warning) warnings.emplace_back(m);
    });
    auto& other = Root().AddChild("Other").AddComponent<SimpleObjectPool>();
    other.SetTemplate([](pf::Element& parent) -> pf::Element& { return parent.AddChild("Stranger"); });
    pf::Element* stranger = other.GetObject();
    pf::Element& loose = Root().AddChild("Loose");
    pool->ReturnObject(stranger);
    pool->ReturnObject(&loose);
    pf::SetLogSink(previous);
    EXPECT_TRUE(stranger->IsDestroyed());
    EXPECT_TRUE(loose.IsDestroyed());
    ASSERT_EQ(warnings.size(), 2u);
    EXPECT_EQ(warnings[0], "Stranger was returned to a pool it wasn't spawned from! Destroying.");
    EXPECT_EQ(pool->InactiveCount(), 0u);
}

// What can happen to pooled items on a screen, each played on a fresh pool and stepped past the end of the
// frame (when destroyed elements are freed), so that a stale pointer would show under AddressSanitizer.
TEST_F(PoolTest, ItemsOutlivedDestroyedOrReturnedWronglyNeverTouchFreedMemory) {
    std::vector<std::string> warnings;
    auto previous = pf::SetLogSink([&](pf::LogLevel level, std::string_view m) {
        if (level == pf::LogLevel::Warning) warnings.emplace_back(m);
    });
    struct Case {
        const char* name;
        // Plays the case on `p`; returns the number of parked items expected afterwards.
        std::function<size_t(PoolTest&, SimpleObjectPool&)> play;
        size_t warnings;
    };
    const Case cases[] = {
        {"the list that held returned items is destroyed",
         [](PoolTest& t, SimpleObjectPool& p) {
             auto& list = t.Root().AddChild("List");
             for (int i = 0; i < 3; ++i) p.GetObject()->SetParent(list);
             while (list.ChildCount() > 0) p.ReturnObject(list.Child(0));
             list.Destroy();
             t.Frames(2);
             EXPECT_EQ(p.InactiveCount(), 3u);
             for (int i = 0; i < 3; ++i) EXPECT_FALSE(p.GetObject()->IsDestroyed());
             return size_t{0};
         },
         0},
        {"the list is destroyed with items still out",
         [](PoolTest& t, SimpleObjectPool& p) {
             auto& list = t.Root().AddChild("List");
             pf::Element* kept = p.GetObject();
             p.GetObject()->SetParent(list);
             p.ReturnObject(kept);
             list.Destroy();
             t.Frames(2);
             EXPECT_EQ(p.GetObject(), kept);
             return size_t{0};
         },
         0},
        {"a parked item is destroyed by someone else",
         [](PoolTest& t, SimpleObjectPool& p) {
             pf::Element* a = p.GetObject();
             pf::Element* b = p.GetObject();
             p.ReturnObject(a);
             p.ReturnObject(b);
             a->Destroy();
             t.Frames(2);
             EXPECT_EQ(p.InactiveCount(), 1u);
             EXPECT_EQ(p.GetObject(), b);
             return size_t{0};
         },
         0},
        {"an item is returned twice",
         [](PoolTest& t, SimpleObjectPool& p) {
             pf::Element* a = p.GetObject();
             p.ReturnObject(a);
             p.ReturnObject(a);
             t.Frames(1);
             return size_t{1};
         },
         0},
        {"a foreign element and an item of a pool that is gone",
         [](PoolTest& t, SimpleObjectPool& p) {
             auto& otherHolder = t.Root().AddChild("Other");
             auto& other = otherHolder.AddComponent<SimpleObjectPool>();
             other.SetTemplate(
                 [](pf::Element& parent) -> pf::Element& { return parent.AddChild("Stranger"); });
             pf::Element* orphan = other.GetObject();
             orphan->SetParent(t.Root());
             otherHolder.Destroy();
             t.Frames(2);
             p.ReturnObject(orphan);
             p.ReturnObject(&t.Root().AddChild("Loose"));
             p.ReturnObject(nullptr);
             t.Frames(2);
             return size_t{0};
         },
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        warnings.clear();
        auto& holder = Root().AddChild("CasePool");
        auto& p = holder.AddComponent<SimpleObjectPool>();
        p.SetTemplate([](pf::Element& parent) -> pf::Element& { return parent.AddChild("Item"); });
        const size_t parked = c.play(*this, p);
        EXPECT_EQ(p.InactiveCount(), parked);
        EXPECT_EQ(warnings.size(), c.warnings);
        holder.Destroy();
        Frames(1);
    }
    pf::SetLogSink(previous);
}

}  // namespace
