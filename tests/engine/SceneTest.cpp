#include "TestScene.hpp"

#include "engine/Event.hpp"
#include "engine/Random.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {
std::vector<std::string> calls;

// Records its calls under a tag, so one list shows how the calls of several components interleave.
struct Probe : Component {
    std::string tag;
    explicit Probe(std::string t) : tag(std::move(t)) {}
    void Awake() override { calls.push_back(tag + ".Awake"); }
    void OnEnable() override { calls.push_back(tag + ".OnEnable"); }
    void OnDisable() override { calls.push_back(tag + ".OnDisable"); }
    void Start() override { calls.push_back(tag + ".Start"); }
    void Update() override { calls.push_back(tag + ".Update"); }
};
} // namespace

TEST(Event, CallsInOrderAndHandlersAddedDuringARaiseWait) {
    Event e;
    std::vector<int> order;
    e += [&] { order.push_back(1); };
    // This handler adds another on every raise. The first raise must not reach the addition, so it
    // gives 1, 2; the second reaches the one added earlier and gives 1, 2, 3.
    e += [&] {
        order.push_back(2);
        e += [&] { order.push_back(3); };
    };
    e.Raise();
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    order.clear();
    e.Raise();
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

TEST(Scene, LifecycleOrderAndUpdateInCreationOrder) {
    calls.clear();
    TestScene t;
    Node& a = t.scene->CreateNode("a");
    Node& b = t.scene->CreateNode("b");
    {
        Scene::BuildScope scope(*t.scene);
        // Added in the opposite order to the nodes, so the expected lists show that the
        // components' order counts, not the nodes'.
        b.AddComponent<Probe>("b");
        a.AddComponent<Probe>("a");
        EXPECT_TRUE(calls.empty()); // nothing wakes inside a build scope
    }
    // At the end of the scope each component gets Awake and OnEnable together before the next one
    // wakes.
    EXPECT_EQ(calls, (std::vector<std::string>{"b.Awake", "b.OnEnable", "a.Awake", "a.OnEnable"}));
    calls.clear();
    t.Frame();
    // Start comes right before a component's own first Update, not in a pass of its own ahead of
    // all updates.
    EXPECT_EQ(calls, (std::vector<std::string>{"b.Start", "b.Update", "a.Start", "a.Update"}));
    calls.clear();
    // OnDisable is called inside SetActive, which puts it ahead of the frame's updates.
    a.SetActive(false);
    t.Frame();
    EXPECT_EQ(calls, (std::vector<std::string>{"a.OnDisable", "b.Update"}));
}

namespace {
// Runs a change to the scene from inside its Update, once.
struct Switcher : Component {
    std::function<void()> change;
    void Update() override {
        calls.push_back("switch");
        // The exchange empties the member before the call, so the change runs in one frame only
        // and later frames log just "switch".
        if (change) std::exchange(change, nullptr)();
    }
};
// Active but with nothing to call, so the walk has to pass over it.
struct Still : Component {}; // neither Start nor Update
} // namespace

// The frame's walk sees what earlier Updates did: a later component turned on is updated that
// frame, one turned off or destroyed is not, one added waits for the next frame; and a pool of
// sleeping components changes none of it.
TEST(Scene, UpdatesFollowChangesMadeDuringTheWalk) {
    // frame lists the calls in the frame of the change, next those in the one after. Waking and
    // OnDisable happen inside the change and so follow "switch" directly, while Start and Update
    // wait for the component's own turn: "asleep" comes after "later".
    struct Case {
        const char* name;
        std::function<void(Scene&, Node& later, Node& asleep)> change;
        std::vector<std::string> frame, next;
    } cases[] = {
        {"turns a later one on",
         [](Scene&, Node&, Node& asleep) { asleep.SetActive(true); },
         {"first.Update", "switch", "asleep.Awake", "asleep.OnEnable", "later.Update",
          "asleep.Start", "asleep.Update"},
         {"first.Update", "switch", "later.Update", "asleep.Update"}},
        {"turns a later one off",
         [](Scene&, Node& later, Node&) { later.SetActive(false); },
         {"first.Update", "switch", "later.OnDisable"},
         {"first.Update", "switch"}},
        {"destroys a later one",
         [](Scene& s, Node& later, Node&) { s.Destroy(later); },
         {"first.Update", "switch", "later.OnDisable"},
         {"first.Update", "switch"}},
        {"adds one",
         [](Scene& s, Node&, Node&) { s.CreateNode("new").AddComponent<Probe>("new"); },
         {"first.Update", "switch", "new.Awake", "new.OnEnable", "later.Update"},
         {"first.Update", "switch", "later.Update", "new.Start", "new.Update"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestScene t;
        // Fifty sleeping and fifty idle components stand ahead of the tested ones, so a walk that
        // confused positions in its lists would show it.
        for (int i = 0; i < 50; ++i) { // a sleeping pool
            Node& pooled = t.scene->CreateNode("pooled");
            pooled.SetActive(false);
            pooled.AddComponent<Probe>("pooled");
            t.scene->CreateNode("still").AddComponent<Still>();
        }
        t.scene->CreateNode("first").AddComponent<Probe>("first");
        auto& switcher = t.scene->CreateNode("switcher").AddComponent<Switcher>();
        Node& later = t.scene->CreateNode("later");
        later.AddComponent<Probe>("later");
        Node& asleep = t.scene->CreateNode("asleep");
        asleep.SetActive(false);
        asleep.AddComponent<Probe>("asleep");
        // Gets the first Start calls out of the way, so the compared frames hold only what the
        // change causes.
        t.Frames(2);
        calls.clear();
        switcher.change = [&] { c.change(*t.scene, later, asleep); };
        t.Frame();
        EXPECT_EQ(calls, c.frame);
        calls.clear();
        t.Frame();
        EXPECT_EQ(calls, c.next);
    }
}

TEST(Scene, ComponentOnInactiveNodeWakesOnFirstActivation) {
    calls.clear();
    TestScene t;
    Node& a = t.scene->CreateNode("a");
    a.SetActive(false);
    a.AddComponent<Probe>("a");
    EXPECT_TRUE(calls.empty());
    // The plain lookup skips components on inactive nodes; the other one finds them even before
    // they have woken.
    EXPECT_EQ(t.scene->Find<Probe>(), nullptr);
    EXPECT_NE(t.scene->FindIncludingInactive<Probe>(), nullptr);
    a.SetActive(true);
    EXPECT_EQ(calls, (std::vector<std::string>{"a.Awake", "a.OnEnable"}));
}

TEST(Scene, LookupsThroughTheTree) {
    TestScene t;
    Node& root = t.scene->CreateNode("root");
    root.AddComponent<Probe>("root");
    Node& body = root.CreateChild("body");
    Node& eye = body.CreateChild("eye");
    auto& eyeProbe = eye.AddComponent<Probe>("eye");
    Node& hidden = body.CreateChild("hidden");
    hidden.AddComponent<Probe>("hidden");
    hidden.SetActive(false);

    EXPECT_EQ(root.FirstChild(), &body);
    // The search upwards begins at the node itself, so eye finds its own probe, while body has
    // none and gets root's.
    EXPECT_EQ(eye.GetComponentInParent<Probe>(), &eyeProbe);
    EXPECT_EQ(body.GetComponentInParent<Probe>()->tag, "root");
    // The hidden probe is left out unless inactive ones are asked for, which makes 2 and then 3.
    EXPECT_EQ(root.GetComponentsInChildren<Probe>().size(), 2u);
    EXPECT_EQ(root.GetComponentsInChildren<Probe>(true).size(), 3u);
}

namespace {
struct Counter : SceneSystem {};
struct OtherCounter : SceneSystem {};
// Derived from Counter, so it also answers a lookup for Counter, and adding it must not displace
// the first one.
struct LaterCounter : Counter {};
} // namespace

// A system looked up before it exists is found once it is added; the first of a kind stays it.
TEST(Scene, SystemsAreFoundByKindAlsoWhenAddedAfterALookup) {
    TestScene t;
    // A lookup that finds nothing must not be remembered as final, and adding a system of another
    // kind must not satisfy it.
    EXPECT_EQ(t.scene->GetSystem<Counter>(), nullptr);
    auto& other = t.scene->AddSystem<OtherCounter>();
    EXPECT_EQ(t.scene->GetSystem<Counter>(), nullptr);
    auto& first = t.scene->AddSystem<Counter>();
    EXPECT_EQ(t.scene->GetSystem<Counter>(), &first);
    t.scene->AddSystem<LaterCounter>();
    EXPECT_EQ(t.scene->GetSystem<Counter>(), &first);
    EXPECT_EQ(t.scene->GetSystem<OtherCounter>(), &other);
    EXPECT_NE(t.scene->GetSystem<LaterCounter>(), nullptr);
}

TEST(Scene, WorldTransformFollowsParents) {
    TestScene t;
    Node& p = t.scene->CreateNode("p");
    p.position = {10, 0, 0};
    p.rotation = 90;
    p.scale = {2, 2, 1};
    Node& c = p.CreateChild("c");
    c.position = {1, 0, 0};
    // The child's (1, 0) is scaled to (2, 0), turned to (0, 2) and moved by the parent to (10, 2).
    Vec2 w = c.WorldPosition();
    EXPECT_NEAR(w.x, 10, 1e-4);
    EXPECT_NEAR(w.y, 2, 1e-4);
    // The way back: (12, 0) less the parent's (10, 0) is (2, 0), turned back to (0, -2) and
    // divided by the scale to (0, -1).
    c.SetWorldPosition({12, 0});
    EXPECT_NEAR(c.position.x, 0, 1e-4);
    EXPECT_NEAR(c.position.y, -1, 1e-4);
}

TEST(Scene, LoadingReplacesTheSceneAndPersistentNodesSurvive) {
    Engine engine;
    int builds = 0;
    engine.RegisterScene("Boot", [&](Scene& s) {
        ++builds;
        Node& keep = s.CreateNode("keeper");
        keep.AddComponent<Probe>("keeper");
        s.DontDestroyOnLoad(keep);
    });
    engine.RegisterScene("Game", [](Scene& s) { s.CreateNode("game"); });
    // Index 0 is the scene registered first, Boot.
    engine.LoadSceneNow(0);
    // The request alone changes nothing; the load is carried out in the next Tick.
    auto load = engine.LoadSceneAsync("Game");
    EXPECT_FALSE(load->isDone);
    engine.Tick(1.0 / 60);
    EXPECT_TRUE(load->isDone);
    EXPECT_EQ(engine.scene()->name(), "Game");
    // The keeper now lives in the persistent scene, apart from Game. A build count of 1 shows that
    // it survived and was not made again.
    EXPECT_NE(engine.persistent().Find<Probe>(), nullptr);
    EXPECT_EQ(builds, 1);
}

// The browser makes a pending load in two frames of their own: the build, then the wake; the
// next tick starts the scene as if it had loaded there.
TEST(Scene, APendingLoadMadeInStepsBuildsThenWakes) {
    calls.clear();
    Engine engine;
    engine.RegisterScene("Boot",
                         [](Scene& s) { s.CreateNode("boot").AddComponent<Probe>("boot"); });
    engine.RegisterScene("Game",
                         [](Scene& s) { s.CreateNode("game").AddComponent<Probe>("game"); });
    engine.LoadSceneNow(0);
    EXPECT_FALSE(engine.StepPendingLoad()); // nothing pending
    auto load = engine.LoadSceneAsync("Game");
    calls.clear();
    ASSERT_TRUE(engine.StepPendingLoad());
    EXPECT_EQ(engine.scene()->name(), "Game");
    EXPECT_TRUE(calls.empty());
    EXPECT_FALSE(load->isDone);
    ASSERT_TRUE(engine.StepPendingLoad());
    EXPECT_EQ(calls, (std::vector<std::string>{"game.Awake", "game.OnEnable"}));
    EXPECT_TRUE(load->isDone);
    EXPECT_FALSE(engine.StepPendingLoad());
    calls.clear();
    engine.Tick(1.0 / 60);
    EXPECT_EQ(calls, (std::vector<std::string>{"game.Start", "game.Update"}));
    // A scene built but not yet woken goes like any other when the engine does.
    engine.LoadSceneAsync("Boot");
    ASSERT_TRUE(engine.StepPendingLoad());
}

TEST(Engine, GameTimeIsClampedAndScaled) {
    TestScene t;
    t.engine.Tick(0.5);
    // Half a second is cut to 0.05 s of game time, while the unscaled time keeps the full 0.5 s.
    EXPECT_FLOAT_EQ(t.engine.time().deltaTime, 1.0f / 20.0f);
    EXPECT_FLOAT_EQ(t.engine.time().unscaledDeltaTime, 0.5f);
    t.engine.SetTimeScale(0.5f);
    t.engine.Tick(0.02);
    // 0.02 s is below the limit, so only the scale of 0.5 acts on it.
    EXPECT_FLOAT_EQ(t.engine.time().deltaTime, 0.01f);
}

namespace {
struct Marker : Component {};
// Belongs to two lists at once, that of Marker and its own, and both must follow the same node.
struct Special : Marker {};
} // namespace

// The per-type lists follow components that arrive, are destroyed (also during a walk) or move
// to the persistent scene, whether the type was first asked for before or after.
TEST(Scene, TypeListsFollowAddsDestroysAndMoves) {
    Engine engine;
    engine.RegisterScene("Test", [](Scene&) {});
    Scene& scene = engine.LoadSceneNow(0);
    // Returns the visited components in visiting order, so one comparison covers both membership
    // and order.
    auto walk = [](const Scene& s) {
        std::vector<const Marker*> seen;
        s.ForEachActive<Marker>([&](Marker& m) { seen.push_back(&m); });
        return seen;
    };
    Node& a = scene.CreateNode("a");
    Marker& first = a.AddComponent<Marker>();
    EXPECT_EQ(walk(scene), (std::vector<const Marker*>{&first})); // the list starts here
    Node& b = scene.CreateNode("b");
    Special& second = b.AddComponent<Special>();
    Node& c = scene.CreateNode("c");
    Marker& third = c.AddComponent<Marker>();
    EXPECT_EQ(walk(scene), (std::vector<const Marker*>{&first, &second, &third}));
    EXPECT_EQ(scene.Find<Special>(), &second); // a list made after the component
    b.SetActive(false);
    EXPECT_EQ(walk(scene), (std::vector<const Marker*>{&first, &third}));
    EXPECT_EQ(scene.Find<Special>(), nullptr);
    EXPECT_EQ(scene.FindIncludingInactive<Special>(), &second);

    // Destroyed in the middle of a walk: the rest is still visited once each.
    std::vector<const Marker*> seen;
    // Back on first, so that b's marker is due right after the first one when the walk destroys
    // it.
    b.SetActive(true);
    scene.ForEachActive<Marker>([&](Marker& m) {
        seen.push_back(&m);
        if (&m == &first) scene.Destroy(b);
    });
    EXPECT_EQ(seen, (std::vector<const Marker*>{&first, &third}));
    // A destroyed component is out of reach at once, even for the lookup that includes inactive
    // ones, though its memory is freed only in the next Tick.
    EXPECT_EQ(scene.FindIncludingInactive<Special>(), nullptr);
    engine.Tick(1.0 / 60); // frees b
    EXPECT_EQ(walk(scene), (std::vector<const Marker*>{&first, &third}));

    // The move takes the component out of this scene's list and into the persistent scene's,
    // without making a new one.
    scene.DontDestroyOnLoad(a);
    EXPECT_EQ(walk(scene), (std::vector<const Marker*>{&third}));
    EXPECT_EQ(walk(engine.persistent()), (std::vector<const Marker*>{&first}));
}

// Between walks the lists catch up on what turned on or off; whatever the mix of turns,
// arrivals and removals, a walk visits exactly the active ones in creation order.
TEST(Scene, TypeListsCatchUpOnTurnsLikeAFullLook) {
    TestScene t;
    Scene& scene = *t.scene;
    std::vector<Node*> nodes;
    // Runs parallel to nodes by index. Removed entries become null instead of being erased, so the
    // indexes stay matched and the creation order is kept.
    std::vector<Marker*> markers; // in creation order, null once destroyed
    auto add = [&](Node& parent) {
        Node& n = parent.CreateChild("n");
        markers.push_back(&n.AddComponent<Marker>());
        nodes.push_back(&n);
    };
    for (int i = 0; i < 6; ++i) {
        add(scene.root());
        // A parent switched off hides its child while the child's own flag stays on, so the lists
        // have to follow the whole branch.
        add(*nodes.back()); // a child, turned off with its parent
    }
    // A fixed seed repeats the same 400 steps, so a failing step number can be reproduced.
    Random::Seed(17);
    for (int step = 0; step < 400; ++step) {
        const int pick = Random::Range(0, int32_t(nodes.size()));
        Node* n = nodes[size_t(pick)];
        const int what = Random::Range(0, 10);
        // Values 0 to 7 turn the node on or off, 8 adds a child while there are fewer than 40
        // entries, and 9 removes the branch. A pick that is already null changes nothing, but the
        // walk is still compared.
        if (n && what < 8) {
            n->SetActive(!n->activeSelf());
        } else if (n && what == 8 && nodes.size() < 40) {
            add(*n);
        } else if (n && what == 9) {
            // The node and everything under it go.
            for (size_t i = 0; i < nodes.size(); ++i)
                for (Node* up = nodes[i]; up; up = up->parent())
                    if (up == n && nodes[i] != n) nodes[i] = nullptr, markers[i] = nullptr;
            markers[size_t(pick)] = nullptr;
            nodes[size_t(pick)] = nullptr;
            // Comes last, because the loop above climbs through parent pointers that must still be
            // valid.
            scene.Destroy(*n);
        }
        // Frames run on every third step only, so walks also meet several changes in a row and
        // destroyed nodes that no frame has dealt with yet.
        if (step % 3 == 0) t.Frame();
        std::vector<const Marker*> want, got;
        for (size_t i = 0; i < nodes.size(); ++i)
            if (nodes[i] && nodes[i]->ActiveInHierarchy()) want.push_back(markers[i]);
        // The expected list was built by asking every remaining node afresh, so a list that missed
        // a change differs here in content or order.
        scene.ForEachActive<Marker>([&](Marker& m) { got.push_back(&m); });
        ASSERT_EQ(got, want) << "step " << step;
    }
}

TEST(Scene, LocalMatrixFollowsEveryChangeOfTurn) {
    TestScene t;
    Node& n = t.scene->CreateNode("n");
    // The repeated 30 covers a turn that did not change, the later 0 a return to an earlier one,
    // and 720.5 more than two full turns.
    for (float degrees : {0.0f, 30.0f, 30.0f, -45.0f, 0.0f, 720.5f}) {
        n.rotation = degrees;
        Affine2 want = Affine2::TRS({0, 0}, degrees, {1, 1});
        Affine2 got = n.LocalMatrix();
        // Compared exactly, not within a tolerance: a matrix kept from an earlier turn must equal
        // a freshly built one bit for bit.
        EXPECT_EQ(got.a, want.a) << degrees;
        EXPECT_EQ(got.b, want.b) << degrees;
        EXPECT_EQ(got.c, want.c) << degrees;
        EXPECT_EQ(got.d, want.d) << degrees;
    }
}
