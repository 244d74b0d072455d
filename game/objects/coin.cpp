/*
 * Scatters an amount as single coins and runs each one until it is collected or fades. SpawnCoin
 * fills in a coin before announcing it, and each copy then runs its own Update: fade, bounce on
 * clients only, chase. The host picks whom a coin follows and when it is taken; InvokePickup sends
 * the event and RecieveWorldEvent hands it to Pickup, which scores on the host and shows the
 * notice on a client. _chasePlayer links these steps: -1 while nobody is followed, a client id
 * afterwards.
 */
#include "game/objects/coin.h"

#include "engine/geometry.h"
#include "engine/graphics/draw_helpers.h"
#include "engine/graphics/image.h"
#include "engine/sound/sound.h"
#include "game/game_state.h"
#include "game/host_role.h"
#include "game/player.h"
#include "net/network.h"
#include "net/network_client.h"
#include "net/world_event.h"
#include "platform/clock.h"
#include "platform/graphics/graphics_device.h"
#include "platform/random.h"
#include "platform/reflection.h"
#include "platform/stream.h"
#include "world/effects/bounce.h"
#include "world/objects/class_image.h"
#include "world/objects/score_notice.h"
#include "world/world_services.h"

#include <algorithm>
#include <cmath>

namespace {

const std::string COIN_IMAGE = "pak::Bin\\Graphics\\Objects\\Pickups\\Coin.ini";
const std::string COIN_BOUNCE_SOUND = "pak::Bin\\Audio\\SFX\\Objects\\Pickups\\coin_bounce.wav";

std::shared_ptr<TImage> CoinImage()
{
    // Prepared once and shared by the coins, so the handle is centred a single time and X, Y is
    // the middle of the coin. A failed load is kept as null and not tried again.
    static const std::shared_ptr<TImage> image = [] {
        auto loaded = ClassImage(COIN_IMAGE);
        if (loaded) MidHandleImage(*loaded);
        return loaded;
    }();
    return image;
}

std::shared_ptr<TSound> CoinBounceSound()
{
    static const std::shared_ptr<TSound> sound = OnServer() ? nullptr : LoadSound(COIN_BOUNCE_SOUND, 0);
    return sound;
}

}  // namespace

// The random part brings the fade forward by up to 1.5 seconds, so coins spawned together do not
// all vanish together. Save leaves it out, so each machine draws its own.
TCoin::TCoin() : FadeOutTimer(MilliSecs()), _fadeOutRandom(Rand(0, 1500))
{
    SetSnapshotStateType(TypeIdOf<TCoinSnapshot>());
    Image = CoinImage();
}

void TCoin::Save(TStream& stream) const
{
    stream.WriteByte(static_cast<uint8_t>(Bouncing));
    stream.WriteByte(static_cast<uint8_t>(Value));
    stream.WriteByte(static_cast<uint8_t>(static_cast<int32_t>(Height)));
    stream.WriteFloat(BounceAcceleration);
    stream.WriteFloat(BounceAccelerationStart);
    stream.WriteByte(static_cast<uint8_t>(static_cast<int32_t>(MaxHeight)));
    stream.WriteInt(static_cast<int32_t>(X));
    stream.WriteInt(static_cast<int32_t>(Y));
    stream.WriteByte(static_cast<uint8_t>(LayerIndex));
}

void TCoin::Load(TStream& stream)
{
    Bouncing = stream.ReadByte();
    Value = stream.ReadByte();
    Height = stream.ReadByte();
    BounceAcceleration = stream.ReadFloat();
    BounceAccelerationStart = stream.ReadFloat();
    MaxHeight = stream.ReadByte();
    X = static_cast<float>(stream.ReadInt());
    Y = static_cast<float>(stream.ReadInt());
    LayerIndex = stream.ReadByte();
    UpdateAnimation();
}

void TCoin::UpdateAnimation()
{
    if (!Image) return;
    const char* name = Value == GOLD ? "gold" : Value == SILVER ? "silver" : Value == BRONZE ? "bronze" : nullptr;
    if (name) PlayAnimation(Image->FindAnimation(name), 0);
}

// A _chasePlayer of -1 goes out as 0xFF, which RecieveWorldEvent reads as no taker, so 255 cannot
// serve as a client id here.
void TCoin::InvokePickup()
{
    auto event = TWorldEvent::Create(WORLD_EVENT_ID_PICKUP, std::static_pointer_cast<TEntity>(shared_from_this()));
    // Who took it: a client may not have had a snapshot with the chase yet, and only the
    // taker's own machine credits the coins to its profile.
    event->Stream->WriteByte(static_cast<uint8_t>(_chasePlayer));
    event->ProcessAndSend();
}

void TCoin::Pickup()
{
    if (_pickedUp == 1) return;
    _pickedUp = 1;
    if (IsHost()) {
        // Clients dispose of their own copies in this method when the event reaches them, so the
        // host need not announce its disposal.
        _broadcastDispose = 0;
        if (TGameState* state = CurrentGameState()) state->AddScore(Value);
    } else {
        const auto& local = CurrentNetwork().LocalClient;
        const int removeCoins = local && local->_id == _chasePlayer ? 1 : 0;
        CreateScoreNotice(removeCoins, Value, static_cast<int>(X), static_cast<int>(Y), LayerIndex + 1, nullptr, "", 0,
                          1);
    }
    Dispose();
}

void TCoin::RecieveWorldEvent(const std::shared_ptr<TWorldEvent>& event)
{
    if (event->ID == WORLD_EVENT_ID_PICKUP) {
        // A host that names no taker leaves the chase as the snapshots gave it.
        if (!IsHost() && !event->Stream->Eof()) {
            // The taker has to be stored before Pickup runs, because Pickup compares it with the
            // local id.
            const int32_t taker = event->Stream->ReadByte();
            if (taker != 0xFF) _chasePlayer = taker;
        }
        Pickup();
    }
    TNetworkEntity::RecieveWorldEvent(event);
}

void TCoin::Render()
{
    if (!Image) return;
    const int64_t now = MilliSecs();
    // The quotient changes every 10 ms and odd ones are skipped: 20 ms into the fade it is 198 and
    // the coin is drawn, at 30 ms it is 197 and it is not.
    if (FadingOut == 1 && ((FADE_OUT_DURATION - (now - FadeOutTimer)) / 10) % 2 != 0) return;
    TGraphicsDevice& device = CurrentGraphics();
    ApplyDrawState();
    if (Height > 0) {
        device.SetAlpha(Alpha / 2.0f);
        device.SetColor(0, 0, 0);
        Image->Draw(X, Y, Frame);
        device.SetAlpha(Alpha);
        device.SetColor(Red, Green, Blue);
    }
    Image->Draw(X, Y - Height, Frame);
    ResetDrawState();
}

void TCoin::Update()
{
    if (!UpdateFade()) return;
    if (!IsHost() && Bouncing == 1) UpdateBounce();
    UpdateChase();
    if (Disposed) return;
    TNetworkEntity::Update();
}

bool TCoin::UpdateFade()
{
    const int64_t now = MilliSecs();
    if (FadingOut == 0) {
        if (now - FadeOutTimer > FADE_OUT_DELAY - _fadeOutRandom) {
            FadeOutTimer = now;
            FadingOut = 1;
        }
        return true;
    }
    // Falls from 1 to 0 over two seconds, with 0.75 after 500 ms; the coin goes once the value
    // turns negative.
    Alpha = 1.0f - static_cast<float>(now - FadeOutTimer) / static_cast<float>(FADE_OUT_DURATION);
    if (Alpha >= 0) return true;
    // Every machine lets its own copy go.
    _broadcastDispose = 0;
    Dispose();
    return false;
}

void TCoin::UpdateBounce()
{
    TBounce bounce{Height, BounceAcceleration, BounceAccelerationStart, BounceDirection, BounceCount,
                   BOUNCE_ACCELERATION_INC, BOUNCE_ACCELERATION_MIN};
    if (!StepBounce(bounce, WorldServices().Delta)) return;
    // Both limits are 0.6, so a step that gets here either sounds or ends the bounce: 0.8 clinks
    // and goes on, 0.5 stops silently.
    if (BounceAcceleration >= BOUNCE_ACCELERATION_SOUND_MIN) PlaySound(CoinBounceSound(), 128, 400);
    if (BounceAcceleration < BOUNCE_ACCELERATION_END_MIN) Bouncing = 0;
}

void TCoin::UpdateChase()
{
    const bool host = IsHost();
    const float delta = WorldServices().Delta;
    PlayerList.ForEach([&](const std::shared_ptr<TPlayer>& player) {
        if (Disposed) return false;
        // On the host a free coin tries the players in turn until one is close enough, and from
        // then on only that player counts. A client waits for the host's choice.
        const bool considered = host ? (_chasePlayer == -1 || _chasePlayer == player->_clientID)
                                     : player->_clientID == _chasePlayer;
        if (!considered) return true;
        const float tx = static_cast<float>(static_cast<int>(player->X + player->BoundingBoxX + player->BoundingBoxWidth / 2.0f));
        const float ty =
            static_cast<float>(static_cast<int>(player->Y + player->BoundingBoxY + player->BoundingBoxHeight / 2.0f));
        const float d = DistanceBetweenPoints(X, Y, tx, ty);
        if (!(d < CHASE_RANGE_MAX || _chasePlayer != -1)) return true;
        float ux = 0, uy = 0;
        VectorToPoint(X, Y, tx, ty, ux, uy);
        _chasePlayer = player->_clientID;
        // The pull is full at 16 pixels or less and none at 48, so 32 gives 0.5. A followed player
        // beyond 48 still pulls with at least 0.7, and as _maxFactor never falls, the coin does
        // not slow down again.
        float factor = 1.0f - std::clamp((d - CHASE_RANGE_MIN) / (CHASE_RANGE_MAX - CHASE_RANGE_MIN), 0.0f, 1.0f);
        if (d > CHASE_RANGE_MAX) factor = std::max(factor, 0.7f);
        _maxFactor = std::max(_maxFactor, factor);
        X += ux * CHASE_SPEED * _maxFactor * delta;
        Y += uy * CHASE_SPEED * _maxFactor * delta;
        Height = std::min(MaxHeight, Height + HEIGHT_SPEED * _maxFactor);
        if (host && d < PICKUP_RANGE) {
            InvokePickup();
            Dispose();
        }
        return true;
    });
}

// With a start height of -1, an area height of 60 and a jitter of 5, Height is drawn from 0 to 55
// and MaxHeight is 20. CreateOnClients comes last because clients run the coin from the values it
// has at that point.
std::shared_ptr<TCoin> SpawnCoin(float x, float y, float width, float height, int layer, int value, float startHeight)
{
    auto coin = NewEntity<TCoin>();
    coin->X = x + static_cast<float>(Rand(0, static_cast<int32_t>(width)));
    const float jitter = static_cast<float>(Rnd(-5.0, 5.0));
    coin->Y = y + height + jitter;
    if (startHeight == -1.0f) {
        coin->Height = static_cast<float>(Rand(0, static_cast<int32_t>(height - jitter)));
        coin->MaxHeight = height / 3.0f;
    } else {
        coin->Height = startHeight;
        coin->MaxHeight = startHeight / 3.0f;
    }
    coin->LayerIndex = layer;
    coin->Bouncing = 1;
    coin->BounceAcceleration = 0;
    coin->BounceAccelerationStart =
        TCoin::BOUNCE_ACCELERATION_START + static_cast<float>(Rnd(0, TCoin::BOUNCE_ACCELERATION_START_RND));
    coin->Value = value;
    coin->UpdateAnimation();
    coin->CreateOnClients(-1);
    return coin;
}

// A coin size is used while strictly more than its value is left: 300 becomes five gold and two
// silver with 10 over, and 75 is cut to 70 and becomes one gold and one bronze with 10 over.
void CreateCoinSplash(float x, float y, float width, float height, int layer, int amount, float startHeight, int)
{
    int rest = static_cast<int>(amount / 10.0) * 10;
    for (const int value : {TCoin::GOLD, TCoin::SILVER, TCoin::BRONZE})
        while (rest > value) {
            SpawnCoin(x, y, width, height, layer, value, startHeight);
            rest -= value;
        }
}
