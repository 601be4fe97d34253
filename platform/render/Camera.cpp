#include "platform/render/Camera.h"
#include "platform/core/Engine.h"
#include "platform/core/SameBits.h"
#include "platform/physics/PhysicsWorld.h"
#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

namespace platform {

namespace {
// Enable order across all virtual cameras; only compared, never reset.
uint64_t enableCounter = 0;

// Every ancestor counts: inside a deactivation the children still read active while their
// parent's disable call-ins run.
bool ActiveUpTheHierarchy(const GameObject& object) {
    for (const GameObject* o = &object; o; o = o->parent())
        if (!o->activeInHierarchy()) return false;
    return true;
}
} // namespace

float EaseInOut(float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

CameraPose BlendPoses(const CameraPose& from, const CameraPose& to, float weight) {
    CameraPose p;
    p.position = glm::mix(from.position, to.position, weight);
    p.rotation = glm::slerp(from.rotation, to.rotation, weight);
    p.fieldOfView = from.fieldOfView + (to.fieldOfView - from.fieldOfView) * weight;
    return p;
}

namespace {
// glm::quat_cast(glm::mat3(r, u, f)), term for term. Handed a matrix, the compiler calls it out
// of line and reads the columns back from memory just after storing them piecemeal, a stalled
// load each; walkers turn every frame.
[[gnu::always_inline]] inline glm::quat FrameTurn(const glm::vec3& r, const glm::vec3& u,
                                                  const glm::vec3& f) {
    const float fourX = r.x - u.y - f.z;
    const float fourY = u.y - r.x - f.z;
    const float fourZ = f.z - r.x - u.y;
    float biggest = r.x + u.y + f.z;
    int which = 0;
    if (fourX > biggest) biggest = fourX, which = 1;
    if (fourY > biggest) biggest = fourY, which = 2;
    if (fourZ > biggest) biggest = fourZ, which = 3;
    const float value = std::sqrt(biggest + 1.0f) * 0.5f;
    const float mult = 0.25f / value;
    switch (which) {
    case 0:
        return glm::quat(value, (u.z - f.y) * mult, (f.x - r.z) * mult, (r.y - u.x) * mult);
    case 1:
        return glm::quat((u.z - f.y) * mult, value, (r.y + u.x) * mult, (f.x + r.z) * mult);
    case 2:
        return glm::quat((f.x - r.z) * mult, (r.y + u.x) * mult, value, (u.z + f.y) * mult);
    default:
        return glm::quat((r.y - u.x) * mult, (f.x + r.z) * mult, (u.z + f.y) * mult, value);
    }
}
} // namespace

glm::quat FrameRotation(const glm::vec3& r, const glm::vec3& u, const glm::vec3& f) {
    return FrameTurn(r, u, f);
}

glm::quat LookRotation(glm::vec3 direction) {
    const glm::vec3 f = glm::normalize(direction);
    glm::vec3 up{0, 1, 0};
    if (std::abs(glm::dot(f, up)) > 0.999f) up = {0, 0, 1}; // straight down or up
    // Left-handed like the rest of the world: +X is to the right of +Z with +Y up.
    const glm::vec3 r = glm::normalize(glm::cross(up, f));
    const glm::vec3 u = glm::cross(f, r);
    return FrameTurn(r, u, f);
}

// ------------------------------------------------------------------------------ VirtualCamera

void VirtualCamera::OnEnable() {
    order = ++enableCounter;
    engine().liveVirtualCameras.push_back(this);
}

void VirtualCamera::OnDisable() {
    std::vector<VirtualCamera*>& live = engine().liveVirtualCameras;
    if (auto at = std::find(live.rbegin(), live.rend(), this); at != live.rend())
        live.erase(std::next(at).base());
}

bool VirtualCamera::SearchInputs::operator==(const SearchInputs& o) const {
    static_assert(sizeof(SearchInputs) == 8 * sizeof(float)); // no padding
    return SameBits(*this, o);
}

glm::vec3 VirtualCamera::Unobstructed(glm::vec3 target, glm::vec3 wanted) const {
    if (!avoidObstacles) return wanted;
    // A followed object standing still is seen from where it was, without its rays again.
    const uint64_t geometry = engine().physics().staticGeometryVersion();
    const SearchInputs inputs{target, wanted, obstacleMargin, obstacleLayers};
    if (!searched || searchedGeometry != geometry || !(searchedInputs == inputs)) {
        found = Search(target, wanted);
        searchedInputs = inputs;
        searchedGeometry = geometry;
        searched = true;
    }
    return found;
}

glm::vec3 VirtualCamera::Search(glm::vec3 target, glm::vec3 wanted) const {
    // From a little above the followed object's feet, so the ground it stands on does not count.
    const glm::vec3 from = target + glm::vec3(0, 0.3f, 0);
    const glm::vec3 way = wanted - from;
    const float length = glm::length(way);
    if (length < 1e-4f) return wanted;
    const PhysicsWorld& physics = engine().physics();
    const glm::vec3 dir = way / length;
    // Blocked, the shot swings up over the followed object (a player deep in a pit is seen
    // from above) rather than pushing in.
    const glm::vec3 over(0, 1, 0);
    const auto along = [&](float lift) { return glm::normalize(glm::mix(dir, over, lift)); };
    // Both its lower body and its head must be in sight.
    const glm::vec3 head = target + glm::vec3(0, 1.6f, 0);
    const auto clear = [&](float lift) {
        const glm::vec3 eye = from + along(lift) * length;
        return !physics.Raycast(from, eye - from, length, nullptr, false, obstacleLayers) &&
               !physics.Raycast(eye, head - eye, glm::distance(eye, head), nullptr, false,
                                obstacleLayers);
    };
    if (clear(0)) return wanted;
    if (!clear(1)) {
        RaycastHit hit;
        physics.Raycast(from, over, length, &hit, false, obstacleLayers);
        return from + over * std::max(hit.distance - obstacleMargin, 0.5f);
    }
    // The least swing that sees it, and a little more so a limb near the edge shows too: the
    // view moves smoothly as the object moves.
    float blocked = 0, open = 1;
    for (int i = 0; i < 12; ++i) {
        const float mid = (blocked + open) / 2;
        (clear(mid) ? open : blocked) = mid;
    }
    return from + along(std::min(open + 0.15f, 1.0f)) * length;
}

CameraPose VirtualCamera::Pose() const {
    CameraPose p;
    p.fieldOfView = fieldOfView;
    if (follow) {
        const glm::vec3 target = follow->transform.position();
        const glm::vec3 look = target + lookOffset;
        p.position = Unobstructed(target, target + offset);
        p.rotation = LookRotation(look - p.position);
    } else {
        p.position = transform().position();
        p.rotation = transform().rotation();
    }
    return p;
}

// ------------------------------------------------------------------------------ CameraBlender

float CameraBlender::weight() const {
    if (duration <= 0) return 1;
    return EaseInOut(elapsed / duration);
}

CameraPose CameraBlender::Update(uint64_t liveId, const CameraPose& live, float blendSeconds,
                                 float dt) {
    if (!hasShot) {
        hasShot = true; // the first shot is taken as it is
        current = liveId;
        duration = 0;
    } else if (liveId != current) {
        current = liveId;
        from = output; // a blend interrupted midway continues from where it was
        duration = std::max(0.0f, blendSeconds);
        elapsed = 0;
    } else {
        elapsed += dt;
    }
    output = blending() ? BlendPoses(from, live, weight()) : live;
    return output;
}

// ------------------------------------------------------------------------------------ Camera

glm::mat4 Camera::ViewMatrix() const {
    const glm::mat4 world = glm::translate(glm::mat4(1.0f), transform().position()) *
                            glm::mat4_cast(transform().rotation());
    // The world looks along +Z; GL's eye space along -Z.
    return glm::scale(glm::mat4(1.0f), glm::vec3(1, 1, -1)) * glm::inverse(world);
}

glm::mat4 Camera::ProjectionMatrix() const {
    return glm::perspective(glm::radians(fieldOfView), aspect(), nearClip, farClip);
}

std::optional<glm::vec2> Camera::WorldToScreen(glm::vec3 world) const {
    const glm::vec4 clip = ProjectionMatrix() * ViewMatrix() * glm::vec4(world, 1);
    if (clip.w <= 1e-5f) return std::nullopt;
    const glm::vec2 ndc = glm::vec2(clip) / clip.w;
    return glm::vec2((ndc.x * 0.5f + 0.5f) * canvasSize.x, (0.5f - ndc.y * 0.5f) * canvasSize.y);
}

// ------------------------------------------------------------------------------- CameraBrain

VirtualCamera* CameraBrain::LiveCamera() const {
    const std::vector<VirtualCamera*>& live = engine().liveVirtualCameras;
    for (auto c = live.rbegin(); c != live.rend(); ++c)
        if ((*c)->enabled() && !(*c)->destroyRequested() &&
            ActiveUpTheHierarchy((*c)->gameObject()))
            return *c;
    return nullptr;
}

void CameraBrain::OnAfterFrame() {
    VirtualCamera* live = LiveCamera();
    if (!live) return;
    const CameraPose pose =
        blend.Update(live->enableOrder(), live->Pose(), defaultBlend, engine().time.deltaTime);
    transform().SetPosition(pose.position);
    transform().SetRotation(pose.rotation);
    if (auto* lens = gameObject().GetComponent<Camera>()) lens->fieldOfView = pose.fieldOfView;
}

} // namespace platform
