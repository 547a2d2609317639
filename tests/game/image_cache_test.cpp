// The images of a scene stay decoded after it has gone, within the image cache's budget: the
// player who comes back to an activity, or goes round the whole game again, waits for no PNG to
// be decoded a second time.
#include <gtest/gtest.h>

#include "tests/support/GameTestSupport.h"
#include "engine/graphics/Texture.h"

namespace {

using gametest::GameTest;

class ImageCacheTest : public GameTest {
protected:
    static std::uint64_t decodes() { return engine::TextureCache::instance().decodeCount(); }
    // From an activity, the back key (once it is taken) through the loading screen to level
    // selection, then into the activity of `level` again; a second on it.
    void leaveAndComeBack(int level, const std::string& sceneName) {
        h->advance(2.1);
        h->back();
        for (int i = 0; i < 60 * 10 && screenRunning() != "Level_Screen"; ++i) h->stepFrames(1);
        enterActivity(level, sceneName);
        h->advance(1.0);
    }
};

TEST_F(ImageCacheTest, AnActivitySeenAgainDecodesNoImageAgain) {
    startGame();
    for (auto [level, name] : {std::pair{1, "SpaView"}, {2, "MackUpView"}, {3, "DressUpView"}}) {
        SCOPED_TRACE(name);
        enterActivity(level, name);
        h->advance(1.0);
        const std::uint64_t firstVisit = decodes();
        leaveAndComeBack(level, name);
        EXPECT_EQ(decodes(), firstVisit) << "the loading screen, level selection and the activity again";
        h->advance(2.1);
        h->back();
        for (int i = 0; i < 60 * 10 && screenRunning() != "Level_Screen"; ++i) h->stepFrames(1);
    }
    // The whole game's images fit the budget together.
    EXPECT_LE(engine::TextureCache::instance().decodedBytes(), engine::TextureCache::instance().budgetBytes());
}

}  // namespace
