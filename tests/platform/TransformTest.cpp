/*
 * Checks the world values that transforms derive through their parents in two ways: against
 * hand-worked numbers within a tolerance, and bit for bit against the same products formed
 * directly with glm. The tests share a fixture of one parent and one child, write local values or
 * world poses into it, then read the world back. Some also follow the bookkeeping behind kept
 * values: the moved mark, the world version and the list of watched moves. Order matters there,
 * because reading a world value settles the mark, so a test has to look at the mark first.
 */
#include "platform/core/SameBits.h"
#include "tests/platform/EngineFixture.h"
#include <cstring>
#include <functional>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>
#include <vector>

using namespace platform;

namespace {

// An absolute bound for one component. Floats between 4 and 8 lie about 4.8e-7 apart, so 1e-5
// leaves room for some twenty steps of rounding at that size.
constexpr float kTol = 1e-5f;

void ExpectNear(const glm::vec3& actual, const glm::vec3& expected) {
    EXPECT_NEAR(actual.x, expected.x, kTol);
    EXPECT_NEAR(actual.y, expected.y, kTol);
    EXPECT_NEAR(actual.z, expected.z, kTol);
}

// A positive angle takes +Z to +X and +X to -Z; the worked numbers below rely on this direction.
glm::quat AroundY(float degrees) {
    return glm::angleAxis(glm::radians(degrees), glm::vec3(0, 1, 0));
}
// A positive angle takes +Y to +Z and +Z to -Y.
glm::quat AroundX(float degrees) {
    return glm::angleAxis(glm::radians(degrees), glm::vec3(1, 0, 0));
}

// The matrices as glm forms them; the game's state hash depends on every bit of them.
glm::mat4 GlmLocal(const Transform& t) {
    // Translate, turn, scale: a point is scaled first and moved last. The calls must stay in this
    // grouping, because float products rounded in another order can differ in their last bits and
    // the bit comparisons would fail.
    glm::mat4 m = glm::translate(glm::mat4(1.0f), t.localPosition.get());
    m *= glm::mat4_cast(t.localRotation.get());
    return glm::scale(m, t.localScale.get());
}
// Multiplies from the root downwards, so three levels give (root * middle) * leaf. Regrouping as
// root * (middle * leaf) is equal in algebra but not in float bits.
glm::mat4 GlmWorld(const Transform& t) {
    return t.parent() ? GlmWorld(*t.parent()) * GlmLocal(t) : GlmLocal(t);
}
// Turns are multiplied as quaternions and not taken out of the world matrix, so a parent's scale
// or mirror has no influence on the result.
glm::quat GlmRotation(const Transform& t) {
    return t.parent() ? GlmRotation(*t.parent()) * t.localRotation.get() : t.localRotation.get();
}

struct TransformTest : testing_support::EngineFixture, ::testing::Test {
    // Parent at (1, 2, 3), turned 90° about Y (local +X points to world -Z), scaled 2.
    TransformTest() {
        parent->transform.localPosition = {1, 2, 3};
        parent->transform.localRotation = AroundY(90);
        parent->transform.localScale = glm::vec3(2);
        child->transform.localPosition = {1, 0, 0.5f};
        child->transform.localRotation = AroundX(90);
    }
    // These initialisers run before the constructor's body, which already writes through both
    // pointers. The parent must be declared first, since the child's initialiser uses it.
    GameObject* parent = engine.CreateObject("Parent");
    GameObject* child = engine.CreateObject("Child", parent);
};

TEST_F(TransformTest, WorldValuesComposeThroughParent) {
    // Local (1, 0, 0.5) scaled to (2, 0, 1), turned to (1, 0, -2), moved by (1, 2, 3).
    ExpectNear(child->transform.position(), {2, 2, 1});
    // Forward (0, 0, 1) turned 90° about X is (0, -1, 0), which the Y turn leaves alone; right
    // (1, 0, 0) is unchanged by X and turned to (0, 0, -1) by Y.
    ExpectNear(child->transform.forward(), {0, -1, 0});
    ExpectNear(child->transform.right(), {0, 0, -1});
    ExpectNear(child->transform.lossyScale(), glm::vec3(2));

    GameObject* grandchild = engine.CreateObject("Grandchild", child);
    grandchild->transform.localPosition = {0, 0, 1}; // along the child's forward, scaled by 2
    // The sum is (2, 0, 1): one unit along the child's forward (0, -1, 0), doubled by the parent's
    // scale.
    ExpectNear(grandchild->transform.position(), glm::vec3(2, 2, 1) + glm::vec3(0, -2, 0));
}

TEST_F(TransformTest, SetPositionAndRotationInWorldRoundTrip) {
    const glm::vec3 target(-4, 7.5f, 0.25f);
    child->transform.SetPosition(target);
    ExpectNear(child->transform.position(), target);
    // The parent's turn and scale are undone in the local value.
    ExpectNear(child->transform.localPosition, glm::vec3(1.375f, 2.75f, -2.5f));

    // X and Y turns do not commute, so this target also shows up a local turn that was composed in
    // the wrong order.
    const glm::quat world = AroundX(30) * AroundY(-45);
    child->transform.SetRotation(world);
    // A quaternion and its negation are the same turn, so the dot product may come out as 1 or -1.
    EXPECT_NEAR(std::abs(glm::dot(child->transform.rotation(), world)), 1.0f, kTol);

    const glm::vec3 local(0.3f, -2, 5);
    ExpectNear(child->transform.InverseTransformPoint(child->transform.TransformPoint(local)),
               local);
}

TEST_F(TransformTest, SetParentKeepsWorldPoseOnlyWhenAsked) {
    GameObject* other = engine.CreateObject("Other");
    other->transform.localPosition = {-5, 0, 0};
    other->transform.localRotation = AroundY(180);

    const glm::vec3 worldPos = child->transform.position();
    const glm::vec3 worldForward = child->transform.forward();
    // Keeping the pose means new local values: the world place (2, 2, 1) is (7, 2, 1) from the new
    // parent, which its half turn makes (-7, 2, -1) locally.
    child->SetParent(other, true);
    EXPECT_EQ(child->parent(), other);
    EXPECT_EQ(parent->children().size(), 0u);
    ExpectNear(child->transform.position(), worldPos);
    ExpectNear(child->transform.forward(), worldForward);

    const glm::vec3 local = child->transform.localPosition;
    // Without the flag the local numbers stay and the pose jumps: (-7, 2, -1) doubled, turned and
    // moved by the first parent lands at (-1, 6, 17).
    child->SetParent(parent, false);
    ExpectNear(child->transform.localPosition, local);
    ExpectNear(child->transform.position(), parent->transform.TransformPoint(local));

    child->SetParent(nullptr, true);
    EXPECT_EQ(child->parent(), nullptr);
    // A root's local position is its world position, so the kept pose can be read straight from
    // the local value.
    ExpectNear(child->transform.localPosition, parent->transform.TransformPoint(local));
}

// World values are kept between uses; each kind of change anywhere above an object, written
// straight into the local values, shows in its world values at once, exactly as derived anew.
TEST_F(TransformTest, KeptWorldValuesFollowEveryChangeAbove) {
    GameObject* grandchild = engine.CreateObject("Grandchild", child);
    grandchild->transform.localPosition = {0, 0, 1};
    GameObject* other = engine.CreateObject("Other");
    other->transform.localPosition = {-5, 1, 0};
    struct Case {
        const char* what;
        std::function<void()> change;
    };
    // The cases build on one another: they run in this order on the same objects, and none is
    // undone. The two that take the child away from the parent come last, because changes to the
    // parent would no longer reach the grandchild after them.
    const Case cases[] = {
        {"parent moved",
         [&] { parent->transform.localPosition.SetX(parent->transform.localPosition->x + 3); }},
        {"parent moved by +=", [&] { parent->transform.localPosition += glm::vec3(0, 1, 0); }},
        {"parent placed in the world",
         [&] {
             parent->transform.SetPosition({4, 0, 4});
         }},
        {"parent turned", [&] { parent->transform.localRotation = AroundX(30); }},
        {"child turned by *=", [&] { child->transform.localRotation *= AroundY(10); }},
        {"child turned in the world", [&] { child->transform.SetRotation(AroundX(5)); }},
        {"parent given a parent", [&] { parent->SetParent(other, false); }},
        {"parent scaled", [&] { parent->transform.localScale.SetY(0.5f); }},
        {"child moved to -0",
         [&] {
             child->transform.localPosition = {-0.0f, 0, 0.5f};
         }},
        {"child given another parent", [&] { child->SetParent(other, false); }},
        {"child made a root", [&] { child->SetParent(nullptr, false); }},
    };
    for (const Case& c : cases) {
        // Asking for the version also settles what the previous case left marked, so the two
        // checks below start from a clean state.
        const uint64_t before = grandchild->transform.WorldVersion();
        (void)grandchild->transform.position();
        EXPECT_EQ(grandchild->transform.WorldVersion(), before) << c.what << ": nothing changed";
        EXPECT_FALSE(grandchild->transform.moved()) << c.what;
        c.change();
        // Has to come before the matrix or version is read again, as either would settle the mark.
        EXPECT_TRUE(grandchild->transform.moved()) << c.what;
        std::vector<const Transform*> chain; // root first, composed as the parent's world first
        for (const Transform* t = &grandchild->transform; t; t = t->parent())
            chain.insert(chain.begin(), t);
        glm::mat4 fresh = chain[0]->LocalMatrix();
        // Folds from the root so that the rounding happens in the same order as when a parent's
        // finished world is multiplied by its child's local matrix.
        for (size_t i = 1; i < chain.size(); ++i)
            fresh = fresh * chain[i]->LocalMatrix();
        const glm::mat4 kept = grandchild->transform.LocalToWorldMatrix();
        // Compares bytes because == treats -0 and +0 as equal and would miss a lost sign.
        EXPECT_EQ(std::memcmp(&kept, &fresh, sizeof kept), 0) << c.what;
        // Asks for a different number, not a larger one; a version serves to tell states apart.
        EXPECT_NE(grandchild->transform.WorldVersion(), before) << c.what;
    }
}

// Writing the bits a transform already has is no move: neither it nor its subtree is marked,
// and no watcher hears of it. A -0 for a +0 is a change, and a write undone before the world is
// asked marks it moved yet keeps its world version.
TEST_F(TransformTest, OnlyChangedBitsMoveATransform) {
    GameObject* grandchild = engine.CreateObject("Grandchild", child);
    child->transform.watch = 7;
    std::vector<int32_t> moves;
    // Reading the version brings the grandchild and those above it up to date, so the mark is
    // clear before the writes below.
    const uint64_t before = grandchild->transform.WorldVersion();
    // Drains moves left over from setting up, which would otherwise be counted with the writes
    // that follow.
    engine.TakeWatchedMoves(moves);

    parent->transform.localScale = glm::vec3(parent->transform.localScale);
    // Adding +0 keeps the bits of (1, 0, 0.5). It would not keep a -0, since -0 + 0 is +0.
    child->transform.localPosition += glm::vec3(0.0f);
    child->transform.localRotation = AroundX(90);
    EXPECT_FALSE(child->transform.moved());
    EXPECT_FALSE(grandchild->transform.moved());
    EXPECT_TRUE(engine.TakeWatchedMoves(moves));
    EXPECT_TRUE(moves.empty());

    const glm::vec3 at = child->transform.localPosition;
    // The fixture's y is +0, so the sign bit of y is the one bit that differs.
    child->transform.localPosition = {at.x, -0.0f, at.z};
    EXPECT_TRUE(child->transform.moved()) << "-0 is not +0";
    EXPECT_TRUE(grandchild->transform.moved());
    engine.TakeWatchedMoves(moves);
    // The grandchild moved as well but was given no watch, so the child's 7 stands alone.
    EXPECT_EQ(moves, std::vector<int32_t>{7});
    EXPECT_NE(grandchild->transform.WorldVersion(), before);

    const uint64_t signed0 = grandchild->transform.WorldVersion();
    // The first write sets the mark and the second does not take it back; the version is compared
    // when the world is next asked, by which time the bits are the old ones.
    child->transform.localPosition = {5, 5, 5};
    child->transform.localPosition = {at.x, -0.0f, at.z};
    EXPECT_TRUE(grandchild->transform.moved());
    EXPECT_EQ(grandchild->transform.WorldVersion(), signed0);
    child->transform.watch = -1;
}

// Signed zeros, mirrors, uneven scale under a turn, exact half turns: what is derived matches
// glm's own products bit for bit, a -0 included, and the round trips hold.
TEST_F(TransformTest, DerivedValuesAreGlmsBitForBit) {
    struct Pose {
        glm::vec3 position;
        glm::quat rotation;
        glm::vec3 scale;
    };
    struct Case {
        const char* what;
        Pose parent, child;
    };
    const glm::quat undone = glm::conjugate(glm::quat(1, 0, 0, 0)); // (1, -0, -0, -0)
    // Written out as w, x, y, z to get exact zeros; AroundY(180) would leave a tiny cosine in w
    // instead of 0.
    const glm::quat halfTurnY(0, 0, 1, 0);
    // Turns x to (-0.6, -0.8, -0): a column whose every entry has the sign bit set.
    const glm::quat negativeColumn(-0.4472136f, -0.0f, -0.0f, 0.8944272f);
    const Case cases[] = {
        {"signed zeros everywhere",
         {{-0.0f, -0.0f, -0.0f}, undone, {1, 1, 1}},
         {{-0.0f, -0.0f, 0}, glm::quat(1, 0, -0.0f, -0.0f), {-1, 1, 1}}},
        {"mirrored parent",
         {{-3, 0, 2}, AroundY(30), {-1, 1, 1}},
         {{0, -0.0f, 1}, halfTurnY, {1, 2, 1}}},
        {"uneven scale under a turn",
         {{1, -2, 0}, AroundX(45) * AroundY(-60), {2, 0.5f, 3}},
         {{0.25f, 0, -1}, AroundY(90), {1, -1, 0.5f}}},
        {"half turns with exact zeros",
         {{0, 0, 0}, halfTurnY, {-2, -2, -2}},
         {{-0.0f, 4, -0.0f}, glm::quat(0, 1, 0, 0), {0.5f, 0.5f, 0.5f}}},
        {"a column of negative entries",
         {{-1, 2, -4}, negativeColumn, {1, 1, 1}},
         {{1, 1, 1}, negativeColumn, {2, 1, 1}}},
        {"unnormalised turn",
         {{5, 5, -5}, glm::quat(2, 0, 1, 0), {1, 1, 1}},
         {{1, 1, 1}, AroundX(-90), {3, 1, 1}}},
    };
    // The origin brings out the translation column, the second point sends signed zeros through
    // the sums, and the third is an ordinary point.
    const glm::vec3 points[] = {{0, 0, 0}, {-0.0f, 1.5f, -0.0f}, {2, -3, 0.125f}};
    for (const Case& c : cases) {
        // Sets all three local values of both objects, because SetPosition and SetRotation further
        // down leave the child altered for the next case.
        for (auto [object, pose] : {std::pair{parent, c.parent}, std::pair{child, c.child}}) {
            object->transform.localPosition = pose.position;
            object->transform.localRotation = pose.rotation;
            object->transform.localScale = pose.scale;
        }
        const Transform& t = child->transform;
        EXPECT_TRUE(SameBits(t.LocalMatrix(), GlmLocal(t))) << c.what;
        const glm::mat4 world = GlmWorld(t);
        EXPECT_TRUE(SameBits(t.LocalToWorldMatrix(), world)) << c.what;
        EXPECT_TRUE(SameBits(t.rotation(), GlmRotation(t))) << c.what;
        for (const glm::vec3& p : points) {
            const glm::vec3 out = t.TransformPoint(p);
            EXPECT_TRUE(SameBits(out, glm::vec3(world * glm::vec4(p, 1)))) << c.what;
            const glm::vec3 back = t.InverseTransformPoint(p);
            // The reference inverts the whole matrix. Undoing move, turn and scale one by one
            // would be near it but not equal in bits.
            EXPECT_TRUE(SameBits(back, glm::vec3(glm::inverse(world) * glm::vec4(p, 1)))) << c.what;
            // Multiplying by an inverse rounds, so the round trip is held to the tolerance and not
            // to the bits.
            ExpectNear(t.InverseTransformPoint(out), p);
        }

        const glm::vec3 target(-1, -0.0f, 2.5f);
        child->transform.SetPosition(target);
        EXPECT_TRUE(
            SameBits(t.localPosition.get(),
                     glm::vec3(glm::inverse(GlmWorld(parent->transform)) * glm::vec4(target, 1))))
            << c.what;
        ExpectNear(t.position(), target);
        const glm::quat turn = AroundY(20) * AroundX(-10);
        // glm's inverse divides the conjugate by the squared length. For the unnormalised parent
        // (2, 0, 1, 0) that is 5, so a bare conjugate would not match.
        child->transform.SetRotation(turn);
        EXPECT_TRUE(
            SameBits(t.localRotation.get(), glm::inverse(GlmRotation(parent->transform)) * turn))
            << c.what;
    }
}

// Every pattern of signed zeros a turn, a place and a mirror can make in the local matrix.
TEST_F(TransformTest, LocalMatrixKeepsGlmsSignsOfZero) {
    // Both zeros and one nonzero value of each sign, four entries so that two bits choose one. The
    // turns are not normalised, which does not matter when comparing formulas.
    const float turns[] = {-0.0f, 0.0f, 0.6f, -0.8f};
    const float places[] = {-0.0f, 0.0f, -2.0f, 3.0f};
    Transform& t = child->transform;
    int differing = 0;
    // Each pair of bits of i picks one component; the top bit picks the mirror.
    for (int i = 0; i < 1 << 15; ++i) {
        const auto pick = [i](const float* from, int component) {
            // Binds as (i >> (2 * component)) & 3. With i = 768, component 4 reads bits 8 and 9
            // and picks entry 3, so x is placed at 3 while the other components take entry 0, a
            // -0.
            return from[i >> 2 * component & 3];
        };
        t.localRotation = glm::quat(pick(turns, 0), pick(turns, 1), pick(turns, 2), pick(turns, 3));
        t.localPosition = {pick(places, 4), pick(places, 5), pick(places, 6)};
        t.localScale = i >> 14 ? glm::vec3(-0.5f, 1, -0.5f) : glm::vec3(1);
        // The count goes up on each mismatch, but the old value is 0 just once, so the details are
        // printed for the first mismatch alone.
        if (!SameBits(t.LocalMatrix(), GlmLocal(t)) && !differing++) {
            const glm::quat& q = t.localRotation.get();
            const glm::vec3& p = t.localPosition.get();
            ADD_FAILURE() << "first at turn (" << q.w << ", " << q.x << ", " << q.y << ", " << q.z
                          << "), place (" << p.x << ", " << p.y << ", " << p.z << "), scale "
                          << t.localScale->x;
        }
    }
    EXPECT_EQ(differing, 0);
}

TEST_F(TransformTest, SetParentRefusesCycles) {
    child->SetParent(child);
    // The child already hangs below the parent, so accepting this would close a loop, and walks up
    // through parent(), such as GlmWorld, would not end.
    parent->SetParent(child);
    EXPECT_EQ(parent->parent(), nullptr);
    EXPECT_EQ(child->parent(), parent);
}

} // namespace
