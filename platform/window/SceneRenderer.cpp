/*
 * Turns the engine's object tree into a short list of instanced draw calls. Draw walks the tree
 * through Gather, which culls against the view and fills two lists, small sortable items and their
 * bulkier instance data, linked by an index. The items are then sorted, and Submit copies the
 * instance data into that order, uploads it once and draws each run of like items with one call;
 * WarmUp feeds Submit made-up items instead. Init must have succeeded before either, as both use
 * its programs, meshes and textures. The members eye and forward must be set before Gather and
 * Submit, which read them for depth and fog.
 */
#include "platform/window/SceneRenderer.h"
#include "platform/render/Meshes.h"
#include "platform/window/GlApi.h"
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <glm/gtc/type_ptr.hpp>

namespace platform {

using namespace gl;

namespace {

// One source, compiled once per variant (EDGES, TEXTURED, SHADED). Software GL pays for every
// instruction of the fragment shader and every interpolated value at every pixel, so lighting
// and fog are done per vertex (the lighting is exact for the flat faces of boxes; the fog
// starts 40 units away, beyond almost everything the camera sees), and a variant computes only
// what its batch uses.
const char* kVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aModel0;
layout(location = 4) in vec4 aModel1;
layout(location = 5) in vec4 aModel2;
layout(location = 6) in vec4 aModel3;
layout(location = 7) in vec4 aColor;
layout(location = 8) in vec2 aOffset;
layout(location = 9) in vec3 aTangent; // the mesh's direction of growing u, per unit of u
uniform mat4 uViewProj;
uniform vec2 uHalfViewport;
uniform vec3 uLight;
uniform vec3 uEye;
uniform vec3 uForward;
uniform vec4 uFog;
#ifdef SHADED
uniform vec4 uTint; // a screen shade over the scene: colour * a + rgb (Tint.h)
#endif
out vec4 vColor;
#ifdef TEXTURED
out vec2 vUv;
#endif
#ifdef EDGES
out vec2 vFaceUv;
out vec2 vEdgePixels; // pixels on screen per unit of the face's u and v
#endif
// How far a small step along a world direction moves on screen, in pixels per unit.
float ScreenRate(vec4 from, vec3 world, vec3 direction) {
    vec4 to = uViewProj * vec4(world + 0.01 * direction, 1.0);
    return 100.0 * length((to.xy / to.w - from.xy / from.w) * uHalfViewport);
}
void main() {
    mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
    vec4 world = model * vec4(aPosition, 1.0);
    // Inverse-transpose of a rotation-and-scale matrix without building it: divide by scale².
    vec3 scale2 = vec3(dot(aModel0.xyz, aModel0.xyz), dot(aModel1.xyz, aModel1.xyz),
                       dot(aModel2.xyz, aModel2.xyz));
    vec3 n = normalize(mat3(model) * (aNormal / max(scale2, vec3(1e-8))));
    float diffuse = max(dot(n, uLight), 0.0);
    float sky = 0.5 + 0.5 * n.y;
    vec3 lit = aColor.rgb * (0.42 + 0.18 * sky + 0.55 * diffuse);
    float fog = clamp((dot(world.xyz - uEye, uForward) - uFog.w) / 140.0, 0.0, 0.6);
    vColor = vec4(mix(lit, uFog.rgb, fog), aColor.a);
#if defined(SHADED) && !defined(TEXTURED) && !defined(EDGES)
    // Per vertex, so the fragment stage stays a bare copy of the colour, which software GL
    // fills much faster than any arithmetic; clamped as the colour buffer would have.
    vColor.rgb = min(vColor.rgb, 1.0) * uTint.a + uTint.rgb;
#endif
#ifdef TEXTURED
    vUv = aUv + aOffset;
#endif
    gl_Position = uViewProj * world;
#ifdef EDGES
    vFaceUv = aUv;
    // Worked out here rather than with screen derivatives per pixel, which software GL pays
    // dearly for; a face is small enough for its rate to interpolate well.
    vec3 u = mat3(model) * aTangent, v = mat3(model) * cross(aNormal, aTangent);
    vEdgePixels = vec2(ScreenRate(gl_Position, world.xyz, u), ScreenRate(gl_Position, world.xyz, v));
#endif
}
)";

// The edge term is the distance in pixels to the nearest side of the face: half a pixel in gives
// 0.72 of the colour, two pixels in gives all of it. uTint is spelled highp because the vertex
// stage declares the same uniform at its highp default, and the precisions must match for the
// program to link.
const char* kFragment = R"(
precision mediump float;
in vec4 vColor;
#ifdef TEXTURED
in vec2 vUv;
uniform sampler2D uTex;
#endif
#ifdef EDGES
in vec2 vFaceUv;
in vec2 vEdgePixels;
#endif
#if defined(SHADED) && (defined(TEXTURED) || defined(EDGES))
uniform highp vec4 uTint;
#endif
out vec4 fragColor;
void main() {
    vec3 lit = vColor.rgb;
#ifdef TEXTURED
    lit *= texture(uTex, vUv).rgb;
#endif
#ifdef EDGES
    // A thin dark line around box faces keeps neighbouring blocks (bricks in a layer) apart.
    vec2 e = (0.5 - abs(vFaceUv - 0.5)) * vEdgePixels;
    lit *= mix(0.72, 1.0, clamp((min(e.x, e.y) - 0.5) / 1.5, 0.0, 1.0));
#endif
#if defined(SHADED) && (defined(TEXTURED) || defined(EDGES))
    lit = min(lit, 1.0) * uTint.a + uTint.rgb;
#endif
    fragColor = vec4(lit, vColor.a);
}
)";

// dP/du of each vertex's triangle: across a flat quad, the local length of one unit of u.
std::vector<glm::vec3> Tangents(const MeshData& data) {
    // A vertex that no usable triangle touches keeps a zero tangent.
    std::vector<glm::vec3> tangents(data.vertices.size(), glm::vec3(0.0f));
    for (size_t i = 0; i + 2 < data.indices.size(); i += 3) {
        const MeshVertex& a = data.vertices[data.indices[i]];
        const MeshVertex& b = data.vertices[data.indices[i + 1]];
        const MeshVertex& c = data.vertices[data.indices[i + 2]];
        const glm::vec2 d1 = b.uv - a.uv, d2 = c.uv - a.uv;
        const float det = d1.x * d2.y - d2.x * d1.y;
        // A triangle whose uvs have no area gives no direction of u, and dividing by its
        // determinant would blow up.
        if (std::abs(det) < 1e-8f) continue;
        // Solves the two edges, each written as du * T + dv * B, for T. With uvs (0,0), (1,0),
        // (1,1) the determinant is 1 and T is simply b - a, so a face 2 units wide gets a tangent
        // 2 long.
        const glm::vec3 t =
            ((b.position - a.position) * d2.y - (c.position - a.position) * d1.y) / det;
        // Where triangles share a vertex the last one wins, which is harmless on a flat quad,
        // whose two triangles agree.
        for (size_t k = 0; k < 3; ++k)
            tangents[data.indices[i + k]] = t;
    }
    return tangents;
}

} // namespace

// The loop index is itself the set of variant bits, so programs[v] is the very entry that Submit
// finds by or-ing the same bits. A failed build stops at once; the destructor then frees the
// programs made so far.
bool SceneRenderer::Init(std::string* error) {
    for (int v = 0; v < int(programs.size()); ++v) {
        // GLSL ES wants the version line ahead of everything else, so the defines go between it
        // and the shared source.
        std::string defines = "#version 300 es\n";
        if (v & kEdges) defines += "#define EDGES\n";
        if (v & kTextured) defines += "#define TEXTURED\n";
        if (v & kShaded) defines += "#define SHADED\n";
        Program& p = programs[size_t(v)];
        p.id = BuildProgram((defines + kVertex).c_str(), (defines + kFragment).c_str(), error);
        if (!p.id) return false;
        // A uniform that a variant does not use comes back as -1, which glUniform calls ignore.
        // Submit can therefore set the full list on each program without asking which variant it
        // is.
        p.uViewProj = glGetUniformLocation(p.id, "uViewProj");
        p.uTex = glGetUniformLocation(p.id, "uTex");
        p.uLight = glGetUniformLocation(p.id, "uLight");
        p.uEye = glGetUniformLocation(p.id, "uEye");
        p.uForward = glGetUniformLocation(p.id, "uForward");
        p.uFog = glGetUniformLocation(p.id, "uFog");
        p.uHalfViewport = glGetUniformLocation(p.id, "uHalfViewport");
        p.uTint = glGetUniformLocation(p.id, "uTint");
    }
    // The array index equals the MeshKind value, and Submit looks meshes up by that value.
    for (int k = 0; k < int(meshes.size()); ++k) {
        const MeshData data = BuildMesh(MeshKind(k));
        Mesh& m = meshes[size_t(k)];
        glGenVertexArrays(1, &m.vao);
        // The vertex array must be bound first: it records the attribute pointers and the index
        // buffer bound after it.
        glBindVertexArray(m.vao);
        glGenBuffers(1, &m.vbo);
        glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(data.vertices.size() * sizeof(MeshVertex)),
                     data.vertices.data(), GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                              reinterpret_cast<void*>(offsetof(MeshVertex, position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                              reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                              reinterpret_cast<void*>(offsetof(MeshVertex, uv)));
        glGenBuffers(1, &m.ibo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(data.indices.size() * sizeof(uint16_t)),
                     data.indices.data(), GL_STATIC_DRAW);
        m.indexCount = int(data.indices.size());
        const std::vector<glm::vec3> tangents = Tangents(data);
        glGenBuffers(1, &m.tangents);
        // Attributes 0 to 2 keep the vertex buffer that was bound when their pointers were set, so
        // binding another buffer here affects only attribute 9.
        glBindBuffer(GL_ARRAY_BUFFER, m.tangents);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(tangents.size() * sizeof(glm::vec3)),
                     tangents.data(), GL_STATIC_DRAW);
        glEnableVertexAttribArray(9);
        glVertexAttribPointer(9, 3, GL_FLOAT, GL_FALSE, sizeof(glm::vec3), nullptr);
        // The instance attributes advance once per instance. Their pointers are left unset,
        // because they depend on where a batch starts; PointInstances sets them before each draw.
        for (GLuint a = 3; a <= 8; ++a) {
            glEnableVertexAttribArray(a);
            glVertexAttribDivisor(a, 1);
        }
    }
    glBindVertexArray(0);
    glGenBuffers(1, &instanceBuffer);
    // Stripes at 0 and checker at 1, the order Texture() counts on.
    textures = {MakeTexture(false), MakeTexture(true)};
    return true;
}

// Points the bound mesh's per-instance attributes at a batch's run in the frame's buffer.
void SceneRenderer::PointInstances(size_t first) {
    // The draw call used has no parameter for a first instance, so the start of the run goes into
    // the attribute offsets. With an Instance of 88 bytes (16 + 4 + 2 floats), a run from item 10
    // reads its colours from byte 880 + 64 = 944. The mesh's vertex array and the instance buffer
    // must both be bound.
    const auto at = [first](size_t field) {
        return reinterpret_cast<void*>(first * sizeof(Instance) + field);
    };
    // A mat4 attribute takes four locations, one per column, and glm stores columns one after
    // another.
    for (int c = 0; c < 4; ++c)
        glVertexAttribPointer(GLuint(3 + c), 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                              at(offsetof(Instance, model) + sizeof(glm::vec4) * size_t(c)));
    glVertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                          at(offsetof(Instance, color)));
    glVertexAttribPointer(8, 2, GL_FLOAT, GL_FALSE, sizeof(Instance),
                          at(offsetof(Instance, offset)));
}

// A zero first program means Init did not run or failed at once, so there is nothing to free and
// no GL call is made. After a later failure the mesh and buffer names are still 0, which the
// delete calls ignore. Otherwise the GL context must still be current.
SceneRenderer::~SceneRenderer() {
    if (!programs[0].id) return;
    for (Mesh& m : meshes) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ibo);
        glDeleteBuffers(1, &m.tangents);
    }
    glDeleteBuffers(1, &instanceBuffer);
    glDeleteTextures(GLsizei(textures.size()), textures.data());
    for (const Program& p : programs)
        if (p.id) glDeleteProgram(p.id);
}

// A name other than "checker" falls back to stripes; Gather asks only for names that are not
// empty.
unsigned SceneRenderer::Texture(const std::string& name) const {
    return textures[name == "checker" ? 1 : 0];
}

// Procedural: a checkerboard, or warm stripes along u.
unsigned SceneRenderer::MakeTexture(bool checker) {
    constexpr int n = 64;
    std::vector<unsigned char> pixels(n * n * 4);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            // Cells are 8 texels wide, so 8 of them fill the 64 and the pattern repeats without a
            // seam. Texel (9, 0) lies in cell 1, which is odd, and gets 200. The grey only scales
            // the material's colour in the fragment shader.
            const bool on = checker ? ((x / 8 + y / 8) % 2 == 0) : ((x / 8) % 2 == 0);
            const unsigned char v = on ? 255 : 200;
            unsigned char* p = &pixels[size_t(y * n + x) * 4];
            p[0] = v, p[1] = v, p[2] = v, p[3] = 255;
        }
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, n, n, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // The default minifying filter expects mipmaps, and there are none: without this line the
    // texture would be incomplete and sample as black.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Repeating matters because a material's offset can push the coordinates outside 0..1.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    return id;
}

// Depth-first, handing each object's world matrix down so that children build on it instead of
// climbing back up the tree.
void SceneRenderer::Gather(const GameObject& object, const glm::mat4& parentWorld,
                           const Frustum& frustum) {
    // Returning here drops the whole subtree, not just this object.
    if (!object.activeInHierarchy() || object.destroyRequested()) return;
    const glm::mat4 world = parentWorld * object.transform.LocalMatrix();
    for (const auto& c : object.components()) {
        const auto* r = dynamic_cast<const MeshRenderer*>(c.get());
        if (!r || !r->enabled()) continue;
        const Bounds bounds = WorldBounds(r->mesh, world);
        // Only this renderer is skipped. The children are still visited, since they may reach into
        // view when their parent does not.
        if (!frustum.Sees(bounds)) continue;
        const Material* m = r->material.get();
        const glm::vec4 color = m ? m->color : glm::vec4(0.8f, 0.8f, 0.8f, 1);
        // Texture 0 stands for none and later selects a variant without a sampler.
        const unsigned texture = m && !m->texture.empty() ? Texture(m->texture) : 0;
        // The index is the size of gathered before the push below, so the two pushes must stay
        // together and in this order.
        items.push_back({r->mesh, GroupOf(world, bounds), texture, bounds.centre.y + bounds.half.y,
                         glm::dot(bounds.centre - eye, forward), gathered.size()});
        gathered.push_back({world, color, m ? m->textureOffset : glm::vec2(0.0f)});
    }
    for (const GameObject* child : object.children())
        Gather(*child, world, frustum);
}

void SceneRenderer::Draw(const Engine& engine, const Camera* camera, glm::ivec2 viewport,
                         const Tint& tint) {
    // Cleared before the camera check, so a frame without a camera draws nothing and reports zero
    // counts.
    items.clear();
    gathered.clear();
    lastDrawCalls = lastInstances = 0;
    if (!camera) return;
    eye = camera->transform().position();
    forward = camera->transform().forward();
    const glm::mat4 viewProj = camera->ProjectionMatrix() * camera->ViewMatrix();
    const Frustum frustum(viewProj);
    for (const GameObject* root : engine.RootObjects())
        Gather(*root, glm::mat4(1.0f), frustum);
    // Sorting moves only the items; gathered stays put, and each item's index still leads to its
    // data.
    SortForDrawing(items);
    Submit(viewProj, viewport, tint);
}

// Reaches all eight variants: small boxes against the rest, textured or not, with and without a
// shade. Each pass submits 5 meshes * 3 textures * 2 groups = 30 items.
void SceneRenderer::WarmUp(glm::ivec2 viewport) {
    // Every program, mesh and texture once, small in the middle of the view: a software GL
    // compiles its code for a program and the drawing state at the first draw that uses them.
    eye = glm::vec3(0.0f);
    forward = glm::vec3(0, 0, 1);
    Tint shade;
    shade.Under({0, 0, 0, 0.5f});
    // The shade applies to a whole Submit, so the two cases need two passes.
    for (const Tint& tint : {Tint{}, shade}) {
        items.clear();
        gathered.clear();
        // Going through mat3 leaves w at 1. A mat4 made from 0.1 would scale w as well, and the
        // divide by w would undo the shrinking.
        const glm::mat4 model = glm::mat4(glm::mat3(0.1f));
        for (int k = 0; k < int(meshes.size()); ++k)
            for (unsigned texture : {0u, textures[0], textures[1]})
                for (DrawGroup group : {DrawGroup::Small, DrawGroup::Large}) {
                    // No sort is needed, as the loops already put like items side by side. Except
                    // for boxes, the Small and Large pair share a program and become one draw of
                    // two instances.
                    items.push_back({MeshKind(k), group, texture, 0, 0, gathered.size()});
                    gathered.push_back({model, glm::vec4(1.0f), glm::vec2(0.0f)});
                }
        Submit(glm::mat4(1.0f), viewport, tint);
    }
}

// Sets the depth, culling and blending state it relies on, because the interface pass leaves depth
// testing and culling off.
void SceneRenderer::Submit(const glm::mat4& viewProj, glm::ivec2 viewport, const Tint& tint) {
    glViewport(0, 0, viewport.x, viewport.y);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // The view mirrors Z (the world is left-handed), so outward faces arrive clockwise.
    glFrontFace(GL_CW);
    glDisable(GL_BLEND);
    const glm::vec3 light = glm::normalize(glm::vec3(-0.45f, 1.0f, -0.35f));
    // Uniform values belong to a program, so all eight get the frame's values whether or not a
    // batch uses them.
    for (const Program& p : programs) {
        glUseProgram(p.id);
        glUniformMatrix4fv(p.uViewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
        glUniform3f(p.uLight, light.x, light.y, light.z);
        glUniform3f(p.uEye, eye.x, eye.y, eye.z);
        glUniform3f(p.uForward, forward.x, forward.y, forward.z);
        // The fourth value is the distance at which fog starts. At 110 units the shader gets (110
        // - 40) / 140 = 0.5, and its cap of 0.6 is reached at 124.
        glUniform4f(p.uFog, kSkyColor.r, kSkyColor.g, kSkyColor.b, 40.0f);
        glUniform4f(p.uTint, tint.add.r, tint.add.g, tint.add.b, tint.keep);
        glUniform1i(p.uTex, 0);
        // Clip space spans 2 across the screen, so half the viewport turns its differences into
        // pixels.
        glUniform2f(p.uHalfViewport, float(viewport.x) / 2, float(viewport.y) / 2);
    }
    // One upload for the frame, in drawing order, rather than one per draw into a buffer that
    // the frame's earlier draws may still be reading.
    frameInstances.clear();
    for (const DrawItem& item : items)
        frameInstances.push_back(gathered[item.index]);
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(frameInstances.size() * sizeof(Instance)),
                 frameInstances.data(), GL_STREAM_DRAW);
    glActiveTexture(GL_TEXTURE0);
    const int shaded = tint.none() ? 0 : kShaded;
    // Or-ed together, the bits index programs directly: a small textured box with no tint gives 1
    // | 2 = 3.
    const auto program = [shaded](const DrawItem& i) {
        return (i.mesh == MeshKind::Box && i.group == DrawGroup::Small ? kEdges : 0) |
               (i.texture ? kTextured : 0) | shaded;
    };
    // Each run of one mesh, program and texture is one instanced draw.
    for (size_t first = 0; first < items.size();) {
        const DrawItem& head = items[first];
        size_t end = first + 1;
        // The group is not compared itself, only through the program, so Small and Large runs of a
        // mesh other than a box can merge.
        while (end < items.size() && items[end].mesh == head.mesh &&
               program(items[end]) == program(head) && items[end].texture == head.texture)
            ++end;
        const Mesh& m = meshes[size_t(head.mesh)];
        glBindVertexArray(m.vao);
        // Must follow the binding of the vertex array, which stores these pointers.
        PointInstances(first);
        glUseProgram(programs[size_t(program(head))].id);
        // An untextured run leaves the last texture bound, which its program does not sample.
        if (head.texture) glBindTexture(GL_TEXTURE_2D, head.texture);
        glDrawElementsInstanced(GL_TRIANGLES, m.indexCount, GL_UNSIGNED_SHORT, nullptr,
                                GLsizei(end - first));
        ++lastDrawCalls;
        lastInstances += int(end - first);
        first = end;
    }
    glBindVertexArray(0);
}

} // namespace platform
