/*
 * Draws particles as blended quads that face the camera, all in one instanced call. Init builds
 * the shader program and a vertex array that joins a shared quad to a per-particle buffer. Draw
 * gathers the visible emitters' particles into the instance list, and Submit uploads that list,
 * sets the GL state and draws. WarmUp sends made-up particles down the same Submit path. Draw does
 * nothing without a program, but WarmUp has no such check and needs a successful Init.
 */
#include "platform/window/ParticleRenderer.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/window/GlApi.h"
#include <cstddef>
#include <glm/gtc/type_ptr.hpp>

namespace platform {

using namespace gl;

namespace {

// The quad turns about the view axis by the particle's angle, so confetti tumbles; nothing is
// lit, and the fragment stage only writes the colour: software GL pays per pixel.
const char* kVertex = R"(#version 300 es
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 aCentreSize;
layout(location = 2) in vec4 aColor;
layout(location = 3) in float aAngle;
uniform mat4 uViewProj;
uniform vec3 uRight;
uniform vec3 uUp;
uniform vec4 uTint; // a screen shade over the scene: colour * a + rgb
out vec4 vColor;
void main() {
    float c = cos(aAngle), s = sin(aAngle);
    vec2 corner = vec2(c * aCorner.x - s * aCorner.y, s * aCorner.x + c * aCorner.y);
    vec3 world = aCentreSize.xyz + (uRight * corner.x + uUp * corner.y) * aCentreSize.w;
    vColor = vec4(min(aColor.rgb, 1.0) * uTint.a + uTint.rgb, aColor.a);
    gl_Position = uViewProj * vec4(world, 1.0);
}
)";

const char* kFragment = R"(#version 300 es
precision mediump float;
in vec4 vColor;
out vec4 fragColor;
void main() { fragColor = vColor; }
)";

} // namespace

bool ParticleRenderer::Init(std::string* error) {
    program = BuildProgram(kVertex, kFragment, error);
    // A zero program marks the renderer as unusable: Draw and the destructor test it and make no
    // GL calls.
    if (!program) return false;
    uViewProj = glGetUniformLocation(program, "uViewProj");
    uRight = glGetUniformLocation(program, "uRight");
    uUp = glGetUniformLocation(program, "uUp");
    uTint = glGetUniformLocation(program, "uTint");
    // The corners lie half a unit from the centre, so an instance's size is its full side: size 2
    // reaches 1 unit each way.
    const float corners[] = {-0.5f, -0.5f, 0.5f, -0.5f, 0.5f, 0.5f, -0.5f, 0.5f};
    const unsigned short order[] = {0, 1, 2, 0, 2, 3};
    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);
    glGenBuffers(1, &quad);
    glBindBuffer(GL_ARRAY_BUFFER, quad);
    glBufferData(GL_ARRAY_BUFFER, sizeof(corners), corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
    glGenBuffers(1, &indices);
    // The vertex array records this binding, so it must be made while vao is bound; Submit then
    // gets the indices back by binding vao alone.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof(order), order, GL_STATIC_DRAW);
    glGenBuffers(1, &instanceBuffer);
    // The attribute pointers below capture whichever array buffer is bound now. The buffer has no
    // storage yet, but Submit can allocate and regrow it under the same name without setting the
    // pointers again.
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                          reinterpret_cast<void*>(offsetof(Instance, centreSize)));
    // A divisor of 1 advances the attribute once per particle, while the corner at location 0
    // keeps advancing per vertex.
    glVertexAttribDivisor(1, 1);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                          reinterpret_cast<void*>(offsetof(Instance, color)));
    glVertexAttribDivisor(2, 1);
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, sizeof(Instance),
                          reinterpret_cast<void*>(offsetof(Instance, angle)));
    glVertexAttribDivisor(3, 1);
    glBindVertexArray(0);
    return true;
}

ParticleRenderer::~ParticleRenderer() {
    if (!program) return;
    glDeleteVertexArrays(1, &vao);
    glDeleteBuffers(1, &quad);
    glDeleteBuffers(1, &indices);
    glDeleteBuffers(1, &instanceBuffer);
    glDeleteProgram(program);
}

void ParticleRenderer::Draw(const Engine& engine, const Camera* camera, glm::ivec2 viewport,
                            const Tint& tint) {
    // Reset first, so that the early returns below report nothing drawn.
    lastDrawn = 0;
    if (!program || !camera) return;
    instances.clear();
    for (const ParticleEmitter* emitter : ParticleEmitter::Visible(engine))
        for (const ParticleEmitter::Particle& p : emitter->particles())
            instances.push_back(
                {glm::vec4(p.position, emitter->SizeOf(p)), emitter->ColorOf(p), p.angle});
    if (instances.empty()) return;

    const glm::mat4 view = camera->ViewMatrix();
    Submit(view, camera->ProjectionMatrix() * view, viewport, tint);
}

// Makes two real draws, one with a plain tint and one with a shade, into whatever framebuffer is
// bound. With identity matrices the 0.1 quad covers 0.05 each way round the centre of clip space.
// It leaves its particle in instances, which Draw clears before use.
void ParticleRenderer::WarmUp(glm::ivec2 viewport) {
    Tint shade;
    shade.Under({0, 0, 0, 0.5f});
    for (const Tint& tint : {Tint{}, shade}) {
        instances = {{glm::vec4(0, 0, 0, 0.1f), glm::vec4(1.0f), 0}};
        Submit(glm::mat4(1.0f), glm::mat4(1.0f), viewport, tint);
    }
}

void ParticleRenderer::Submit(const glm::mat4& view, const glm::mat4& viewProj, glm::ivec2 viewport,
                              const Tint& tint) {
    // The view's rows are the camera's axes in world space.
    const glm::vec3 right(view[0][0], view[1][0], view[2][0]);
    // glm indexes the column first, so fixing the second index at 1 while the first runs from 0 to
    // 2 reads one row.
    const glm::vec3 up(view[0][1], view[1][1], view[2][1]);
    glViewport(0, 0, viewport.x, viewport.y);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    // Particles are still tested against the scene's depth but write none, so the clear parts of
    // one quad cannot hide another behind it.
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(program);
    glUniformMatrix4fv(uViewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
    glUniform3f(uRight, right.x, right.y, right.z);
    glUniform3f(uUp, up.x, up.y, up.z);
    // The shader multiplies the colour by keep and then adds add: with keep 0.5 and add 0, a
    // channel of 0.8 becomes 0.4.
    glUniform4f(uTint, tint.add.r, tint.add.g, tint.add.b, tint.keep);
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    // Doubling the need avoids reallocating on each small rise: 100 particles that do not fit
    // allocate room for 200, and the next growth comes at 201. The old contents may be lost
    // because the whole list is uploaded next.
    if (instances.size() > capacity) {
        capacity = instances.size() * 2;
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(capacity * sizeof(Instance)), nullptr,
                     GL_DYNAMIC_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(instances.size() * sizeof(Instance)),
                    instances.data());
    glDrawElementsInstanced(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, nullptr, GLsizei(instances.size()));
    glBindVertexArray(0);
    // Depth writes and blending are put back for later passes, but the depth test stays on and
    // culling stays off, so a pass that needs otherwise must set them itself.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    lastDrawn = int(instances.size());
}

} // namespace platform
