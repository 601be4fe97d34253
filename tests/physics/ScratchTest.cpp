/*
 * Moves a character towards a 0.35 high step whose front face is at x = 2, printing position and
 * grounded state once x passes 1.4; nothing is asserted.
 */
#include "tests/physics/PhysicsFixture.h"
#include <gtest/gtest.h>
#include <cstdio>
using namespace platform;
TEST(Scratch, Step) {
    testing_support::PhysicsFixture f;
    f.Floor();
    f.Box("Step", {4, 0.35f / 2, 0}, {4, 0.35f, 4});
    CharacterController* c = f.Character("Hero", {0, 0, 0});
    for (int i = 0; i < 80; ++i) {
        f.engine.RunFrame(0.02);
        c->Move({0.05f, -0.05f, 0});
        glm::vec3 p = c->transform().position();
        if (p.x > 1.4f) printf("%d %.4f %.4f g=%d\n", i, p.x, p.y, c->isGrounded());
    }
}
