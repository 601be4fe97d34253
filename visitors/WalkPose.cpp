#include "visitors/WalkPose.h"
#include "platform/animation/Animator.h"
#include "platform/core/Engine.h"
#include <algorithm>
#include <cmath>
#include <glm/gtc/quaternion.hpp>
#include <limits>
#include <numbers>

void WalkPose::OnStart() {
    if (body) bodyHeight = body->transform.localPosition->y;
}

void WalkPose::OnFrame() {
    const float speed = anim ? anim->GetFloat("speed") : 0;
    const float stride = std::clamp(speed, 0.0f, 1.0f);
    // Standing, and posed for it already: the same pose again would only mark the body moved.
    if (stride <= 0.01f && phase == 0 && speed == restingSpeed) return;
    restingSpeed = stride <= 0.01f ? speed : std::numeric_limits<float>::quiet_NaN();
    if (stride > 0.01f)
        phase = std::fmod(phase + engine().time.deltaTime * speed * stepsPerSpeed * 2 *
                                      std::numbers::pi_v<float>,
                          2 * std::numbers::pi_v<float>);
    else
        phase = 0;
    // Taken together, one library call gives both, bit for bit as taken one at a time.
    const float sine = std::sin(phase), cosine = std::cos(phase);
    const float s = sine * stride;
    // The legs swing opposite ways: the right leg's turn is the left one's inverse, which is
    // what a turn by the negated angle gives, bit for bit (sine odd, cosine even).
    const glm::quat left = glm::angleAxis(glm::radians(swing * s), glm::vec3(1, 0, 0));
    if (leftLeg) leftLeg->transform.localRotation = left;
    if (rightLeg) rightLeg->transform.localRotation = glm::quat(left.w, -left.x, -left.y, -left.z);
    if (body) body->transform.localPosition.SetY(bodyHeight + bob * stride * std::abs(cosine));
}
