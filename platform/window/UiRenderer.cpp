/*
 * Builds the interface as one list of coloured triangles and draws it in few calls. Prepare takes
 * the collected elements in order and turns images and text into quads in canvas units, y down;
 * Push groups neighbouring quads into runs by shader kind, and Draw replays the runs in that
 * order. A shade over the whole canvas becomes no quad: it is folded into the vertices made so far
 * and into the Tint that Prepare returns for what lies beneath. Init comes first, then Prepare
 * before Draw in each frame, since Prepare also sets the pixel size that the soft edges are
 * measured in.
 */
#include "platform/window/UiRenderer.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/TextEffects.h"
#include "platform/window/GlApi.h"
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <fstream>
#include <iterator>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>
#pragma GCC diagnostic pop

namespace platform {

using namespace gl;

namespace {

constexpr int kAtlas = 1024;
// Glyph metrics are kept at this height, so text of size 24 is drawn at a scale of 24 / 48 = 0.5.
constexpr float kBakePixels = 48;
// Glyphs are stored as distance fields, so text is cut sharp at whatever size it is drawn.
constexpr int kSdfPadding = 6;
// The field's value on the outline. It drops by 128 / 6, about 21, per baked pixel outwards and so
// reaches 0 just at the end of the padding.
constexpr unsigned char kSdfEdge = 128;
// Must stay above the 4.5 that both KindOf and the fragment shader test against.
constexpr float kGlyphMode = 5;
constexpr int kFirstChar = 32, kCharCount = 96;

// Modes: 0 solid, 1 font coverage, 2 disc, 3 ring, 4 bone, 5 glyph distance field; the
// shapes use uv in -1..1. One program per kind of quad (SOLID, FONT, SHAPE), drawn in runs in
// hierarchy order: software GL runs every branch of a shader at every pixel, and a full-screen
// fade must not pay for glyphs and shapes.
const char* kVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in float aMode;
layout(location = 4) in float aEdge;
layout(location = 5) in float aSoft;
uniform vec2 uCanvas;
out vec2 vUv;
out vec4 vColor;
out float vMode;
out float vEdge;
out float vSoft;
void main() {
    vUv = aUv;
    vColor = aColor;
    vMode = aMode;
    vEdge = aEdge;
    vSoft = aSoft;
    gl_Position = vec4(aPosition.x / uCanvas.x * 2.0 - 1.0, 1.0 - aPosition.y / uCanvas.y * 2.0,
                       0.0, 1.0);
}
)";

// Each shape is a signed distance, negative inside, turned into opacity across vSoft. The ring
// covers radii 0.7 to 1.0; the bone is folded by abs into one quarter, so one knob and half a
// shaft draw the whole. The floor of 0.004 keeps smoothstep's two limits apart, as equal limits
// have no defined result.
const char* kFragment = R"(
precision mediump float;
in vec2 vUv;
in vec4 vColor;
in float vMode;
in float vEdge;
// One pixel's span of the quad's field, from the vertices: software GL pays dearly for screen
// derivatives at every pixel.
in float vSoft;
uniform sampler2D uFont;
out vec4 fragColor;
#ifdef SHAPE
float Segment(vec2 p, vec2 a, vec2 b, float r) {
    vec2 pa = p - a, ba = b - a;
    float h = clamp(dot(pa, ba) / dot(ba, ba), 0.0, 1.0);
    return length(pa - ba * h) - r;
}
#endif
void main() {
    float alpha = 1.0;
#ifdef FONT
    float glyph = texture(uFont, vUv).r;
    if (vMode > 4.5) {
        float e = max(vSoft * 0.75, 0.004);
        alpha = smoothstep(vEdge - e, vEdge + e, glyph);
    } else {
        alpha = glyph;
    }
#endif
#ifdef SHAPE
    float d;
    if (vMode < 2.5) {
        d = length(vUv) - 1.0;
    } else if (vMode < 3.5) {
        d = abs(length(vUv) - 0.85) - 0.15;
    } else {
        vec2 p = abs(vUv);
        d = min(Segment(p, vec2(0.0), vec2(0.55, 0.0), 0.2), length(p - vec2(0.7, 0.25)) - 0.27);
    }
    float w = vSoft;
    alpha = 1.0 - smoothstep(-w, w, d);
#endif
    fragColor = vec4(vColor.rgb, vColor.a * alpha);
}
)";

// In the order of KindOf's results, which index both this table and the programs.
const char* const kKindDefines[] = {"#define SOLID\n", "#define FONT\n", "#define SHAPE\n"};

// Modes are whole numbers held in floats, so the tests sit halfway between them: 0 is solid, 1 and
// 5 are font, 2 to 4 are shapes.
int KindOf(float mode) {
    if (mode < 0.5f) return 0;
    return mode < 1.5f || mode > 4.5f ? 1 : 2; // coverage and distance-field glyphs: FONT
}

// An unknown or empty name gives a plain rectangle, and any name that begins with "bone" gives the
// bone.
float SpriteMode(const std::string& sprite) {
    if (sprite == "circle") return 2;
    if (sprite == "ring") return 3;
    if (sprite.starts_with("bone")) return 4;
    return 0;
}

// Packs the glyphs' distance fields into the atlas in rows, recording each as a baked char.
bool BakeDistanceFields(const stbtt_fontinfo& info, std::vector<unsigned char>& atlas,
                        stbtt_bakedchar* chars) {
    const float scale = stbtt_ScaleForPixelHeight(&info, kBakePixels);
    const float perPixel = float(kSdfEdge) / kSdfPadding;
    // Starts at 1 and leaves one clear texel between glyphs, so linear filtering does not pull in
    // a neighbour.
    int x = 1, y = 1, rowHeight = 0;
    for (int i = 0; i < kCharCount; ++i) {
        const int codepoint = kFirstChar + i;
        int advance = 0, bearing = 0;
        stbtt_GetCodepointHMetrics(&info, codepoint, &advance, &bearing);
        // Zeroed because a glyph without an outline, such as the space, yields a null field and
        // leaves these untouched. It then copies nothing and is recorded as an empty box that
        // still has its advance.
        int w = 0, h = 0, xoff = 0, yoff = 0;
        unsigned char* sdf = stbtt_GetCodepointSDF(&info, scale, codepoint, kSdfPadding, kSdfEdge,
                                                   perPixel, &w, &h, &xoff, &yoff);
        // A glyph too wide for what is left of the row starts a new one below the tallest glyph so
        // far.
        if (x + w + 1 > kAtlas) {
            x = 1;
            y += rowHeight + 1;
            rowHeight = 0;
        }
        // Out of height: the field is freed before giving up, and LoadFont reports the failure.
        if (y + h + 1 > kAtlas) {
            stbtt_FreeSDF(sdf, nullptr);
            return false;
        }
        for (int row = 0; row < h; ++row)
            std::copy_n(sdf + row * w, w, atlas.begin() + (y + row) * kAtlas + x);
        stbtt_FreeSDF(sdf, nullptr);
        // The offsets run from the pen on the baseline to the corner of the padded field, in baked
        // pixels; the advance comes in font units and is scaled to match.
        chars[i] = {static_cast<unsigned short>(x),
                    static_cast<unsigned short>(y),
                    static_cast<unsigned short>(x + w),
                    static_cast<unsigned short>(y + h),
                    float(xoff),
                    float(yoff),
                    float(advance) * scale};
        x += w + 1;
        rowHeight = std::max(rowHeight, h);
    }
    return true;
}

} // namespace

// In order of preference; LoadFont takes the first that can be read and names the first in its
// error.
std::vector<std::string> FontCandidates() {
    return {"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
            "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"};
}

// On failure fontTexture stays 0, which is what TextBounds and DrawText test before they touch the
// glyph table.
bool UiRenderer::LoadFont(Console& console) {
    std::vector<unsigned char> ttf;
    for (const std::string& path : FontCandidates()) {
        std::ifstream in(path, std::ios::binary);
        if (!in) continue;
        ttf.assign(std::istreambuf_iterator<char>(in), {});
        if (!ttf.empty()) break;
    }
    if (ttf.empty()) {
        console.Error("font not found (install fonts-dejavu-core: " + FontCandidates().front() +
                      "); interface text is not drawn");
        return false;
    }
    std::vector<unsigned char> atlas(kAtlas * kAtlas);
    // The table is held as raw bytes; Measure and DrawRuns read it back through the same cast.
    bakedChars.resize(sizeof(stbtt_bakedchar) * kCharCount);
    auto* chars = reinterpret_cast<stbtt_bakedchar*>(bakedChars.data());
    stbtt_fontinfo info;
    // The font info points into ttf rather than copying it, so ttf must live until the last query
    // below.
    if (!stbtt_InitFont(&info, ttf.data(), stbtt_GetFontOffsetForIndex(ttf.data(), 0)) ||
        !BakeDistanceFields(info, atlas, chars)) {
        console.Error("font could not be read; interface text is not drawn");
        return false;
    }
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
    const float s = stbtt_ScaleForPixelHeight(&info, kBakePixels);
    // Ascent is positive and descent negative, both measured from the baseline, and DrawText
    // relies on those signs.
    bakedAscent = float(ascent) * s;
    bakedDescent = float(descent) * s;

    glGenTextures(1, &fontTexture);
    glBindTexture(GL_TEXTURE_2D, fontTexture);
    // Rows of one-byte texels need not be multiples of the default 4. The setting is global and
    // stays in force for later uploads.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, kAtlas, kAtlas, 0, GL_RED, GL_UNSIGNED_BYTE,
                 atlas.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return true;
}

// Fails only when a shader does not build. Without a font it still returns true, and the interface
// is drawn without text.
bool UiRenderer::Init(Console& console, std::string* error) {
    for (size_t k = 0; k < programs.size(); ++k) {
        const std::string defines = std::string("#version 300 es\n") + kKindDefines[k];
        Program& p = programs[k];
        p.id = BuildProgram((defines + kVertex).c_str(), (defines + kFragment).c_str(), error);
        if (!p.id) return false;
        p.uCanvas = glGetUniformLocation(p.id, "uCanvas");
        p.uFont = glGetUniformLocation(p.id, "uFont");
    }
    glGenVertexArrays(1, &vao);
    // Bound before the buffer and the pointers so that it records them; Draw then needs only this
    // one binding for the attributes.
    glBindVertexArray(vao);
    glGenBuffers(1, &vbo);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, color)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, mode)));
    glEnableVertexAttribArray(4);
    glVertexAttribPointer(4, 1, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, edge)));
    glEnableVertexAttribArray(5);
    glVertexAttribPointer(5, 1, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, soft)));
    glBindVertexArray(0);
    LoadFont(console);
    return true;
}

// Without a first program nothing else was made, so no GL call is needed.
UiRenderer::~UiRenderer() {
    if (!programs[0].id) return;
    glDeleteVertexArrays(1, &vao);
    glDeleteBuffers(1, &vbo);
    if (fontTexture) glDeleteTextures(1, &fontTexture);
    for (const Program& p : programs)
        if (p.id) glDeleteProgram(p.id);
}

// Corners go round the rectangle from its top left, each paired with the matching corner of the uv
// box. The mode alone decides which program draws the quad.
void UiRenderer::Quad(Rect r, glm::vec2 uv0, glm::vec2 uv1, glm::vec4 color, float mode, float edge,
                      float soft) {
    const glm::vec2 a = r.min, b = r.max();
    const Vertex v[4] = {{a, uv0, color, mode, edge, soft},
                         {{b.x, a.y}, {uv1.x, uv0.y}, color, mode, edge, soft},
                         {b, uv1, color, mode, edge, soft},
                         {{a.x, b.y}, {uv0.x, uv1.y}, color, mode, edge, soft}};
    Push(v, KindOf(mode));
}

void UiRenderer::Push(const Vertex (&v)[4], int kind) {
    // Only the last run can grow, which keeps the drawing order: solid, solid, text, solid gives
    // runs of 12, 6 and 6 vertices, not two. The start is taken before the vertices are added.
    if (runs.empty() || runs.back().kind != kind) runs.push_back({kind, vertices.size(), 0});
    runs.back().count += 6;
    // Two triangles that share the diagonal from corner 0 to corner 2.
    for (int i : {0, 1, 2, 0, 2, 3})
        vertices.push_back(v[i]);
}

void UiRenderer::DrawImage(const Image& image, Rect rect, float size) {
    if (image.color.a <= 0) return;
    const float fill = std::clamp(image.fillAmount, 0.0f, 1.0f);
    if (fill <= 0) return;
    if (image.texture || image.cornerRadius != glm::vec4(0)) {
        // Here the rectangle itself is narrowed, so the corners are rounded at the end of the
        // filled part. The sprite path below narrows the uvs too, and so cuts the sprite off
        // instead of squeezing it.
        Rect r = rect;
        r.size.x *= fill;
        DrawShape(image, r, size);
        return;
    }
    const float mode = SpriteMode(image.sprite);
    Rect r = rect;
    r.size.x *= fill;
    // Shapes are defined on -1..1. A quarter fill ends at u = -1 + 2 * 0.25 = -0.5, half way to
    // the centre.
    const glm::vec2 uv0 = mode > 0 ? glm::vec2(-1) : glm::vec2(0);
    const glm::vec2 uv1 = mode > 0 ? glm::vec2(-1 + 2 * fill, 1) : glm::vec2(fill, 1);
    // The sprite's field spans 2 across the rect. Screen derivatives would see about 4/pi times
    // one pixel's span, averaged over the edge's directions.
    const float soft = 2 * pixelSize / std::max(std::min(rect.size.x, rect.size.y), 1e-3f) * 1.27f;
    // The softness comes from the full rect, not the filled part, so an edge does not change as
    // the fill moves. A 40-unit disc at 0.5 units per pixel gets 2 * 0.5 / 40 * 1.27, about 0.032.
    Quad(r, uv0, uv1, image.color, mode, 0.5f, soft);
}

namespace {
// How far a rounded corner of radius r pulls the edge in, dy from the top or bottom edge.
float CornerInset(float r, float dy) {
    // From Pythagoras on the corner's circle: with r = 10, a row 4 down is 6 above the centre, the
    // half chord is 8 and the inset 2. At dy = 0 the inset is the full radius; from dy = r on
    // there is none.
    if (r <= 0 || dy >= r) return 0;
    const float c = r - dy;
    return r - std::sqrt(std::max(r * r - c * c, 0.0f));
}
} // namespace

void UiRenderer::Band(glm::vec2 l0, glm::vec2 r0, glm::vec2 l1, glm::vec2 r1, glm::vec4 c0,
                      glm::vec4 c1) {
    // Arguments come as left and right of the upper row, then of the lower, while Push wants
    // corners in a ring, so the last two are swapped.
    const Vertex v[4] = {{l0, {}, c0, 0}, {r0, {}, c0, 0}, {r1, {}, c1, 0}, {l1, {}, c1, 0}};
    Push(v, KindOf(0));
}

// A rounded rectangle, tinted by its column texture when it has one: horizontal bands between
// the corners' sample rows and the texture's rows, with a one-pixel fringe fading to clear.
void UiRenderer::DrawShape(const Image& image, Rect r, float size) {
    if (r.size.x <= 0 || r.size.y <= 0) return;
    // Radii are capped at half the shorter side, so that opposite corners cannot overlap. Their
    // order is top left, top right, bottom right, bottom left, as the edges lambda reads them.
    const float most = std::min(r.size.x, r.size.y) * 0.5f;
    glm::vec4 radii = glm::clamp(image.cornerRadius * size, glm::vec4(0), glm::vec4(most));
    const float top = r.min.y, bottom = r.max().y;
    std::vector<float> ys{top, bottom};
    const float topR = std::max(radii.x, radii.y), bottomR = std::max(radii.z, radii.w);
    // Rows enough that the corner's chords stay within a quarter pixel of the arc: every row
    // is three quads that a software renderer sets up one by one.
    const float radiusPixels = std::max(topR, bottomR) / pixelSize;
    // A chord over angle t strays r * (1 - cos(t / 2)) from its arc; setting that to a quarter
    // pixel gives t. A radius of 8 pixels gives t of about 0.5, so a quarter circle takes 4 rows.
    // Tiny radii skip the formula, whose acos would leave its range.
    const float step = radiusPixels > 0.25f ? 2 * std::acos(1 - 0.25f / radiusPixels) : 1.5708f;
    const int cornerRows = std::clamp(int(std::ceil(1.5707963f / step)), 1, 10);
    for (int i = 1; i < cornerRows; ++i) {
        // Rows are spaced by equal angles, so they crowd near the top and bottom edges, where the
        // inset changes fastest with height.
        const float a = float(i) / float(cornerRows) * 1.5707963f;
        ys.push_back(top + topR * (1 - std::cos(a)));
        ys.push_back(bottom - bottomR * (1 - std::cos(a)));
    }
    // The rows where the corners end and the sides become straight.
    ys.push_back(top + topR);
    ys.push_back(bottom - bottomR);
    const ColumnTexture* texture = image.texture.get();
    const size_t rows = texture ? texture->rows.size() : 0;
    // Every row kept is three quads more to set up: a hundred-row linear gradient keeps two.
    for (size_t i : texture ? texture->BendRows() : std::vector<size_t>{})
        ys.push_back(bottom - (float(i) + 0.5f) / float(rows) * r.size.y);
    // Duplicates are normal: with no radius the top and bottom are both in the list twice.
    std::sort(ys.begin(), ys.end());
    ys.erase(std::unique(ys.begin(), ys.end()), ys.end());

    auto colorAt = [&](float y) {
        if (!rows) return image.color;
        // Counts texture rows from the bottom, with row centres on whole numbers. With 4 rows, the
        // middle of the shape gives 2 - 0.5 = 1.5, an even mix of rows 1 and 2; the clamp holds
        // the outer half rows at their end colour.
        const float v =
            std::clamp((bottom - y) / r.size.y * float(rows) - 0.5f, 0.0f, float(rows - 1));
        const size_t i = size_t(v);
        const glm::vec4 c =
            glm::mix(texture->rows[i], texture->rows[std::min(i + 1, rows - 1)], v - float(i));
        return c * image.color;
    };
    auto edges = [&](float y) {
        // Distances from the top and the bottom, clamped so that rounding in a row's position
        // cannot put it outside the shape.
        const float dt = std::clamp(y - top, 0.0f, r.size.y),
                    db = std::clamp(bottom - y, 0.0f, r.size.y);
        // A row can lie within the reach of a top or a bottom corner; the larger inset is the one
        // that shapes the side.
        const float left = std::max(CornerInset(radii.x, dt), CornerInset(radii.w, db));
        const float right = std::max(CornerInset(radii.y, dt), CornerInset(radii.z, db));
        return glm::vec2(r.min.x + left, r.max().x - right);
    };
    const float f = pixelSize;
    // Keeps the colour and drops only the opacity, so the fringe fades without turning dark.
    auto clear = [](glm::vec4 c) { return glm::vec4(glm::vec3(c), 0); };
    for (size_t i = 0; i + 1 < ys.size(); ++i) {
        const float y0 = ys[i], y1 = ys[i + 1];
        if (y1 - y0 <= 0) continue;
        const glm::vec2 e0 = edges(y0), e1 = edges(y1);
        const glm::vec4 c0 = colorAt(y0), c1 = colorAt(y1);
        Band({e0.x, y0}, {e0.y, y0}, {e1.x, y1}, {e1.y, y1}, c0, c1);
        // The left fringe, one screen pixel wide, with its opacity falling to nothing at the outer
        // side.
        const Vertex l[4] = {{{e0.x - f, y0}, {}, clear(c0), 0},
                             {{e0.x, y0}, {}, c0, 0},
                             {{e1.x, y1}, {}, c1, 0},
                             {{e1.x - f, y1}, {}, clear(c1), 0}};
        Push(l, KindOf(0));
        // The fringes fade outwards, across the band rather than down it.
        const Vertex v[4] = {{{e0.y, y0}, {}, c0, 0},
                             {{e0.y + f, y0}, {}, clear(c0), 0},
                             {{e1.y + f, y1}, {}, clear(c1), 0},
                             {{e1.y, y1}, {}, c1, 0}};
        Push(v, KindOf(0));
    }
    // The top and bottom fringes span only the straight part between the corners, where the first
    // and last rows begin and end.
    const glm::vec2 et = edges(top), eb = edges(bottom);
    const glm::vec4 ct = colorAt(top), cb = colorAt(bottom);
    Band({et.x, top - f}, {et.y, top - f}, {et.x, top}, {et.y, top}, clear(ct), ct);
    Band({eb.x, bottom}, {eb.y, bottom}, {eb.x, bottom + f}, {eb.y, bottom + f}, cb, clear(cb));
}

// Adds up advances with the same range test as DrawRuns, so both skip the same bytes, among them
// those of multi-byte UTF-8 characters. The unsigned type matters: as signed values such bytes
// could be negative.
float UiRenderer::Measure(const std::vector<TextRun>& runs, float scale) const {
    const auto* chars = reinterpret_cast<const stbtt_bakedchar*>(bakedChars.data());
    float w = 0;
    for (const TextRun& run : runs)
        for (unsigned char c : run.text)
            if (c >= kFirstChar && c < kFirstChar + kCharCount)
                w += chars[c - kFirstChar].xadvance * scale;
    return w;
}

// The pen is the left end of the baseline, in canvas units, and scale is canvas units per baked
// pixel. A spread above 0 moves the cut outwards in the field, which thickens the glyphs.
void UiRenderer::DrawRuns(const std::vector<TextRun>& runs, glm::vec2 pen, float scale,
                          glm::vec4 tint, bool useTint, float spread) {
    const auto* chars = reinterpret_cast<const stbtt_bakedchar*>(bakedChars.data());
    // The field falls from the edge to 0 over the glyph's padding; keep a spread inside it.
    const float spreadPixels = std::min(spread / scale, kSdfPadding - 0.75f);
    // The field's change per baked pixel as the shader reads it, 128 / 6 / 255 or about 0.084. A
    // spread of 2 baked pixels thus lowers the edge from 0.5 to about 0.33.
    const float perBakePixel = float(kSdfEdge) / kSdfPadding / 255.0f;
    const float edge = 0.5f - spreadPixels * perBakePixel;
    // One screen pixel covers pixelSize / scale baked pixels, so small text gets a wider blend and
    // large text a narrower one.
    const float soft = perBakePixel * pixelSize / scale * 1.27f;
    // The padding beyond where the ink (grown by the spread and softened) can reach is clear:
    // cut it off each quad, a fill a software renderer would blend for nothing. One baked pixel
    // more is kept for the texture's filtering.
    const float reach = spreadPixels + std::max(soft * 0.75f, 0.004f) / perBakePixel + 1;
    // At scale 1, one unit per pixel and no spread, the reach is 0.95 + 1 and about 4 of the 6
    // padding pixels are cut from each side. With the largest spread nothing is cut.
    const float trim = std::max(0.0f, kSdfPadding - reach);
    for (const TextRun& run : runs) {
        // An effect paints all runs in its own colour but keeps each run's opacity, so a faded run
        // has an equally faded shadow.
        glm::vec4 color = useTint ? glm::vec4(glm::vec3(tint), tint.a * run.color.a) : run.color;
        for (unsigned char c : run.text) {
            if (c < kFirstChar || c >= kFirstChar + kCharCount) continue;
            const stbtt_bakedchar& b = chars[c - kFirstChar];
            const glm::vec2 from = glm::vec2(b.x0, b.y0) + trim, to = glm::vec2(b.x1, b.y1) - trim;
            if (to.x > from.x && to.y > from.y) { // not a space
                // The trim moves the quad's corner and the atlas corner by the same amount, so the
                // ink stays where it was.
                const Rect r{pen + (glm::vec2(b.xoff, b.yoff) + trim) * scale, (to - from) * scale};
                Quad(r, from / float(kAtlas), to / float(kAtlas), color, kGlyphMode, edge, soft);
            }
            // Also done for characters without a quad, or spaces would collapse.
            pen.x += b.xadvance * scale;
        }
    }
}

// Shadow first, outline over it; DrawText adds the text itself last, on top of both.
void UiRenderer::DrawTextEffects(const std::vector<TextRun>& runs, glm::vec2 pen, float scale,
                                 float size, const TextEffect* outline, const TextEffect* shadow) {
    // Effect distances count y up; the canvas counts it down.
    if (shadow && shadow->enabled()) {
        const glm::vec2 d = shadow->effectDistance * size;
        DrawRuns(runs, pen + glm::vec2(d.x, -d.y), scale, shadow->effectColor, true);
    }
    // One grown copy in place of four shifted ones: a software renderer shades every copy.
    if (outline && outline->enabled()) {
        // A grown copy has no direction, so signs are dropped and the larger axis counts: a
        // distance of (3, -1) gives a spread of 3.
        const glm::vec2 d = glm::abs(outline->effectDistance * size);
        DrawRuns(runs, pen, scale, outline->effectColor, true, std::max(d.x, d.y));
    }
}

// The box is centred on the rect at scale 1. Without a font it is an empty one at the centre, as
// no text would be drawn.
Rect UiRenderer::TextBounds(const Text& text, Rect rect) const {
    if (!fontTexture) return {rect.centre(), glm::vec2(0)};
    const float width = Measure(ParseRichText(text.text, text.color), text.fontSize / kBakePixels);
    const glm::vec2 size{width, text.fontSize};
    return {rect.centre() - size / 2.0f, size};
}

void UiRenderer::DrawText(const Text& text, Rect rect, float size) {
    if (!fontTexture || text.text.empty()) return;
    const auto runs = ParseRichText(text.text, text.color);
    if (size <= 0) return;
    const float scale = text.fontSize * size / kBakePixels;
    const float width = Measure(runs, scale);
    // Centred unless the alignment says otherwise.
    float x = rect.centre().x - width / 2;
    if (text.alignment == Text::Align::Left) x = rect.min.x;
    if (text.alignment == Text::Align::Right) x = rect.max().x - width;
    // Puts the middle of the ascent-to-descent span on the rect's centre. With an ascent of 36 and
    // a descent of -9 at scale 1, the baseline lies 13.5 below it.
    const glm::vec2 pen{x, rect.centre().y + (bakedAscent + bakedDescent) / 2 * scale};
    // The width of the built-in outline and the offset of the built-in shadow: an eighteenth of
    // the text size, but at least 1, so size 36 gives 2.
    const float o = std::max(1.0f, text.fontSize * size / 18);
    const auto* outline = text.gameObject().GetComponent<Outline>();
    const auto* shadow = text.gameObject().GetComponent<Shadow>();
    // An Outline or Shadow component, even a disabled one, replaces the text's own outline and
    // shadow settings.
    if (outline || shadow) {
        DrawTextEffects(runs, pen, scale, size, outline, shadow);
    } else {
        if (text.outline) DrawRuns(runs, pen, scale, text.effectColor, true, o);
        if (text.shadow)
            DrawRuns(runs, pen + glm::vec2(o, o * 1.5f), scale, text.effectColor, true);
    }
    // The last argument lets each run keep the colour it was parsed with.
    DrawRuns(runs, pen, scale, text.color, false);
}

// Rebuilds the frame's vertices and runs. The returned Tint holds the shades met on the way and is
// meant for whatever is drawn before the interface.
Tint UiRenderer::Prepare(const Engine& engine, const Camera* camera, glm::vec2 canvasSize,
                         glm::ivec2 viewport) {
    vertices.clear();
    runs.clear();
    Tint tint;
    // Canvas units per screen pixel: a canvas 1920 wide on a 960-pixel viewport gives 2. An empty
    // viewport falls back to 1, which avoids a division by zero.
    pixelSize = viewport.x > 0 ? canvasSize.x / float(viewport.x) : 1;
    const auto elements = CollectUi(engine, canvasSize);
    const std::vector<Rect> panels = ShadedPanels(elements, canvasSize);
    for (const UiElement& e : elements) {
        if (IsScreenShade(e, canvasSize)) {
            // Holds this shade alone. Earlier ones are already in the vertices, and applying the
            // running tint would count them twice.
            Tint shade;
            shade.Under(e.image->color);
            // Colours are capped at 1 first, as the colour buffer would have done before blending.
            // Opacity is kept, so each quad still covers what it covered. Elements that come later
            // are not touched.
            for (Vertex& v : vertices)
                v.color = glm::vec4(shade(glm::min(glm::vec3(v.color), 1.0f)), v.color.a);
            // An opaque shade covers all that came before, so those quads are dropped rather than
            // drawn in a single colour.
            if (shade.hides()) {
                vertices.clear();
                runs.clear();
            }
            tint.Under(e.image->color);
            continue;
        }
        Rect rect = e.rect;
        if (e.world) {
            if (!camera) continue;
            const glm::vec3 where = e.object->transform.position();
            if (!WorldPointVisible(engine, camera->transform().position(), where)) continue;
            const auto at = camera->WorldToScreen(e.object->transform.position());
            if (!at) continue;
            // A label tied to the world ignores its own layout rect and gets a 60 by 60 box
            // centred on its point on the screen.
            rect = {*at - glm::vec2(30), glm::vec2(60)};
            // Under a menu the world's labels show only where they do not peek round its panels.
            if (e.text && std::any_of(panels.begin(), panels.end(), [&](Rect p) {
                    return Overlaps(TextBounds(*e.text, rect), p);
                }))
                continue;
        }
        // Image before text, so a label reads on top of its own background.
        if (e.image) DrawImage(*e.image, rect, e.scale);
        if (e.text) DrawText(*e.text, rect, e.scale);
    }
    return tint;
}

// One quad of each kind makes three runs and so uses all three programs. They stay in the lists
// until the next Prepare clears them.
void UiRenderer::WarmUp(glm::vec2 canvasSize, glm::ivec2 viewport) {
    vertices.clear();
    runs.clear();
    const glm::vec4 color{1, 1, 1, 0.5f};
    Quad({{10, 10}, {20, 20}}, {}, {1, 1}, color, 0);                   // solid
    Quad({{10, 10}, {20, 20}}, {}, {1, 1}, color, kGlyphMode);          // text
    Quad({{10, 10}, {20, 20}}, {-1, -1}, {1, 1}, color, 2, 0.5f, 0.1f); // shapes
    Draw(canvasSize, viewport);
}

void UiRenderer::Draw(glm::vec2 canvasSize, glm::ivec2 viewport) {
    if (vertices.empty()) return;
    glViewport(0, 0, viewport.x, viewport.y);
    // The scene pass leaves depth testing and culling on. Interface quads all sit at one depth and
    // rely on drawing order instead.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    for (const Program& p : programs) {
        glUseProgram(p.id);
        glUniform2f(p.uCanvas, canvasSize.x, canvasSize.y);
        glUniform1i(p.uFont, 0);
    }
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, fontTexture);
    glBindVertexArray(vao);
    // The vertex array does not record this binding, and the uploads below go to whichever buffer
    // is bound here.
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    // Doubling leaves room to spare, so a slowly growing interface does not reallocate in each
    // frame: 600 vertices over a capacity of 500 make it 1200. The buffer keeps its name, so the
    // recorded attribute pointers stay valid.
    if (vertices.size() > capacity) {
        capacity = vertices.size() * 2;
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(capacity * sizeof(Vertex)), nullptr,
                     GL_DYNAMIC_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(vertices.size() * sizeof(Vertex)),
                    vertices.data());
    // Runs are drawn in the order they were made, which is what puts later elements on top.
    for (const Run& run : runs) {
        glUseProgram(programs[size_t(run.kind)].id);
        glDrawArrays(GL_TRIANGLES, GLint(run.first), GLsizei(run.count));
    }
    glBindVertexArray(0);
    glDisable(GL_BLEND);
}

} // namespace platform
