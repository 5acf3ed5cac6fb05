/*
 * Checks when and in which order behaviours get their callbacks, how destruction waits for the end
 * of the frame, and how handles, queries and parenting behave. Recorders append lines such as
 * "r.Update" to one shared list, Frames steps the scene, and Take hands over the lines gathered so
 * far and empties the list. Several tests run one frame and call Take first, to drop the Awake,
 * OnEnable and Start lines before the step they examine.
 */
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/scene/scene.h"
#include "support/host_fixture.h"

namespace tarvik {
namespace {

// One list for all recorders, so that the order between different behaviours can be seen. It lives
// for the whole run and must be cleared for each test.
std::vector<std::string>& Calls() {
    static std::vector<std::string> calls;
    return calls;
}

// Writes down each callback as its tag, a dot and the callback's name. The tag tells several
// recorders in one scene apart.
class Recorder : public Behaviour {
public:
    explicit Recorder(std::string tag = "r") : Tag(std::move(tag)) {}
    std::string Tag;

protected:
    void Awake() override { Calls().push_back(Tag + ".Awake"); }
    void OnEnable() override { Calls().push_back(Tag + ".OnEnable"); }
    void Start() override { Calls().push_back(Tag + ".Start"); }
    void Update() override { Calls().push_back(Tag + ".Update"); }
    void LateUpdate() override { Calls().push_back(Tag + ".LateUpdate"); }
    void OnDisable() override { Calls().push_back(Tag + ".OnDisable"); }
    void OnDestroy() override { Calls().push_back(Tag + ".OnDestroy"); }
};

class Early : public Recorder {
public:
    // Lower values run first. Recorder sets none, and the order test expects plain recorders to
    // run between -10 and 10.
    static constexpr int ExecutionOrder = -10;
    Early() : Recorder("early") {}
};

class Late : public Recorder {
public:
    static constexpr int ExecutionOrder = 10;
    Late() : Recorder("late") {}
};

class SceneLifecycleTest : public test::HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        // Cleared after the base set-up, so that a line recorded during it does not reach the
        // test.
        Calls().clear();
    }
    // Reading uses the lines up: a second call with nothing in between gives an empty list.
    std::vector<std::string> Take() {
        std::vector<std::string> taken = Calls();
        Calls().clear();
        return taken;
    }
};

using Strings = std::vector<std::string>;

TEST_F(SceneLifecycleTest, AddingWakesAtOnceAndStartComesBeforeTheFirstUpdate) {
    SceneObject& object = Scene::Create("Object");
    object.Add<Recorder>();
    // No frame has run yet, so both callbacks came from inside Add.
    EXPECT_EQ(Take(), (Strings{"r.Awake", "r.OnEnable"}));
    Frames(2);
    // Start belongs to the first frame only; the second frame adds just the two updates.
    EXPECT_EQ(Take(), (Strings{"r.Start", "r.Update", "r.LateUpdate", "r.Update", "r.LateUpdate"}));
}

TEST_F(SceneLifecycleTest, UpdatesRunByExecutionOrderThenAge) {
    SceneObject& object = Scene::Create("Object");
    // Added out of order on purpose: late, a, early, b. Sorted by execution order this gives early
    // (-10), a, b, late (10), with a before b because it was added first.
    object.Add<Late>();
    object.Add<Recorder>("a");
    object.Add<Early>();
    object.Add<Recorder>("b");
    Frames(1);
    Take();
    Frames(1);
    // Every Update of the frame comes before the first LateUpdate; the two passes are not mixed
    // per behaviour.
    EXPECT_EQ(Take(), (Strings{"early.Update", "a.Update", "b.Update", "late.Update", "early.LateUpdate",
                               "a.LateUpdate", "b.LateUpdate", "late.LateUpdate"}));
}

TEST_F(SceneLifecycleTest, DeactivatingAParentDisablesAndReactivatingEnables) {
    SceneObject& parent = Scene::Create("Parent");
    SceneObject& child = Scene::Create("Child", &parent);
    child.Add<Recorder>();
    Frames(1);
    Take();
    parent.SetActive(false);
    EXPECT_FALSE(child.ActiveInScene());
    // ActiveSelf is the object's own switch and stays on; ActiveInScene also depends on the
    // parents.
    EXPECT_TRUE(child.ActiveSelf());
    Frames(1);
    parent.SetActive(true);
    // The frame run while the parent was off leaves no line. OnEnable is there without another
    // frame, so SetActive calls it directly.
    EXPECT_EQ(Take(), (Strings{"r.OnDisable", "r.OnEnable"}));
}

TEST_F(SceneLifecycleTest, AnInactiveObjectWakesButStartsOnlyWhenActivated) {
    SceneObject& object = Scene::Create("Object");
    object.SetActive(false);
    object.Add<Recorder>();
    Frames(1);
    // Awake comes with Add even on an inactive object; OnEnable and Start are held back.
    EXPECT_EQ(Take(), (Strings{"r.Awake"}));
    object.SetActive(true);
    Frames(1);
    EXPECT_EQ(Take(), (Strings{"r.OnEnable", "r.Start", "r.Update", "r.LateUpdate"}));
}

TEST_F(SceneLifecycleTest, DestructionWaitsForTheEndOfTheFrameAndReachesInactiveOnes) {
    SceneObject& root = Scene::Create("Root");
    SceneObject& hidden = Scene::Create("Hidden", &root);
    hidden.SetActive(false);
    hidden.Add<Recorder>("hidden");
    root.Add<Recorder>("root");
    // Handles are taken while the objects live, because the plain references root and hidden must
    // not be used once the frame below has freed them.
    Ref<SceneObject> rootRef = &root;
    Ref<Recorder> hiddenRef = hidden.Get<Recorder>();
    Frames(1);
    Take();

    root.Destroy();
    EXPECT_TRUE(rootRef);  // still there until the end of the frame
    EXPECT_TRUE(root.Destroyed());
    Frames(1);
    // The frame gives root no more updates, although it is removed only at the end. The hidden
    // recorder has no OnDisable line because it was never enabled, yet it still gets OnDestroy.
    EXPECT_EQ(Take(), (Strings{"root.OnDisable", "root.OnDestroy", "hidden.OnDestroy"}));
    EXPECT_FALSE(rootRef);
    EXPECT_FALSE(hiddenRef);
    EXPECT_EQ(rootRef.Get(), nullptr);
    EXPECT_EQ(Scene::ObjectCount(), 0);
}

TEST_F(SceneLifecycleTest, ABehaviourCanBeDestroyedAlone) {
    SceneObject& object = Scene::Create("Object");
    Recorder& first = object.Add<Recorder>("first");
    object.Add<Recorder>("second");
    Ref<Recorder> firstRef = &first;
    Frames(1);
    Take();
    first.Destroy();
    Frames(1);
    // The sibling finishes its frame, LateUpdate included, before the destroyed one gets its last
    // callbacks.
    EXPECT_EQ(Take(), (Strings{"second.Update", "second.LateUpdate", "first.OnDisable", "first.OnDestroy"}));
    EXPECT_FALSE(firstRef);
    EXPECT_EQ(object.Behaviours().size(), 1u);
    EXPECT_EQ(object.Get<Recorder>()->Tag, "second");
}

// Clean-up that destroys a helper behaviour on its own object, as it goes.
class DestroysHelperOnDestroy : public Recorder {
public:
    DestroysHelperOnDestroy() : Recorder("owner") {}
    Ref<Recorder> Helper;

protected:
    // Runs while the whole object is being destroyed, so the helper may be on its way out already.
    // The handle is checked first because it reads as empty once the helper is gone.
    void OnDestroy() override {
        Recorder::OnDestroy();
        if (Helper) {
            Helper->Destroy();
        }
    }
};

TEST_F(SceneLifecycleTest, DestroyingASiblingFromADestructionCallbackIsSafe) {
    SceneObject& object = Scene::Create("Object");
    auto& owner = object.Add<DestroysHelperOnDestroy>();
    owner.Helper = &object.Add<Recorder>("helper");
    Frames(1);
    Take();
    object.Destroy();
    // The second frame would show a destruction queued from inside the callback and run late, as a
    // second helper.OnDestroy line.
    Frames(2);
    // All behaviours are disabled before the first is destroyed, and the helper is destroyed once
    // although both its object and its sibling asked for it.
    EXPECT_EQ(Take(), (Strings{"owner.OnDisable", "helper.OnDisable", "owner.OnDestroy", "helper.OnDestroy"}));
    EXPECT_EQ(Scene::ObjectCount(), 0);
}

TEST_F(SceneLifecycleTest, ASlotReusedByANewObjectDoesNotReviveAnOldHandle) {
    Ref<SceneObject> old = &Scene::Create("Old");
    old->Destroy();
    // Frees the old object before the new one is made, so that its slot can be taken again.
    Frames(1);
    Ref<SceneObject> fresh = &Scene::Create("Fresh");
    EXPECT_FALSE(old);
    EXPECT_TRUE(fresh);
    // Even with the slot in use again, the old handle must neither come alive nor equal the new
    // one.
    EXPECT_FALSE(old == fresh);
}

class Thrower : public Behaviour {
protected:
    void Update() override { throw std::invalid_argument("bad value"); }
};

TEST_F(SceneLifecycleTest, AnExceptionInACallbackIsLoggedAndTheFrameGoesOn) {
    SceneObject& object = Scene::Create("Object");
    object.Add<Thrower>();
    // Late runs after the thrower, so its line at the end shows that the exception stopped neither
    // the other behaviours nor the LateUpdate pass.
    object.Add<Late>();
    Frames(1);
    EXPECT_TRUE(LoggedLine(LogLevel::Error, "invalid_argument: bad value"));
    EXPECT_EQ(Take().back(), "late.LateUpdate");
}

TEST_F(SceneLifecycleTest, DisablingABehaviourStopsItsUpdates) {
    SceneObject& object = Scene::Create("Object");
    Recorder& recorder = object.Add<Recorder>();
    Frames(1);
    Take();
    recorder.SetEnabled(false);
    Frames(1);
    recorder.SetEnabled(true);
    // Both callbacks come from SetEnabled itself. The frame in between adds no update, and
    // enabling again does not repeat Awake.
    EXPECT_EQ(Take(), (Strings{"r.OnDisable", "r.OnEnable"}));
}

class Marker : public Behaviour {};
class Other : public Behaviour {};

TEST_F(SceneLifecycleTest, QueriesFindByPathAndTypeIncludingInactiveOnesOnRequest) {
    SceneObject& world = Scene::Create("World");
    SceneObject& tanks = Scene::Create("Tanks", &world);
    SceneObject& tank = Scene::Create("Tank", &tanks);
    tank.Add<Marker>();
    tanks.SetActive(false);

    // An object's Find starts at its children, while Scene::Find starts at the name of a root.
    // Both reach inactive objects; an empty path finds nothing, not the object itself.
    EXPECT_EQ(world.Find("Tanks/Tank"), &tank);
    EXPECT_EQ(Scene::Find("World/Tanks/Tank"), &tank);
    EXPECT_EQ(world.Find("Tanks/None"), nullptr);
    EXPECT_EQ(world.Find(""), nullptr);
    // Tank's own switch is on, but the inactive Tanks above it takes it out of the default search.
    // Passing true includes it.
    EXPECT_EQ(world.GetInDescendants<Marker>(), nullptr);
    EXPECT_NE(world.GetInDescendants<Marker>(true), nullptr);
    EXPECT_EQ(Scene::FindFirst<Marker>(), nullptr);
    EXPECT_NE(Scene::FindFirst<Marker>(true), nullptr);
    EXPECT_EQ(Scene::FindFirst<Other>(true), nullptr);

    tanks.Add<Other>();
    EXPECT_EQ(tank.GetInParents<Other>(), nullptr);  // "Tanks" is inactive
    EXPECT_EQ(tank.GetInParents<Other>(true), tanks.Get<Other>());
    world.Add<Other>();
    // The search goes on past the inactive Tanks and finds the next match higher up.
    EXPECT_EQ(tank.GetInParents<Other>(), world.Get<Other>());
    std::vector<Marker*> all;
    Scene::FindAll<Marker>(all, true);
    EXPECT_EQ(all.size(), 1u);
}

TEST_F(SceneLifecycleTest, AnObjectCannotBecomeItsOwnDescendant) {
    SceneObject& parent = Scene::Create("Parent");
    SceneObject& child = Scene::Create("Child", &parent);
    // Parent above Child above Parent would be a loop, so the call is refused with an exception.
    EXPECT_THROW(parent.SetParent(&child), std::invalid_argument);
    child.SetParent(nullptr);
    // Child without a parent becomes a root of its own, beside Parent.
    EXPECT_EQ(Scene::Roots().size(), 2u);
}

}  // namespace
}  // namespace tarvik
