#pragma once
// The state in which the game is played, on the host and on every client: it owns the map and
// its script, the game mode and the current objective, the inventory of carried items, the
// shared score and the rules that scripts set. One tick runs the world, the scripts' "OnTick",
// the game mode's housekeeping and the rules that span the session: the restart when the whole
// team is dead, the fade at the end of a map, checkpoint respawns, the free camera of a dead
// player and the escape key.
#include "engine/core/engine_state.h"
#include "game/interact_prompt.h"
#include "script/runtime_value.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class TCompiledScript;
class TEntity;
class TGameMode;
class TItem;
class TImage;
class TLowHealthShaderEntity;
class TMap;
class TNetworkClient;
class TNormalMapShaderEntity;
class TObjective;
class TProjectile;
class TScriptProcess;
class TScriptThread;
class TShownAchievement;
class TStream;
class TWeapon;
class TWorldSnapshot;
struct TBanner;
struct THudRect;

class TGameState : public TState {
public:
    static constexpr int32_t FINISH_MAP_FADE_INTERVAL = 1000;
    static constexpr int32_t CHECKPOINT_RESPAWN_DELAY = 2500;
    // How deep TriggerEvent and InvokeScriptEvent may nest (map objects that trigger each other).
    static constexpr int32_t MAX_EVENT_DEPTH = 64;
    static constexpr float CURVE_MULTIPLIER_PER_PLAYER = 0.5f;
    static constexpr int32_t MAXIMUM_ZOMBIES_AT_ONCE = 3;
    static constexpr int32_t MAXIMUM_FODDER_ZOMBIES_AT_ONCE = 5;
    static constexpr int32_t TOTAL_MAXIMUM_ZOMBIES_AT_ONCE = 30;
    static constexpr int32_t TOTAL_MAXIMUM_FODDER_ZOMBIES_AT_ONCE = 35;
    static constexpr float SPEED_CURVE_MULTIPLIER = 0.9f;
    static constexpr float HEALTH_CURVE_MULTIPLIER = 0.9f;
    static constexpr float SPAWN_SPEED_CURVE_MULTIPLIER = 0.9f;
    // A server re-registers with the master at least this often.
    static constexpr int32_t HEARTBEAT_INTERVAL = 300000;

    int64_t _inGameStart = 0;
    std::shared_ptr<TMap> _map;
    std::string _mapURL;
    std::string _mapUID;
    std::shared_ptr<TImage> _backgroundImage;
    Ref<TCompiledScript> _mapScript;
    Ref<TScriptProcess> _mapScriptProcess;
    Ref<TScriptThread> _mapScriptThread;
    float _backgroundX = 0, _backgroundY = 0;
    int32_t _scoreAtStartOfMap = 0;  // kept; every map starts at its own StartScore
    int32_t _score = 0;
    int32_t _scoreToAdd = 0;  // client: what the shown score still runs toward
    int64_t _newMapLoadTimer = 0;
    int32_t _introDelay = 10000;
    int64_t _mapLoadTimer = 0;
    int32_t _mapLoadCOunter = 0;
    std::string _interactableText;
    std::optional<TInteractPrompt> _interactPrompt;  // whose prompt _interactableText is this tick
    int32_t _loadingMap = 0;
    int64_t _heartbeatTimer = 0;
    int32_t _maximumClientsConnected = 0;
    int32_t _lastConnectedClientCount = 0;
    std::string _lastMapURL;
    int32_t _showingSubMenu = 0;
    Ref<TObjective> _oldObjective;
    Ref<TObjective> _currentObjective;
    std::string _objectiveHudText;
    float _objectiveHudAlpha = 1.0f;
    std::vector<Ref<TEntity>> _inventory;
    int32_t _inventoryChanged = 0;
    int32_t _finishingMapFadeOut = 0;
    float _finishingMapFadeAlpha = 0;
    int64_t _finishingMapFadeTimer = 0;
    int32_t _finishingMapFadeDir = 0;
    std::string _customChangeMapText;
    int32_t _doNotUpdate = 0;
    int32_t _chatWindowInvisible = 1;
    std::weak_ptr<TEntity> _checkpointSpawnChamber;
    int32_t _checkpointSpawnType = 0;
    int64_t _checkpointTimer = 0;
    int64_t _rankUpTimer = 0;  // when the rank-up banner started
    std::string _rankUpPerkText;
    std::shared_ptr<TShownAchievement> _achievement;  // the achievement the popup shows
    float _achievementOffset = 0;
    float _achievementAlpha = 11.0f;  // the popup's fade; 1.0 when it opens
    std::shared_ptr<TLowHealthShaderEntity> _lowHealthShaderOverlay;
    std::shared_ptr<TNormalMapShaderEntity> _normalMapShaderOverlay;
    Ref<TGameMode> _gameMode;
    int32_t _maximumFodderZombies = 3;
    int32_t _maximumZombies = 3;
    // The difficulty curve (game_state_difficulty.cpp): scripts set the level, zombies read
    // the caps above and these multipliers of their speed, health and spawn rate.
    float _difficultyCurve = 1.0f;
    float _difficultyCurveSpeed = 1.0f;
    float _difficultyCurveHealth = 1.0f;
    float _zombieSpawnSpeedCurve = 1.0f;
    int32_t _showScoreHud = 1;
    int32_t _showRemotePlayerStatsHUD = 1;
    int32_t _clientStateChanged = 0;
    int32_t _manualSpawning = 0;
    int32_t _manualDeathScreen = 0;
    int32_t _drawPlayerCompassPips = 1;
    int32_t _drawZombieCompassPips = 0;
    int32_t _useRandomSpawning = 0;
    std::weak_ptr<TEntity> _localCompassTarget;
    int32_t _isPVP = 0;
    int32_t _gameModeChanged = 0;
    // The message box (game_hud_message_box.cpp).
    static constexpr int32_t MESSAGE_BOX_CLOSED = 0;
    static constexpr int32_t MESSAGE_BOX_OPENED = 1;
    static constexpr int32_t MESSAGE_BOX_CLOSING = 2;
    static constexpr int32_t MESSAGE_BOX_OPENING = 3;
    static constexpr float MESSAGE_BOX_OPEN_PROGRESS_INC = 0.1f;
    static constexpr int32_t MESSAGE_BOX_CHAR_INTERVAL = 40;
    static constexpr float MESSAGE_BOX_LINE_SCROLL_SPEED = 2.0f;
    int32_t _messageBoxState = 0;
    float _messageBoxProgress = 0;
    std::string _messageBoxText;  // the lines released so far
    std::vector<std::string> _messageBoxLines;
    int32_t _messageBoxCharIndex = 0;  // characters of _messageBoxText revealed
    int64_t _messageBoxCharTimer = 0;
    int32_t _messageBoxIcon = -1;
    int32_t _messageBoxLineIndex = 0;  // the next line not yet released
    float _messageBoxLineOffset = 0;
    Ref<TItem> _messageBoxItem;
    float _messageBoxNextPipScale = 1.0f;
    int32_t _messageBoxScaleDir = 0;  // 0 shrinking, 1 growing
    // 1 while the interact key stays down from a press that the message box or a panel took
    // (interact_press.cpp).
    int32_t _interactPressTaken = 0;
    // 1 from a press of Escape that a panel took until the tick reads the key up
    // (escape_press.cpp).
    int32_t _escapePressTaken = 0;
    // The chat window (game_hud_chat_window.cpp).
    float _chatScrollOffset = 0;  // window pixels scrolled back
    std::string _chatInput;
    std::vector<std::string> _chatMessageLines;  // newest first
    std::string _oldChatMessageFullText;
    float _oldChatMessageFullTextHeight = 0;
    float _menuDarkness = 0;  // how far the in-game menu darkened the last frame
    // The HUD (game_hud*.cpp).
    static constexpr float VOTE_ALPHA_INC = 0.1f;
    int32_t _inCutscene = 0;
    int32_t _cutsceneState = 0;  // 0 closed, 1 opened, 2 closing, 3 opening, 4 fading back in
    float _cutsceneAlpha = 0;
    float _voteAlpha = 0;
    // The game mode every participant has been sent by URL.
    std::string _lastGameModeURL;

    // Starts listening in a server process (fatal when the port is taken) and registers the
    // server.
    TGameState();

    int Update() override;
    int Render() override;
    int RenderNormalMap() override;
    // Client: an object with the local player in reach offers its prompt; the one that
    // outranks every other offer of the tick is shown (game/interact_prompt.h).
    void OfferInteractPrompt(TInteractPrompt offer);
    // Unloads the map and adds the time played to "game::play_time".
    int Deactivate() override;

    // Game modes and objectives (game_state_modes.cpp).
    // Host: zombie spawning, then the resend of the game state when something changed.
    virtual void UpdateGameModeAI();
    // Recomputes the caps and multipliers from the level and the participant count now; a
    // level below 0 counts as 0.
    virtual void UpdateDifficultyCurve(int32_t level);
    virtual void ChangeGameMode(const std::string& url);
    virtual void ResetGameMode();
    virtual void InventoryAdd(const Ref<TEntity>& pickup, const Ref<TEntity>& player);
    virtual void InventoryRemove(const Ref<TEntity>& pickup);
    // Client: a pickup's taking arrived, which the host puts into the inventory. Only the
    // achievements hear "OnInventoryAdd" of it, once: they live here, while the game mode and
    // the map script keep hearing it on the host alone.
    void InventoryAddTaken(const Ref<TEntity>& pickup);

    // Script events (game_state_events.cpp).
    virtual void InvokeScriptEvent(const std::string& name, const std::vector<TRuntimeValue>& arguments);
    virtual void TriggerEvent(const std::string& text, const Ref<TEntity>& entity);
    virtual void OnPlayerSpawned(const Ref<TNetworkClient>& client, const Ref<TNetworkClient>& spawner);
    virtual void OnPlayerShoot(const Ref<TNetworkClient>& client, const Ref<TWeapon>& weapon);
    virtual void OnPickupWeapon(const Ref<TNetworkClient>& client, int32_t id);
    virtual void OnZombieKilled(const Ref<TWeapon>& weapon, const Ref<TEntity>& zombie, int32_t flag);
    virtual void OnRicochetZombieKill(const Ref<TEntity>& zombie, const Ref<TWeapon>& weapon, int32_t flag);
    virtual void OnZombieSpawned(const Ref<TEntity>& zombie);
    virtual void OnDisposeOffscreenZombie(const Ref<TEntity>& zombie);
    virtual void OnZombieExploded(const Ref<TWeapon>& weapon, const std::vector<Ref<TEntity>>& zombies);
    virtual void OnDestroyObject(const Ref<TEntity>& destroyable, const Ref<TWeapon>& weapon);
    virtual void OnProjectileDaisyChain(const Ref<TWeapon>& weapon, const std::vector<Ref<TEntity>>& entities);
    virtual void OnZombieDamaged(const Ref<TWeapon>& weapon, const Ref<TEntity>& zombie, int32_t headshot, float damage);
    virtual void OnPlayerKilled(const Ref<TNetworkClient>& client, const Ref<TWeapon>& weapon,
                                const Ref<TEntity>& zombie);
    virtual void OnPlayerDamaged(const Ref<TNetworkClient>& client, float damage, const Ref<TWeapon>& weapon,
                                 const Ref<TEntity>& zombie);
    virtual void OnPlayerMoved(const Ref<TNetworkClient>& client, float a, float b);
    virtual void OnZombieIgnited(const Ref<TWeapon>& weapon, const Ref<TEntity>& zombie);
    virtual void OnZombieFrozen(const Ref<TWeapon>& weapon, const Ref<TEntity>& zombie);
    virtual int OnBulletPenetration(const Ref<TWeapon>& weapon, const Ref<TProjectile>& projectile,
                                    const std::vector<Ref<TEntity>>& entities);

    // Maps (game_state_maps.cpp).
    virtual void LoadMap(const std::string& source);
    virtual void DisposeMap();
    virtual void FinishMap();
    virtual void RestartMap();
    virtual void CalculateDynamicPaths();
    virtual bool CanWeAddGroup(const std::string& group, const std::vector<std::string>& chosen) const;
    virtual void CullDynamicPaths();

    // The game-state block (game_state_block.cpp).
    virtual void SaveState(TStream& stream, int full, int forceGameMode);
    virtual void LoadState(TStream& stream, int flag);
    virtual void SaveMapScriptState(TStream& stream) const;
    virtual void LoadMapScriptState(TStream& stream);

    // The shared score.
    virtual void AddScore(int32_t amount);
    // The shared score as it will stand once a client's shown count has caught up: `_score`
    // on the host, the host's score as last received (`_score` + `_scoreToAdd`) on a client.
    // Prices and every other decision are judged against it, never against the shown count.
    int32_t SettledScore() const;
    virtual int HasEnoughScore(int32_t amount) const;

    // Experience, ranks and achievements of the local player (game_state_experience.cpp).
    // Experience for the local player's profile; the profile raises RankUp for a new rank.
    virtual int AddXP(int32_t amount);
    // The rank-up banner with the new rank's perk, "rankup.wav" and the announcement.
    virtual void RankUp(int32_t rank, const std::string& perkText);
    // The popup, "achievement.wav", the experience bonus and the announcement.
    virtual void AchievementUnlocked(const std::shared_ptr<TShownAchievement>& achievement);
    // Progress without an unlock: the popup only.
    virtual void AchievementStatus(const std::shared_ptr<TShownAchievement>& achievement);

    virtual void ToggleSubMenu();

    // The HUD of a client (game_hud*.cpp): drawn each frame, stepped each tick.
    int RenderHUD() override;
    int RenderOnTop() override;
    virtual void UpdateHUD();
    virtual void RenderParallax();
    virtual void RenderInternalHUD();
    // The state banner the HUD shows now (dead, waiting, restarting ...), as RenderInternalHUD
    // draws it.
    TBanner StateBanner() const;
    virtual void RenderCutscene();
    virtual void StartCutscene();
    virtual void EndCutscene();
    virtual void RenderScoreHUD();
    // Where the score and objective panels lie (game pixels): speech bubbles keep clear of them.
    THudRect ScorePanelsBounds() const;
    virtual void DrawCompass();
    virtual void RenderVoting();
    virtual void RenderMapFadeOutHUD();
    virtual void RenderRankUp();
    virtual void RenderAchievement();
    virtual void RenderMenuHUD();
    // The participants' panels along the bottom edge (game_hud_panels.cpp).
    virtual void RenderPlayersHUD();
    virtual void DrawClientInfo(int x, int width, const Ref<TNetworkClient>& participant);
    static void DrawProgressBar(int x, int y, int width, int height, float fraction, int colourIndex);

    // The HUD's media, once per process (game_hud_media.cpp).
    static void LoadMedia();
    // The message box: "~n" and "\\n" break lines, "[key:action]" names the action's key.
    virtual void OpenMessageBox(const std::string& text, int32_t icon, const Ref<TItem>& item);
    virtual void CloseMessageBox();
    virtual int IsMessageBoxOpen() const;
    virtual void UpdateMessageBox();
    virtual void RenderMessageBox();
    // The chat window: the history, and while the player types, its frame and input line.
    virtual void RenderChatMessages(float x, float y, float width, float height);
    // The server's entry on the master server (a server process only).
    virtual void RegisterServer();
    // Each tick on a host: the heartbeat, re-registering when the participants or the map
    // changed, and with "-closeonnoclients 1" the end of the server once the last participant
    // has left (game_state_server_info.cpp).
    virtual void UpdateServerInfo();
    // The loading screen, also shown by the menus and map loading (game_hud_loading.cpp).
    static void StartRenderLoading();
    static void FinishRenderLoading();
    static void RenderLoading(const std::string& text, int flip = 1, int keepTarget = 0);
    static void RenderLoadingScreen(float alpha);

private:
    // One step each of the tick (game_state_rules.cpp).
    void UpdateTeamDeadRestart();
    void UpdateFinishMapFade();
    void UpdateCheckpointRespawn();
    void UpdateFreeCamera();
    void UpdateEscape();
    // The participants of the session in list order.
    std::vector<Ref<TNetworkClient>> Participants() const;
    // The mode flag of the next block (0 none, 1 unchanged, 2 by URL).
    uint8_t NextGameModeFlag(int full, int forceGameMode);
    void RebuildInventory(TStream& stream);

    // A mode URL written into a snapshot's blocks: every packet of that snapshot carries it,
    // and every participant has it once a later snapshot is written.
    std::weak_ptr<TWorldSnapshot> _modeSentBefore;
    bool _modeSentBeforeFirstSnapshot = false;
    std::string _modeSentInSnapshot;
    int32_t _eventDepth = 0;
};

// The engine's current state when it is the in-game state, else null.
TGameState* CurrentGameState();
// The current in-game state's shared score as it will stand (SettledScore); 0 outside a game.
int32_t SharedScore();
