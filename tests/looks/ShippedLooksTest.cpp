// The looks the game ships: every character's player and enemy look builds whole from the scene
// file, its moving parts find what they move, and players read brighter than enemies.

#include "LookScene.hpp"
#include "engine/Log.hpp"
#include "engine/render/CameraComponent.hpp"
#include "engine/render/ParticleSystem.hpp"
#include "engine/render/SceneRenderer.hpp"
#include "engine/scenedata/SceneData.hpp"
#include "game/flow/GameView.hpp"
#include "game/flow/SceneTables.hpp"
#include "game/looks/CatEnemy.hpp"
#include "game/looks/CubePlayer.hpp"
#include "game/looks/Glitch.hpp"
#include "game/looks/LookData.hpp"
#include "game/looks/LookMaterials.hpp"
#include "game/looks/Looks.hpp"
#include "game/looks/Mouth.hpp"
#include "game/looks/RobotEnemyEye.hpp"
#include "game/looks/SpikeParent.hpp"
#include "game/looks/Tentacle.hpp"
#include "platform/HeadlessRenderDevice.hpp"

#include <gtest/gtest.h>

#include <functional>

namespace {
// Builds looks from the scene file into a scratch scene, then checks their node trees, shared
// materials and rendered pixels. The scene data is loaded and validated once for the suite, while
// each test gets a fresh LookScene over it. Look() hangs a look under a new holder in that scene,
// so a test can build several side by side and recolour them through one LookBook. Brightness()
// makes a scene of its own instead, so that a single look is in the picture.
class ShippedLooks : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        data_ = SceneData::LoadFile(DefaultSceneFile());
        ASSERT_TRUE(data_) << data_.error();
        auto checked = ValidateSceneFile(*data_);
        ASSERT_TRUE(checked) << checked.error();
    }
    // Null until the load has succeeded, so the fixture's scene is never built by dereferencing an
    // error.
    static SceneData* Shipped() { return data_ ? &*data_ : nullptr; }
    // Starts as an error because Shipped() may be asked before or after a failed load;
    // SetUpTestSuite replaces it.
    static inline Result<SceneData> data_ = MakeError("not loaded");
    // gtest makes a new fixture object for each test, so nodes and material changes start afresh,
    // though every scene points at the same SceneData.
    LookScene s{Shipped()};

    // Takes any callable on a Node, so BuildBitLook can be passed as it is and looks that need a
    // character number come wrapped in a lambda.
    Node& Look(const std::function<void(Node&)>& build) {
        Node* body = nullptr;
        s.Holder(body);
        build(*body);
        return *body;
    }
};

TEST_F(ShippedLooks, HoldTheFiveCharactersInStoreOrder) {
    const auto& characters = LookBook::Of(*s.scene).looks.characters;
    // Fatal, because the loop below indexes up to kCharacterCount and would run past the end of a
    // shorter list.
    ASSERT_EQ(characters.size(), size_t(kCharacterCount));
    // The position matters as much as the name: it is the number the other tests pass to
    // BuildPlayerLook and BuildEnemyLook, so 0 is the cube and 3 the robot.
    const char* names[] = {"Tiny Tim", "Noodle", "Yuuna", "El Robito", "Mr. Wobz"};
    for (int i = 0; i < kCharacterCount; ++i)
        EXPECT_EQ(characters[size_t(i)].name, names[i]);
}

TEST_F(ShippedLooks, EveryLookBuildsWithItsMovingPartsWired) {
    for (int character = 0; character < kCharacterCount; ++character)
        for (bool enemy : {false, true}) {
            // The same checks run for every look, so each failure is labelled with its own, such
            // as "enemy 3".
            SCOPED_TRACE((enemy ? "enemy " : "player ") + std::to_string(character));
            // Opened before the build and renewed on each pass, so a logged line is blamed on the
            // look that caused it.
            LogCapture log;
            Node& body = Look([&](Node& b) {
                if (enemy)
                    BuildEnemyLook(b, character);
                else
                    BuildPlayerLook(b, character);
            });
            for (auto& line : log.lines())
                ADD_FAILURE() << line.text;
            auto sprites = body.GetComponentsInChildren<SpriteRenderer>();
            // Also keeps the layer loop below from passing on an empty list.
            ASSERT_GT(sprites.size(), 5u);
            for (auto* sprite : sprites)
                if (sprite->layer() != "Effects") { EXPECT_EQ(sprite->layer(), "Creatures"); }
            // Fatal, since the next line dereferences the mouth it finds.
            ASSERT_EQ(body.GetComponentsInChildren<Mouth>().size(), 1u) << "every look bites";
            Mouth& mouth = *body.GetComponentInChildren<Mouth>();
            EXPECT_NE(mouth.jaw, nullptr);
            EXPECT_NE(mouth.crunchPS, nullptr);
            EXPECT_NE(mouth.creature, nullptr);
            if (enemy) {
                auto* spikes = body.GetComponentInChildren<SpikeParent>();
                ASSERT_NE(spikes, nullptr) << "every enemy is spiked";
                EXPECT_GE(spikes->spikes.size(), 5u);
            }
            // Looks without a Glitch or a CatEnemy skip these loops; EachCharacterMovesItsOwnWay
            // is what holds how many there must be.
            for (auto* g : body.GetComponentsInChildren<Glitch>()) {
                EXPECT_NE(g->leftEye, nullptr);
                EXPECT_NE(g->rightEye, nullptr);
            }
            for (auto* c : body.GetComponentsInChildren<CatEnemy>())
                EXPECT_TRUE(c->bone_0 && c->bone_1 && c->bone_2);
        }
}

TEST_F(ShippedLooks, EachCharacterMovesItsOwnWay) {
    // The second argument is a null pointer used only for its type: T is deduced from it and it is
    // never dereferenced.
    auto count = [&](int character, auto* kind) {
        using T = std::remove_pointer_t<decltype(kind)>;
        size_t n = 0;
        for (bool enemy : {false, true}) {
            Node& body = Look([&](Node& b) {
                if (enemy)
                    BuildEnemyLook(b, character);
                else
                    BuildPlayerLook(b, character);
            });
            n += body.GetComponentsInChildren<T>(true).size();
        }
        // The player's and the enemy's parts added together, so four tentacles on each look make
        // the 8 expected for character 4.
        return n;
    };
    EXPECT_EQ(count(0, (CubePlayer*)nullptr), 1u) << "the cube's energized form";
    EXPECT_EQ(count(0, (Glitch*)nullptr), 1u) << "the glitching enemy cube";
    EXPECT_EQ(count(1, (CatEnemy*)nullptr), 2u) << "both cats sway their tails";
    EXPECT_EQ(count(2, (Glitch*)nullptr), 2u) << "both ghosts' eyes drift";
    EXPECT_EQ(count(3, (RobotEnemyEye*)nullptr), 2u) << "both robots glance";
    EXPECT_EQ(count(4, (Tentacle*)nullptr), 8u) << "four tentacles each";
}

TEST_F(ShippedLooks, TheCubesEnergizedPartWaitsHidden) {
    Node* body = nullptr;
    // Calls Holder directly rather than Look(), because the test needs the Creature it returns to
    // raise the event.
    Creature& creature = s.Holder(body);
    BuildPlayerLook(*body, 0);
    auto* cube = body->GetComponentInChildren<CubePlayer>();
    ASSERT_NE(cube, nullptr);
    ASSERT_NE(cube->energizedMode, nullptr);
    s.Frame();
    EXPECT_FALSE(cube->energizedMode->ActiveInHierarchy());
    // No frame runs between the event and the check, so the part has to appear at once and not on
    // the next update.
    creature.energizedEvent.Raise();
    EXPECT_TRUE(cube->energizedMode->ActiveInHierarchy());
}

TEST_F(ShippedLooks, PickupsDrawOnTheirOwnLayer) {
    for (auto build : {BuildBitLook, BuildEnergyLook}) {
        Node& body = Look(build);
        auto sprites = body.GetComponentsInChildren<SpriteRenderer>();
        ASSERT_FALSE(sprites.empty());
        for (auto* sprite : sprites)
            EXPECT_EQ(sprite->layer(), "Pickups");
    }
}

// Mean brightness of what a look draws over a mid-grey floor, at play size.
float Brightness(SceneData* looks, const std::function<void(Node&)>& build) {
    LookScene s{looks};
    Node& camera = s.scene->CreateNode("camera");
    auto& cam = camera.AddComponent<CameraComponent>();
    // Half the view's height, so the square picture spans one unit and a look is drawn at 192
    // pixels per unit.
    cam.orthographicSize = 0.5f;
    // 0.4 x 255 = 102, the exact value the pixel loop skips as floor; change one and the other
    // must follow.
    cam.background = Color(0.4f, 0.4f, 0.4f);
    Node* body = nullptr;
    s.Holder(body);
    build(*body);
    HeadlessRenderDevice device(192, 192); // a unit across, as on a phone
    SceneRenderer renderer;
    renderer.layers.Set(GameDrawingLayers());
    renderer.Render(device, *s.scene);
    auto pixels = device.ReadPixels();
    double sum = 0;
    int drawn = 0;
    for (int y = 0; y < pixels->height; ++y)
        for (int x = 0; x < pixels->width; ++x) {
            Rgba8 p = pixels->At(x, y);
            if (p.r == 102 && p.g == 102 && p.b == 102) continue; // the floor
            // Rec. 709 luma weights, which add up to 1, applied straight to the stored 0 to 255
            // values. The division by 255 at the end brings the mean to 0 to 1, where the floor
            // itself would read 0.4.
            sum += 0.2126 * p.r + 0.7152 * p.g + 0.0722 * p.b;
            ++drawn;
        }
    // An empty picture gives 0 rather than a division by zero, which fails the player's lower
    // bound.
    return drawn ? float(sum / drawn / 255) : 0;
}

TEST_F(ShippedLooks, PlayersReadBrighterThanTheirEnemies) {
    for (int character = 0; character < kCharacterCount; ++character) {
        float player =
            Brightness(Shipped(), [character](Node& b) { BuildPlayerLook(b, character); });
        float enemy = Brightness(Shipped(), [character](Node& b) { BuildEnemyLook(b, character); });
        // Each side is held to a fixed limit rather than to the other, which keeps them at least
        // 0.25 apart with the 0.4 floor in between.
        EXPECT_GT(player, 0.6f) << character;
        EXPECT_LT(enemy, 0.35f) << character;
    }
}

// The shared material a part draws with: its sprite's, or its crumbs'.
std::shared_ptr<Material> MaterialOf(const LookPart& part) {
    // The sprite is tried first, then the particles; a part with neither gives null, which the
    // test below reports by node name.
    if (auto* sprite = part.node().GetComponent<SpriteRenderer>()) return sprite->material;
    if (auto* crumbs = part.node().GetComponent<ParticleSystem>()) return crumbs->material;
    return nullptr;
}

TEST_F(ShippedLooks, ATintedRoleFollowsItsSharedMaterial) {
    Node& body = Look([](Node& b) { BuildEnemyLook(b, 0); });
    LookBook& book = LookBook::Of(*s.scene);
    auto parts = body.GetComponentsInChildren<LookPart>(true);
    SpriteRenderer* enemyMain = nullptr;
    for (auto* part : parts)
        if (part->role == LookRole::EnemyMain)
            enemyMain = part->node().GetComponent<SpriteRenderer>();
    ASSERT_NE(enemyMain, nullptr);
    // Compares pointers: the sprite must hold the very material in the book, not a copy of the
    // same colour.
    EXPECT_EQ(enemyMain->material, book.materials.Get(LookRole::EnemyMain));
    // Changed in place, with no rebinding, so the sprite can only follow by sharing the object.
    book.materials.Get(LookRole::EnemyMain)->color = Color(0.5f, 0.5f, 0.5f);
    EXPECT_EQ(enemyMain->EffectiveColor(), Color(0.5f, 0.5f, 0.5f));

    auto themed = std::make_shared<Material>(Material{Color(0.2f, 0.3f, 0.4f)});
    // Bind swaps the material object itself, so parts already built must be pointed at the new
    // one, and parts with other roles must not be.
    book.Bind(LookRole::EnemyMain, themed);
    for (auto* part : body.GetComponentsInChildren<LookPart>(true)) {
        ASSERT_NE(MaterialOf(*part), nullptr) << part->node().name;
        if (part->role == LookRole::EnemyMain)
            EXPECT_EQ(MaterialOf(*part), themed);
        else
            EXPECT_NE(MaterialOf(*part), themed);
    }
    book.Bind(LookRole::Effects, themed);
    auto* crunch = body.GetComponentInChildren<ParticleSystem>();
    ASSERT_NE(crunch, nullptr);
    EXPECT_EQ(crunch->material, themed) << "the crumbs follow their role too";
    // Built after both Binds, so a new look must take its material from the book as it now stands.
    Node& later = Look([](Node& b) { BuildEnemyLook(b, 1); });
    for (auto* part : later.GetComponentsInChildren<LookPart>(true))
        if (part->role == LookRole::EnemyMain) { EXPECT_EQ(MaterialOf(*part), themed); }
    EXPECT_STREQ(ShadeControlName(LookRole::EnemyMain), "SpriteMain");
    EXPECT_STREQ(ShadeControlName(LookRole::GhostEnemyMain), "GhostEnemySpriteMain");
    // A role without a shade control gives a null name, hence a pointer comparison here and not a
    // string one.
    EXPECT_EQ(ShadeControlName(LookRole::PlayerOutline), nullptr) << "the player's rim stays white";
}
} // namespace
