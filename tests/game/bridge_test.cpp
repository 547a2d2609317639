// The native bridge's host calls: the share of a captured image, with its log lines written
// before the lookup so that they appear even when the host lacks the method.
#include "tests/support/GameTestSupport.h"

#include "game/app/Globals.h"
#include "game/bridge/BridgeClass.h"

using namespace gametest;

TEST_F(GameTest, ShareHandsTheImageNameToTheHost) {
    for (bool hostHasShare : {true, false}) {
        engine::HarnessOptions o;
        if (!hostHasShare) o.withoutHostMethods = {"ShareImageAndroidJNI"};
        startGame(o);
        h->advanceTo(0.5);
        const size_t before = h->trace().size();
        BridgeClass::ShareMyImage();
        std::vector<std::string> seen;
        for (size_t i = before; i < h->trace().size(); ++i) {
            const Json& e = h->trace()[i];
            if (e["ev"] == "log") seen.push_back("log " + e["text"].get<std::string>());
            if (e["ev"] == "host") {
                EXPECT_EQ(e["class"], AppActivityClassName);
                EXPECT_EQ(e["signature"], "(Ljava/lang/String;)V");
                EXPECT_EQ(e["arg"], "ScreenShot.png");
                EXPECT_EQ(e["found"], hostHasShare);
                seen.push_back("host " + e["method"].get<std::string>());
            }
        }
        EXPECT_EQ(seen, (std::vector<std::string>{"log Share Image Android JNI", "log Share Image Android",
                                                  "host ShareImageAndroidJNI"}));
        h.reset();
    }
}
