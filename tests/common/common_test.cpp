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
    EXPECT_EQ(a->Parent(), &list) << "a returned item stays where it is";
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

}  // namespace
