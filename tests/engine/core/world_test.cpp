/*
 * Checks a world's object life cycle, frame phases, lookups, node poses and random numbers by
 * running real frames on small scenes. Many tests attach Recorder components, which write label
 * and phase into one shared journal, and compare that journal with the exact order expected.
 * Objects are either made live with create_object, or gathered detached and handed over together
 * with adopt, as a loader does. Removal takes effect at the end of a frame, so tests that need an
 * object gone run a frame first and hold Refs, which turn empty, rather than plain pointers.
 */
#include "engine/core/world.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "tests/support/recorder.hpp"

namespace busao::testing {
namespace {

using motor::SceneObject;
using motor::Vec3;
using motor::World;

class WorldTest : public ::testing::Test {
 protected:
  // The journal is shared by the tests of the process, so what an earlier test wrote has to be
  // dropped first.
  void SetUp() override {
    journal().clear();
    world.log().set_quiet(true);
    world.open_scene("test", -1);
  }
  // The label is set only after add_component returns, so it is missing from anything recorded
  // during the call. Tests that check creation entries use detached objects, which run no phase
  // before adopt.
  Recorder& recorder(SceneObject& o, const std::string& label) {
    auto& r = o.add_component<Recorder>();
    r.label = label;
    return r;
  }
  // Builds detached objects the way a loader does, so on_creation runs after all exist.
  std::vector<std::unique_ptr<SceneObject>> batch;
  // The batch holds pointers, so the returned reference stays good while the vector grows and
  // after the batch is moved into adopt. The parent is set without keeping the world pose.
  SceneObject& detached(const std::string& name, SceneObject* parent = nullptr) {
    batch.push_back(world.make_detached(name));
    if (parent) batch.back()->set_parent(parent, false);
    return *batch.back();
  }
  World world;
};

TEST_F(WorldTest, FrameRunsThePhasesInTheTableOrder) {
  recorder(detached("o"), "a");
  world.adopt(std::move(batch), world.active_scene().handle);
  // One physics step is exactly one frame long here, so each frame has one physics entry. The
  // first phase appears in the first frame only.
  world.time().fixed_step = 0.02;
  world.run_frame(0.02);
  world.run_frame(0.02);
  const std::vector<std::string> expected = {"a:creation", "a:enabled", "a:first",   "a:physics", "a:frame",
                                             "a:after",    "a:physics", "a:frame",   "a:after"};
  EXPECT_EQ(journal(), expected);
}

TEST_F(WorldTest, PhysicsStepsFollowGameTimeAndTheTimeScale) {
  auto& o = world.create_object("o");
  recorder(o, "a");
  // Counts over the whole journal, which is not cleared between the frames, so the expected
  // numbers are running totals.
  auto count = [] { return std::count(journal().begin(), journal().end(), "a:physics"); };
  world.run_frame(0.05);  // 2 steps, 0.01 carried over
  EXPECT_EQ(count(), 2);
  world.run_frame(0.03);  // 0.04 -> 2 steps
  EXPECT_EQ(count(), 4);
  world.time().time_scale = 0;
  world.run_frame(0.5);
  EXPECT_EQ(count(), 4) << "a paused game takes no physics step";
  world.time().time_scale = 1;
  // Ten seconds would be about 500 steps of 0.02, but one frame takes at most kMaxPhysicsSteps.
  // The rest must not be simulated in this frame.
  world.run_frame(10.0);
  EXPECT_EQ(count(), 4 + motor::kMaxPhysicsSteps) << "a stall is capped";
}

// Looks during its own creation for an object that stands after it in the batch. It would see
// "missing" if objects were added and created one at a time.
struct Looker : motor::Component {
  static constexpr motor::PhaseSet kPhases = motor::kOnCreation;
  std::string seen;
  void on_creation() { seen = object().world().find("second") ? "found" : "missing"; }
};

TEST_F(WorldTest, WholeBatchExistsBeforeAnyOnCreation) {
  auto& first = detached("first");
  auto& looker = first.add_component<Looker>();
  detached("second");
  world.adopt(std::move(batch), world.active_scene().handle);
  EXPECT_EQ(looker.seen, "found");
}

TEST_F(WorldTest, CreationRunsInFileOrderWithEnabledRightAfterEach) {
  auto& a = detached("a");
  recorder(a, "a1");
  recorder(a, "a2");
  auto& b = detached("b", &a);
  recorder(b, "b");
  world.adopt(std::move(batch), world.active_scene().handle);
  // Parents come before children and components follow the order they were added in. Each is
  // enabled before the next one is created, so a2 is created when a1 is already enabled.
  const std::vector<std::string> expected = {"a1:creation", "a1:enabled", "a2:creation",
                                             "a2:enabled",  "b:creation", "b:enabled"};
  EXPECT_EQ(journal(), expected);
}

TEST_F(WorldTest, InactiveObjectsAreCreatedOnFirstActivation) {
  auto& parent = detached("parent");
  // The child's own flag stays on. It is held back only by its parent, so switching the parent on
  // is enough to create it, at once and without a frame.
  parent.set_active(false);
  auto& child = detached("child", &parent);
  recorder(child, "c");
  world.adopt(std::move(batch), world.active_scene().handle);
  world.run_frame(0.02);
  EXPECT_TRUE(journal().empty());
  parent.set_active(true);
  EXPECT_EQ(journal(), (std::vector<std::string>{"c:creation", "c:enabled"}));
  parent.set_active(false);
  parent.set_active(true);
  EXPECT_EQ(journal(), (std::vector<std::string>{"c:creation", "c:enabled", "c:disabled", "c:enabled"}))
      << "creation runs once";
}

TEST_F(WorldTest, SwitchingOffCascadesButKeepsOwnFlags) {
  auto& root = world.create_object("root");
  auto& mid = world.create_object("mid", &root);
  auto& leaf = world.create_object("leaf", &mid);
  auto& off = world.create_object("off", &mid);
  // Switched off before it gets its recorder, so this object is not live when root changes and
  // appears in neither list below.
  off.set_active(false);
  recorder(mid, "mid");
  recorder(leaf, "leaf");
  recorder(off, "off");
  // Drops what adding the recorders wrote, leaving only the effects of switching root off.
  journal().clear();
  root.set_active(false);
  EXPECT_EQ(journal(), (std::vector<std::string>{"mid:disabled", "leaf:disabled"}));
  EXPECT_TRUE(leaf.active_self());
  EXPECT_FALSE(leaf.active_in_hierarchy());
  journal().clear();
  root.set_active(true);
  EXPECT_EQ(journal(), (std::vector<std::string>{"mid:enabled", "leaf:enabled"}));
  EXPECT_FALSE(off.active_in_hierarchy()) << "an object switched off by its own flag stays off";
}

TEST_F(WorldTest, ADisabledComponentGetsNoPhases) {
  auto& o = world.create_object("o");
  auto& r = recorder(o, "a");
  // Lets the component have its first frame before it is disabled, so that the first phase cannot
  // be mistaken for a later one.
  world.run_frame(0.02);
  r.set_enabled(false);
  // Clears the entry written by disabling, so the check sees only what the frame itself calls.
  journal().clear();
  world.run_frame(0.02);
  EXPECT_TRUE(journal().empty());
  r.set_enabled(true);
  EXPECT_EQ(journal(), (std::vector<std::string>{"a:enabled"}));
}

// Removes its target from inside a frame and notes, right after the call, whether the lookup by
// name already skips it while the reference still reaches it. The name searched for is fixed, so
// the target has to be called "victim".
struct Remover : motor::Component {
  static constexpr motor::PhaseSet kPhases = motor::kEachFrame;
  motor::Ref<SceneObject> target;
  bool still_there = false;
  void each_frame() {
    if (!target) return;
    target->remove();
    still_there = object().world().find("victim") == nullptr && target.get() != nullptr;
  }
};

TEST_F(WorldTest, RemovalWaitsForTheEndOfTheFrame) {
  auto& victim = world.create_object("victim");
  auto& child = world.create_object("child", &victim);
  recorder(child, "child");
  auto& remover = world.create_object("remover").add_component<Remover>();
  remover.target = &victim;
  motor::Ref<SceneObject> child_ref(&child);
  world.run_frame(0.02);
  EXPECT_TRUE(remover.still_there) << "lookups skip it at once, but the object lives to the end of the frame";
  EXPECT_FALSE(remover.target) << "gone after the frame";
  EXPECT_FALSE(child_ref) << "descendants go with it";
  // The child is disabled as part of being destroyed, after the phases of the frame, so this is
  // the last entry written.
  EXPECT_EQ(journal().back(), "child:disabled");
}

// The memory and the bookkeeping of a destroyed object go to the next one made: a
// reference to the old one must stay empty and must not find the newcomer.
TEST_F(WorldTest, AReferenceToADestroyedObjectStaysEmptyWhenItsPlaceIsReused) {
  // References are taken before remove() and must all turn empty once the frame ends. As many new
  // objects are then made as were destroyed, to give the old places a chance of being used again.
  std::vector<motor::Ref<SceneObject>> old_refs;
  std::vector<motor::Ref<motor::Component>> old_component_refs;
  for (int i = 0; i < 4; ++i) {
    auto& o = world.create_object("old");
    old_component_refs.emplace_back(&o.add_component<FrameCounter>());
    old_refs.emplace_back(&o);
    o.remove();
  }
  world.run_frame(0.02);
  std::vector<motor::Ref<SceneObject>> new_refs;
  for (int i = 0; i < 4; ++i) {
    auto& o = world.create_object("new");
    o.add_component<FrameCounter>();
    new_refs.emplace_back(&o);
  }
  for (int i = 0; i < 4; ++i) {
    EXPECT_FALSE(old_refs[i]) << i;
    EXPECT_FALSE(old_component_refs[i]) << i;
    ASSERT_TRUE(new_refs[i]) << i;
    EXPECT_EQ(new_refs[i]->name(), "new");
  }
  new_refs[0]->remove();
  world.run_frame(0.02);
  EXPECT_FALSE(new_refs[0]);
  EXPECT_TRUE(new_refs[1]) << "removing one leaves the references to the others alone";
}

TEST_F(WorldTest, RemoveAfterADelayOfGameTime) {
  auto& o = world.create_object("o");
  motor::Ref<SceneObject> ref(&o);
  o.remove_after(0.1);
  // Three frames reach 0.075 s, short of the 0.1 s delay. The fourth reaches 0.1 s and takes the
  // object away at its end.
  for (int i = 0; i < 3; ++i) world.run_frame(0.025);
  EXPECT_TRUE(ref);
  world.run_frame(0.025);
  EXPECT_FALSE(ref) << "gone at the end of the first frame at or past its time";
}

TEST_F(WorldTest, LookupsFindActiveObjectsOnly) {
  auto& a = world.create_object("bus");
  a.set_tag("Player");
  auto& b = world.create_object("bus");
  b.set_tag("Player");
  // The object made first is the one switched off, so a lookup that returned the first match
  // without checking for activity would give the wrong one.
  a.set_active(false);
  EXPECT_EQ(world.find("bus"), &b);
  EXPECT_EQ(world.find_with_tag("Player"), &b);
  EXPECT_EQ(world.find_all_with_tag("Player").size(), 1u);
  EXPECT_EQ(world.find("nobody"), nullptr);
  EXPECT_TRUE(b.compare_tag("Player"));
  auto& c = b.add_component<FrameCounter>();
  a.add_component<FrameCounter>();
  EXPECT_EQ(world.find_component<FrameCounter>(), &c);
}

TEST_F(WorldTest, ComponentsInChildrenSkipHiddenOnesUnlessAsked) {
  auto& root = world.create_object("root");
  auto& hidden = world.create_object("hidden", &root);
  hidden.set_active(false);
  auto& counter = hidden.add_component<FrameCounter>();
  // Without the argument a switched-off child is passed over, and null is returned when nothing
  // else matches. Passing true includes it.
  EXPECT_EQ(root.get_component_in_children<FrameCounter>(), nullptr);
  EXPECT_EQ(root.get_component_in_children<FrameCounter>(true), &counter);
}

TEST_F(WorldTest, ParentingKeepsOrSetsTheWorldPose) {
  auto& parent = world.create_object("parent");
  parent.node().set_local_position({10, 0, 0});
  parent.node().set_local_euler({0, 90, 0});
  parent.node().set_local_scale({2, 2, 2});
  auto& child = world.create_object("child");
  child.node().set_local_position({1, 2, 3});
  // Keeping the world pose means working out new local values: under a parent scaled by 2 the
  // child needs a local scale of 0.5 to still show 1 in the world.
  child.set_parent(&parent, true);
  EXPECT_TRUE(motor::nearly_equal(child.node().position(), {1, 2, 3}));
  EXPECT_NEAR(child.node().lossy_scale().x, 1.0f, 1e-5);
  auto& other = world.create_object("other");
  other.node().set_local_position({0, 0, 1});
  // Here the local values are kept and the world pose follows: (0,0,1) scaled by 2 is (0,0,2), a
  // yaw of 90 turns that to (2,0,0), and the parent's (10,0,0) is added.
  other.set_parent(&parent, false);
  EXPECT_TRUE(motor::nearly_equal(other.node().position(), {12, 0, 0})) << "local (0,0,1) turned by 90 and scaled by 2";
  EXPECT_EQ(parent.child_count(), 2);
  EXPECT_EQ(parent.child(1), &other);
  EXPECT_EQ(other.sibling_index(), 1);
  // The call is refused and leaves the parent a root. Accepting it would close a loop in the
  // hierarchy.
  parent.set_parent(&child);
  EXPECT_EQ(parent.parent(), nullptr) << "an object cannot go under its own descendant";
}

TEST_F(WorldTest, TranslateInAnotherNodesAxesIgnoresItsScale) {
  auto& axes = world.create_object("axes");
  axes.node().set_local_euler({0, 90, 0});
  axes.node().set_local_scale({5, 5, 5});
  auto& walker = world.create_object("walker");
  // A yaw of 90 turns +x to -z, so -2 along x becomes +2 along z. If the scale of 5 counted, the
  // walker would end at z = 10.
  walker.node().translate({-2, 0, 0}, &axes.node());
  EXPECT_TRUE(motor::nearly_equal(walker.node().position(), {0, 0, 2}));
  walker.node().rotate_local({0, 90, 0});
  walker.node().rotate_local({0, 90, 0});
  EXPECT_NEAR(walker.node().euler().y, 180, 1e-3);
}

// World poses are kept between moves: every way of moving a node, or a node above it,
// must show in the poses below it when they are next read.
TEST_F(WorldTest, KeptWorldPosesFollowEveryMoveAbove) {
  auto& root = world.create_object("root");
  auto& mid = world.create_object("mid", &root);
  auto& leaf = world.create_object("leaf", &mid);
  mid.node().set_local_position({0, 0, 1});
  leaf.node().set_local_position({1, 0, 0});
  EXPECT_TRUE(motor::nearly_equal(leaf.node().position(), {1, 0, 1}));  // kept from here on

  // One step of a chain: the moves pile up, so each expected position depends on all the rows
  // before it. Adding or reordering a row changes the ones that follow.
  struct Move {
    const char* what;
    std::function<void()> move;
    Vec3 leaf_position;
  };
  // Turning root takes the leaf's offset (1,0,1) to (1,0,-1), and scaling doubles it to (2,0,-2),
  // which added to (10,0,0) gives (12,0,-2). After re-parenting, the leaf stands 8 to the left of
  // root, so moving root to the origin leaves it at -8. The last row walks 1 along root's turned
  // x, which is -z, without root's scale.
  const std::vector<Move> moves = {
      {"root moved", [&] { root.node().set_local_position({10, 0, 0}); }, {11, 0, 1}},
      {"root turned", [&] { root.node().set_local_euler({0, 90, 0}); }, {11, 0, -1}},
      {"root scaled", [&] { root.node().set_local_scale({2, 2, 2}); }, {12, 0, -2}},
      {"mid put by world position", [&] { mid.node().set_position({0, 0, 0}); }, {0, 0, -2}},
      {"mid turned in the world", [&] { mid.node().set_rotation(motor::Quat(1, 0, 0, 0)); }, {2, 0, 0}},
      {"leaf re-parented to the root, keeping its pose", [&] { leaf.set_parent(&root, true); }, {2, 0, 0}},
      {"root moved again", [&] { root.node().set_local_position({0, 0, 0}); }, {-8, 0, 0}},
      {"root walked in world axes", [&] { root.node().translate({3, 0, 0}, nullptr); }, {-5, 0, 0}},
      {"leaf walked in the root's axes", [&] { leaf.node().translate({1, 0, 0}, &root.node()); }, {-5, 0, -1}},
  };
  for (const Move& m : moves) {
    m.move();
    EXPECT_TRUE(motor::nearly_equal(leaf.node().position(), m.leaf_position, 1e-4f))
        << m.what << ": " << leaf.node().position().x << ", " << leaf.node().position().y << ", "
        << leaf.node().position().z;
    // The last column of the matrix is the translation, so it has to agree with position(), which
    // is read on its own.
    const motor::Mat4 m4 = leaf.node().local_to_world();
    // Going to world space and back uses the matrix and its inverse. An inverse left over from
    // before the move would not return the same point.
    EXPECT_TRUE(motor::nearly_equal(leaf.node().inverse_transform_point(leaf.node().transform_point({1, 2, 3})),
                                    {1, 2, 3}, 1e-3f))
        << m.what << ": the kept inverse matches the kept pose";
    EXPECT_TRUE(motor::nearly_equal(Vec3(m4[3]), leaf.node().position(), 1e-4f)) << m.what;
  }
  // Read while root is still the parent. Without keeping the pose, these same numbers become the
  // world position, because no parent is left to change them.
  const Vec3 local = leaf.node().local_position();
  leaf.set_parent(nullptr, false);
  EXPECT_TRUE(motor::nearly_equal(leaf.node().position(), local)) << "made a root without keeping its pose";
}

// The lists the frame asks for are kept, and each change that adds to one or takes from
// it shows in the next answer, the same as a walk over every object.
TEST_F(WorldTest, KeptComponentListsMatchAFreshLookAfterEachChange) {
  auto& a = world.create_object("a");
  auto& ca = a.add_component<FrameCounter>();
  auto& b = world.create_object("b");
  // Compares the kept lists with a new search, once for active objects and once with switched-off
  // ones included. The vectors are compared element by element, so the order has to match too.
  auto same = [&](const char* after) {
    const auto kept = world.active_components<FrameCounter>();
    const auto fresh = world.find_components<FrameCounter>();
    EXPECT_EQ(std::vector<FrameCounter*>(kept.begin(), kept.end()), fresh) << after;
    const auto kept_all = world.all_components<FrameCounter>();
    const auto fresh_all = world.find_components<FrameCounter>(true);
    EXPECT_EQ(std::vector<FrameCounter*>(kept_all.begin(), kept_all.end()), fresh_all) << after << " (switched-off too)";
  };
  // Asks once before any change, so that the later calls test lists that already exist and not
  // ones built for the first time.
  same("first ask");
  auto& cb = b.add_component<FrameCounter>();
  same("a component added to an active object");
  b.set_active(false);
  same("its object switched off");
  b.set_active(true);
  same("switched on again");
  // The lists go by whether the object is active and not by the component's own flag, so a
  // disabled component stays in both.
  cb.set_enabled(false);
  same("the component disabled (find_components still lists it)");
  auto& child = world.create_object("child", &a);
  child.add_component<FrameCounter>();
  a.set_active(false);
  same("a parent switched off hides its child's too");
  a.set_active(true);
  b.remove();
  // The removed object leaves the world at the end of this frame, so the comparison waits until
  // after it.
  world.run_frame(1.0 / 60);
  same("an object destroyed");
  EXPECT_EQ(world.active_components<FrameCounter>().front(), &ca);
  // An object that brings no component of this type must leave the kept lists as they were.
  world.create_object("plain");
  same("an object with no components created");
}

/// Counts its calls in two listed phases, and also sits in no list: a kind with no
/// listed phase next to it keeps the bookkeeping of the others honest.
struct Tally : motor::Component {
  static constexpr motor::PhaseSet kPhases = motor::kEachFrame | motor::kAfterEachFrame;
  int frames = 0;
  int afters = 0;
  void each_frame() { ++frames; }
  void after_each_frame() { ++afters; }
};
// Declares no phases, so it is not called in any frame. Every third object carries one beside its
// Tally.
struct Inert : motor::Component {};

// Components that stop being live and others that become live between frames (disabled,
// switched off with their object, destroyed, added) trade places in the phase lists; the
// lists are compacted at the end of a frame. After every such churn each component that
// is live when the frame starts is called exactly once in each of its phases, and no
// other is called at all.
TEST_F(WorldTest, PhaseListsCallEachLiveComponentOnceThroughChurn) {
  std::vector<SceneObject*> objects;
  // Held as references because the removals below destroy some of them. Dead entries stay in the
  // vector, so an index means the same component throughout the test.
  std::vector<motor::Ref<motor::Component>> tallies;
  auto add = [&](int i) {
    auto& o = world.create_object("o" + std::to_string(i));
    if (i % 3 == 0) o.add_component<Inert>();
    tallies.emplace_back(&o.add_component<Tally>());
    objects.push_back(&o);
  };
  for (int i = 0; i < 24; ++i) add(i);
  world.run_frame(0.02);  // their first frame
  // A fixed seed repeats the same churn on each run, so a failing round can be reproduced.
  motor::Random pick(7);
  for (int round = 0; round < 40; ++round) {
    for (int k = 0; k < 5; ++k) {
      // The upper bound of range is excluded, so the index stays inside the vector, which grows as
      // objects are added.
      const auto i = static_cast<std::size_t>(pick.range(0, static_cast<int>(tallies.size())));
      auto* t = static_cast<Tally*>(tallies[i].get());
      // Skips components destroyed in an earlier round. One removed in this round is still
      // reachable, so it may be picked and changed again.
      if (!t) continue;
      // Draws 0 to 3, so the default case is the 3 and adds an object about one time in four,
      // making up for those removed.
      switch (pick.range(0, 4)) {
        case 0: t->set_enabled(!t->enabled()); break;
        case 1: t->object().set_active(!t->object().active_self()); break;
        case 2: t->object().remove(); break;
        default: add(static_cast<int>(tallies.size())); break;
      }
    }
    // Destroys what this round removed before liveness is noted. Otherwise an object waiting for
    // removal could be counted among those expected to run.
    world.destroy_removed();
    std::vector<std::pair<int, int>> before;
    std::vector<bool> live;
    for (auto& ref : tallies) {
      auto* t = static_cast<Tally*>(ref.get());
      // Destroyed components get a zero entry, so that the counts, the live flags and the tallies
      // share the same index.
      before.emplace_back(t ? t->frames : 0, t ? t->afters : 0);
      live.push_back(t && t->is_live());
    }
    world.run_frame(0.02);  // a newly live one has its first frame here, then each_frame
    for (std::size_t i = 0; i < tallies.size(); ++i) {
      auto* t = static_cast<Tally*>(tallies[i].get());
      if (!t) continue;
      // The counts are compared as differences over one frame: 2 would mean a component listed
      // twice, and 0 for a live one that it was lost from the list.
      const int expected = live[i] ? 1 : 0;
      EXPECT_EQ(t->frames - before[i].first, expected) << "round " << round << ", component " << i;
      EXPECT_EQ(t->afters - before[i].second, expected) << "round " << round << ", component " << i;
    }
  }
}

TEST_F(WorldTest, SurvivorsOutliveTheirSceneAndOthersDoNot) {
  auto& keep = world.create_object("keep");
  auto& child = world.create_object("child", &keep);
  auto& parent_of_kept = world.create_object("holder");
  auto& nested = world.create_object("nested", &parent_of_kept);
  nested.node().set_local_position({1, 0, 0});
  parent_of_kept.node().set_local_position({5, 0, 0});
  world.create_object("drop");
  keep.survive_scene_loads();
  // Only the nested object survives, not its holder, so it has to leave its parent. It becomes a
  // root and keeps its world position, 5 + 1 = 6 along x.
  nested.survive_scene_loads();
  // Unloading destroys the scene's objects without a frame being run. The child was not marked
  // itself but survives along with its parent.
  world.unload_scene(world.active_scene().handle);
  world.open_scene("next", 1);
  EXPECT_NE(world.find("keep"), nullptr);
  EXPECT_NE(world.find("child"), nullptr);
  EXPECT_EQ(world.find("drop"), nullptr);
  ASSERT_NE(world.find("nested"), nullptr);
  EXPECT_TRUE(motor::nearly_equal(nested.node().position(), {6, 0, 0})) << "made a root where it stood";
  (void)child;
}

TEST_F(WorldTest, RandomRangeExcludesTheMaximumAndReplays) {
  motor::Random r(42);
  std::set<int> seen;
  // With 2000 draws from three values, each is practically certain to turn up, so the set shows
  // both that 6 is left out and that 3 and 5 are reached.
  for (int i = 0; i < 2000; ++i) seen.insert(r.range(3, 6));
  EXPECT_EQ(seen, (std::set<int>{3, 4, 5}));
  // An empty range gives its minimum, so a caller that picks an index from an empty list gets 0
  // and must check the size first.
  EXPECT_EQ(r.range(4, 4), 4);
  EXPECT_EQ(r.range(7, 2), 7) << "a minimum above the maximum gives the minimum";
  // Two generators with the same seed must give the same values in the same order, which is what
  // makes a run repeatable.
  motor::Random a(7), b(7);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(a.range(0, 1000), b.range(0, 1000));
  for (int i = 0; i < 100; ++i) {
    // Unlike the whole-number range, the check here allows both ends to be returned.
    const float f = r.uniform(-1, 1);
    EXPECT_GE(f, -1);
    EXPECT_LE(f, 1);
  }
}

}  // namespace
}  // namespace busao::testing
