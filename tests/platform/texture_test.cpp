#include "platform/texture.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/fs.h"
#include "platform/link_opener.h"

namespace {

class TextureTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = pf::fs::DataFolder();
        pf::fs::SetDataFolder(QUIZ_DATA_DIR);
    }
    void TearDown() override { pf::fs::SetDataFolder(saved_); }
    std::filesystem::path saved_;
};

TEST_F(TextureTest, LoadsShippedJpegAndPngPictures) {
    std::string error;
    auto jpg = pf::LoadJpegFile("pictures/chessboard.jpg", &error);
    ASSERT_TRUE(jpg) << error;
    EXPECT_GT(jpg->Width(), 0);
    EXPECT_EQ(jpg->Pixels().size(), static_cast<size_t>(jpg->Width() * jpg->Height() * 4));
    auto again = pf::LoadJpegFile("pictures/chessboard.jpg");
    EXPECT_NE(again.get(), jpg.get());  // a fresh texture on every call

    auto coin = pf::LoadResource("ui/coin", &error);
    ASSERT_TRUE(coin) << error;
    EXPECT_EQ(pf::LoadResource("ui/coin").get(), coin.get());  // cached while alive
    EXPECT_EQ(coin->Pixels().size(), static_cast<size_t>(coin->Width() * coin->Height() * 4));
}

TEST_F(TextureTest, BadInputGivesAMessageNotACrash) {
    struct Case {
        std::string bytes;
        const char* expect;
    };
    std::string error;
    for (const Case& c :
         {Case{"", "not a JPEG picture"}, Case{"not a jpeg at all", "not a decodable JPEG"},
          Case{std::string("\xFF\xD8\xFF\xE0\x00\x10JFIF\x00", 11), "not a decodable JPEG"}}) {
        error.clear();
        EXPECT_EQ(pf::DecodeJpeg(c.bytes, "x.jpg", &error), nullptr);
        EXPECT_NE(error.find(c.expect), std::string::npos) << error;
    }
    EXPECT_EQ(pf::DecodePng("\x89PNG garbage", "x.png", &error), nullptr);
    EXPECT_NE(error.find("x.png"), std::string::npos);

    EXPECT_EQ(pf::LoadJpegFile("pictures/no-such-picture.jpg", &error), nullptr);
    EXPECT_NE(error.find("no-such-picture.jpg"), std::string::npos) << error;
    EXPECT_EQ(pf::LoadResource("ui/no-such", &error), nullptr);
    EXPECT_NE(error.find("ui/no-such"), std::string::npos) << error;
    EXPECT_EQ(pf::LoadResource("../outside", &error), nullptr);
    EXPECT_NE(error.find("leaves the data folder"), std::string::npos) << error;
}

TEST(LinkOpener, RefusesUrlsThatWouldReadAsOptionsOrCarryControlCharacters) {
    EXPECT_TRUE(pf::IsOpenableUrl("market://details?id=com.example.quiz"));
    EXPECT_TRUE(pf::IsOpenableUrl("mailto:a@b.c?subject=Feedback:%20Quiz"));
    EXPECT_FALSE(pf::IsOpenableUrl("--help"));
    EXPECT_FALSE(pf::IsOpenableUrl("x\ny"));
    EXPECT_FALSE(pf::IsOpenableUrl(""));
}

}  // namespace
