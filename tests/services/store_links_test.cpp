#include "services/store_links.h"

#include <gtest/gtest.h>

#include "platform/link_opener.h"

namespace {

TEST(StoreLinks, MailSubjectIsUrlEncoded) {
    EXPECT_EQ(store_links::UrlEncode("Quiz Trail & Co./ä"), "Quiz%20Trail%20%26%20Co.%2F%C3%A4");
    EXPECT_EQ(store_links::UrlEncode("a-b_c.d~e"), "a-b_c.d~e");
}

// A link the opener refuses to hand on reads as failed at once, so the player can be told.
TEST(StoreLinks, ARefusedLinkReportsFailure) {
    pf::XdgLinkOpener opener;
    auto result = opener.Open("-n market://details?id=x");
    ASSERT_NE(result, nullptr);
    EXPECT_TRUE(result->IsFailed());
}

}  // namespace
