/*
 * Steers the player's creature and turns what it eats into points. Setup subscribes to the round
 * and to the creature: the main menu and spawning phases put a fresh creature in place, and the
 * playing phase starts a routine that waits for the first steering input. Update reads that input
 * every time it runs but moves the node only once the routine has set the Moving state and while
 * the creature is alive. Eating events feed the score through the multiplier, which lasts until
 * the next Spawn.
 */
#include "game/creatures/Player.hpp"

#include "engine/Engine.hpp"
#include "engine/Log.hpp"
#include "engine/Node.hpp"
#include "engine/physics/CircleCollider2D.hpp"
#include "engine/scenedata/Schema.hpp"
#include "game/audio/AudioMaster.hpp"
#include "game/cave/CameraMaster.hpp"
#include "game/creatures/Creature.hpp"
#include "game/creatures/CreatureMaster.hpp"
#include "game/creatures/ShowLook.hpp"
#include "game/data/DataMaster.hpp"
#include "game/effects/EffectsMaster.hpp"
#include "game/round/Round.hpp"

void Player::Describe(Schema& s) {
    BITCAVE_READ_TUNABLES(BITCAVE_PLAYER_TUNABLES, s);
    s.Table("trail", [this](Schema& t) { trailLook.Describe(t); });
}

void Player::Setup(const PlayerContext& c) {
    creatureMaster = &c.creatures;
    audioMaster = &c.audio;
    effectsMaster = &c.effects;
    dataMaster = &c.data;
    cameraMaster = c.camera;
    status = &c.round.status();
    myTransform = &node();
    // The trail is optional: without it trailPS stays null, and each use tests for that.
    if (Node* trail = node().FindChild("Trail")) trailPS = trail->GetComponent<ParticleSystem>();
    if (trailPS) {
        trailPS->settings = trailLook;
        trailPS->Prepare();
    }
    creature = node().GetComponent<Creature>();
    // Returning here leaves every event below unsubscribed, so the handlers that use the creature
    // are not reached through them.
    if (!creature) {
        Log::Error("the player has no creature");
        return;
    }
    if (auto* collider = node().GetComponent<CircleCollider2D>())
        collider->radius = creatureMaster->Radius(CreatureType::Player);
    // No group: this creature belongs to no pool.
    creature->Setup({*creatureMaster, effectsMaster}, nullptr);
    creature->SetupBody();
    c.round.On(RoundEvent::MainMenu, RoundPhase::World, "Player.Spawn", [this] { Spawn(); });
    c.round.On(RoundEvent::Spawning, RoundPhase::World, "Player.Spawn", [this] { Spawn(); });
    c.round.On(RoundEvent::Playing, RoundPhase::World, "Player.WaitToMove",
               [this] { WaitToMove(); });
    creature->ateBit += [this] { AteBit(); };
    creature->ateEnergy += [this] { AteEnergy(); };
    creature->eatenEvent += [this] { Eaten(); };
    creature->crashEvent += [this] { Crashed(); };
    // Not spawned yet: a dead creature's object is inactive.
    node().SetActive(false);
}

void Player::Spawn() {
    playerState = PlayerState::Idle;
    if (trailPS) trailPS->Stop(); // the last round's wake stays behind
    node().rotation = 0;
    // A listener takes over the choice of look; otherwise the saved character is shown, or the
    // first without saved data.
    if (lookRequest.size())
        lookRequest.Raise();
    else
        ChangeCreature(dataMaster ? dataMaster->data.currentCharacter : 0);
    // Cleared so that a button held when the last round ended does not count as this round's first
    // input.
    leftButtonDown = rightButtonDown = false;
    multiplier = 1;
    bitsEarned = 0;
}

// The order matters: SetupBody takes the renderers of the look that is shown, so the look must
// change first, and the creature appears only once it has them.
void Player::ChangeCreature(int creatureIndex) {
    currentBodyTransform = ShowLook(bodies, creatureIndex);
    creature->SetupBody();
    creature->Spawn(spawnPos);
}

void Player::WaitToMove() {
    if (isActive()) node().StartRoutine(WaitingToMove());
}

Routine Player::WaitingToMove() {
    // Update sets targetDirection even while idle, so a key already held when play begins ends the
    // wait at once.
    co_await WaitUntil{[this] { return targetDirection != 0; }};
    playerState = PlayerState::Moving;
    if (trailPS) trailPS->Play();
    playerMoved.Raise();
}

float Player::GetMoveSpeed() const {
    return creatureMaster->playerBaseMoveSpeed + creature->energyMoveSpeedOutput;
}

float Player::GetTurnSpeed() const {
    return creatureMaster->playerBaseTurnSpeed + creature->energyTurnSpeedOutput;
}

void Player::ReadKeys(bool& left, bool& right) const {
    const Input& in = input();
    // Overwrites both values, so on-screen presses have no effect in this mode; below, keys are
    // only added to them.
    if (status->pcTestMode) {
        // The developer mode's arrows replace the on-screen controls (D is a developer key).
        left = in.GetKey(Key::Left);
        right = in.GetKey(Key::Right);
        return;
    }
    // On a desktop the keys steer alongside the on-screen controls.
    left = left || in.GetKey(Key::Left) || in.GetKey(Key::A);
    right = right || in.GetKey(Key::Right) || in.GetKey(Key::D);
}

void Player::Update() {
    float dt = time().deltaTime;
    // Test mode writes the button fields themselves. Otherwise the keys go into copies, because
    // ReadKeys only ever adds a press there and a field set by a key would stay set after its
    // release.
    if (status->pcTestMode) ReadKeys(leftButtonDown, rightButtonDown);
    bool left = leftButtonDown, right = rightButtonDown;
    if (!status->pcTestMode) ReadKeys(left, right);
    // Left wins when both are held.
    targetDirection = left ? 1 : (right ? -1 : 0);
    // Eases the deflection instead of jumping: at 16 per second and 1/60 s a frame it gains about
    // 0.27, reaching full turn in four frames.
    currentAngle =
        MoveTowards(currentAngle, float(targetDirection), creatureMaster->playerChangeSpeed * dt);
    // Must come after the input is read: returning earlier would leave targetDirection at 0 and
    // WaitingToMove would never finish.
    if (playerState != PlayerState::Moving ||
        creature->creatureStatus != Creature::CreatureStatus::Alive)
        return;
    Node& n = node();
    // At full deflection and the base 230 degrees per second, a 1/60 s frame turns about 3.8
    // degrees. The step below uses the new heading.
    n.rotation += currentAngle * dt * GetTurnSpeed();
    Vec2 up = Rotate({0, 1}, n.rotation);
    Vec2 step = up * (GetMoveSpeed() * dt);
    n.position.x += step.x;
    n.position.y += step.y;
}

void Player::AteBit() {
    audioMaster->PlaySound(SoundEffect::EatBit, 1, 1);
    EarnPoints(multiplier);
}

// Points scale with the multiplier but the Bit count does not: after two Energy, one Bit adds 3 to
// the round score and 1 to the totals.
void Player::EarnPoints(int points) {
    bitsEarned += 1;
    dataMaster->AddTotalBits(1);
    dataMaster->AddRoundScore(points);
    effectsMaster->RequestScoreText(node().WorldPosition(), points);
}

void Player::AteEnergy() {
    audioMaster->PlaySound(SoundEffect::EatEnergy, 1, 1);
    // Raised before the text is requested, so the new value is the one displayed.
    multiplier += 1;
    effectsMaster->RequestMultiplierText(node().WorldPosition(), multiplier);
}

void Player::Eaten() {
    audioMaster->PlaySound(SoundEffect::EatPlayer, 1, 1);
    if (cameraMaster) cameraMaster->PlayerEatenCameraShake(); // every death is felt
    effectsMaster->HitStop();
}

void Player::Crashed() {
    audioMaster->PlaySound(SoundEffect::Crash, 1, 1);
    if (cameraMaster) cameraMaster->PlayerCrashCameraShake();
    effectsMaster->HitStop();
}
