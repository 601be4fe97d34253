// What the scene renderer draws and in which order, without a GL: off-screen meshes are
// dropped, and floors go last, highest first, so the ground hides the water under it.
#include "platform/window/DrawOrder.h"
#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

namespace {

using namespace platform;

glm::mat4 At(glm::vec3 position, glm::vec3 scale) {
    return glm::scale(glm::translate(glm::mat4(1.0f), position), scale);
}

// The game's camera: high above and behind the pit, looking down at it.
glm::mat4 ViewProj() {
    const glm::mat4 view = glm::lookAt(glm::vec3(0, 20, -18), glm::vec3(0, 0, 0), {0, 1, 0});
    return glm::perspective(glm::radians(40.0f), 540.0f / 960.0f, 0.3f, 300.0f) * view;
}

TEST(DrawOrder, DropsWhatIsWhollyOffScreen) {
    struct Case {
        const char* name;
        MeshKind mesh;
        glm::vec3 position, scale;
        bool seen;
    };
    const Case cases[] = {
        {"a brick in the pit", MeshKind::Box, {0, -1, 0}, {1, 1, 1}, true},
        {"a brick on the next island", MeshKind::Box, {60, -1, 0}, {1, 1, 1}, false},
        {"a worker behind the camera", MeshKind::Capsule, {0, 1, -30}, {1, 1, 1}, false},
        {"a worker beyond the far plane", MeshKind::Capsule, {0, 0, 400}, {1, 1, 1}, false},
        // Its centre is far off to the side; its near end is under the camera.
        {"the long sea", MeshKind::Box, {-90, -0.4f, 0}, {200, 0.1f, 46}, true},
        // The view is about 11 units wide at the pit.
        {"a post just past the edge", MeshKind::Box, {7, 0, 0}, {1, 1, 1}, false},
        {"a wall reaching in from there", MeshKind::Box, {7, 0, 0}, {4, 1, 1}, true},
    };
    const Frustum frustum(ViewProj());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(frustum.Sees(WorldBounds(c.mesh, At(c.position, c.scale))), c.seen);
    }
}

TEST(DrawOrder, SmallThingsThenWallsThenFloorsHighestFirst) {
    struct Thing {
        const char* name;
        MeshKind mesh;
        glm::vec3 position, scale;
    };
    // Listed in the order the scene happens to hold them.
    const Thing things[] = {
        {"sea", MeshKind::Box, {0, -0.4f, 0}, {200, 0.1f, 46}},
        {"pit floor", MeshKind::Box, {0, -3.05f, 0}, {7, 0.1f, 6}},
        {"ground", MeshKind::Plane, {0, 0, 11}, {40, 1, 17}},
        {"far brick", MeshKind::Box, {1, -1, 2}, {1, 1, 1}},
        {"pit wall", MeshKind::Box, {0, -1.8f, 3.5f}, {9, 3.6f, 1}},
        {"near brick", MeshKind::Box, {1, -1, -2}, {1, 1, 1}},
        {"player", MeshKind::Capsule, {0, 1, -4}, {0.8f, 0.8f, 0.8f}},
    };
    const glm::vec3 eye(0, 20, -18), forward = glm::normalize(-eye);
    std::vector<DrawItem> items;
    for (size_t i = 0; i < std::size(things); ++i) {
        const glm::mat4 model = At(things[i].position, things[i].scale);
        const Bounds b = WorldBounds(things[i].mesh, model);
        items.push_back({things[i].mesh, GroupOf(model, b), 0, b.centre.y + b.half.y,
                         glm::dot(b.centre - eye, forward), i});
    }
    SortForDrawing(items);
    std::vector<std::string> order;
    for (const DrawItem& item : items)
        order.push_back(things[item.index].name);
    // Bricks by nearness, the player's capsule in a draw of its own, then the wall; the ground
    // plane hides most of the sea, which hides the pit floor where they overlap.
    EXPECT_EQ(order, (std::vector<std::string>{"near brick", "far brick", "player", "pit wall",
                                               "ground", "sea", "pit floor"}));
}

} // namespace
