// Game flags and the engine's one current state.
#include "engine/core/shader.h"
#include "engine_test_support.h"
#include "log_capture.h"

namespace {

class EngineFlags : public TEngineTest {
protected:
    void SetUp() override
    {
        TEngineTest::SetUp();
        GameEngine = std::make_shared<TGameEngine>();
        // Records the packet number and the payload as one string, such as "19:" followed by the
        // bytes, so a single comparison checks both.
        EngineServices().Network.BroadcastPacket = [this](int id, const std::string& payload) {
            sent.push_back(std::to_string(id) + ":" + payload);
        };
    }
    std::vector<std::string> sent;
};

TEST_F(EngineFlags, NamesIgnoreCaseValuesDoNot)
{
    GameEngine->SetFlag("door", "open");
    EXPECT_EQ(GameEngine->GetFlag("DOOR"), "open");
    EXPECT_EQ(GameEngine->FlagExists("Door"), 1);
    EXPECT_EQ(GameEngine->FlagExists("window"), 0);
    EXPECT_EQ(GameEngine->GetFlag("window"), "");

    // Setting a flag under another spelling must find the existing entry: the list stays at one,
    // the first name "door" is kept, and the value is replaced even though it differs from the old
    // one only in case.
    GameEngine->SetFlag("Door", "Open");
    ASSERT_EQ(GameEngine->Flags.size(), 1u);
    EXPECT_EQ(GameEngine->Flags[0]->Name, "door");
    EXPECT_EQ(GameEngine->GetFlag("door"), "Open");
}

TEST_F(EngineFlags, HostSendsOnlyChangesAndLogsThem)
{
    ServerFlag = 1;
    TLogCapture log;
    GameEngine->SetFlag("door", "open");
    GameEngine->SetFlag("DOOR", "open");  // unchanged
    GameEngine->SetFlag("empty", "");     // new, but "" is what it was
    // Of three calls only the first is broadcast. The second finds the same value under a
    // different case, and the third sets "" on a flag that already reads as "".
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], std::string("19:") + SetFlagPayload("door", "open"));
    EXPECT_TRUE(log.Contains("Syncing flag \"door\" To \"open\"."));
}

TEST_F(EngineFlags, ClientChangesOnlyItsOwnList)
{
    GameEngine->SetFlag("door", "open");
    EXPECT_TRUE(sent.empty());
}

TEST_F(EngineFlags, PayloadIsLengthPrefixedBytes)
{
    const std::string payload = SetFlagPayload("ab", "\xC3\xA9");  // é: one character, one byte
    // The bytes are a four-byte length with the low byte first, then the text, twice: 4 + 2 + 4 +
    // 1 = 11. The size is passed explicitly because the literal contains zero bytes, and the
    // literal is split so that "ab" is not read as more hex digits.
    EXPECT_EQ(payload, std::string("\x02\x00\x00\x00" "ab" "\x01\x00\x00\x00" "\xE9", 11));
}

// Counts its deactivations and otherwise acts as a plain state, so the tests can see how often the
// engine's swap reaches it.
class CountingState : public TState {
public:
    int deactivations = 0;
    int Deactivate() override
    {
        ++deactivations;
        // The base call keeps the normal clearing of shaders and entities in place.
        return TState::Deactivate();
    }
};

TEST_F(EngineFlags, ActivatingReplacesTheCurrentState)
{
    auto first = std::make_shared<CountingState>();
    first->Activate();
    auto second = std::make_shared<CountingState>();
    second->Activate();
    EXPECT_EQ(GameEngine->_state, second);
    EXPECT_EQ(first->deactivations, 1);
}

TEST_F(EngineFlags, ActivatingTheCurrentStateAgainKeepsItAlive)
{
    // A weak pointer observes the state without keeping it alive, so an early release by the
    // engine would show up as an expired pointer.
    std::weak_ptr<CountingState> watch;
    {
        auto state = std::make_shared<CountingState>();
        watch = state;
        state->Activate();
    }
    // Only the engine holds it now; the swap must not free it half-way.
    watch.lock()->Activate();
    ASSERT_FALSE(watch.expired());
    EXPECT_EQ(GameEngine->_state, watch.lock());
    // Activating the current state again still deactivates it once, just as if another state had
    // taken over.
    EXPECT_EQ(watch.lock()->deactivations, 1);
}

TEST_F(EngineFlags, DeactivateEmptiesShaderCacheAndEntities)
{
    ShaderCache()["pak::x.glsl"] = std::make_shared<TShader>();
    ShaderEntityList().push_back(std::make_shared<TPostProcessEntity>());
    // The temporary state was never activated. Deactivate works on the global cache and entity
    // list, so it must empty them regardless of which state calls it.
    TState().Deactivate();
    EXPECT_TRUE(ShaderCache().empty());
    EXPECT_TRUE(ShaderEntityList().empty());
}

}  // namespace
