#pragma once
#include "platform/core/Engine.h"
#include "platform/render/Camera.h"
#include "platform/ui/RectTransform.h"
#include "platform/window/Tint.h"
#include <array>
#include <string>
#include <vector>

namespace platform {

// Draws the interface over the 3D view: images (colour, horizontal fill, a few procedural
// sprites) and texts in one font, in hierarchy order, on a canvas of canvasSize units.
class UiRenderer {
  public:
    // A missing font is not fatal: it is reported on the console and texts are skipped.
    bool Init(Console& console, std::string* error);
    ~UiRenderer();
    // Lays out the frame's interface. Whole-canvas shades are not drawn but returned as the
    // tint of everything under them (Tint.h), which the elements before them already carry.
    Tint Prepare(const Engine& engine, const Camera* camera, glm::vec2 canvasSize,
                 glm::ivec2 viewport);
    // Draws what Prepare laid out.
    void Draw(glm::vec2 canvasSize, glm::ivec2 viewport);
    // Draws a quad of each kind, so that the first interface of play compiles nothing.
    void WarmUp(glm::vec2 canvasSize, glm::ivec2 viewport);
    bool hasFont() const { return fontTexture != 0; }

  private:
    struct Vertex {
        glm::vec2 position, uv;
        glm::vec4 color;
        float mode;
        float edge = 0.5f; // glyphs: the distance-field value drawn as the edge
        float soft = 0;    // glyphs and shapes: how much of their field one pixel spans
    };
    void Quad(Rect r, glm::vec2 uv0, glm::vec2 uv1, glm::vec4 color, float mode, float edge = 0.5f,
              float soft = 0);
    // Appends a quad's two triangles to the run of its kind, opening a new run on a change.
    void Push(const Vertex (&v)[4], int kind);
    void DrawImage(const class Image& image, Rect rect, float size = 1);
    // Rounded corners and column textures (gradients).
    void DrawShape(const class Image& image, Rect rect, float size);
    void Band(glm::vec2 l0, glm::vec2 r0, glm::vec2 l1, glm::vec2 r1, glm::vec4 c0, glm::vec4 c1);
    // Shadow and Outline components' copies of a text.
    void DrawTextEffects(const std::vector<TextRun>& runs, glm::vec2 pen, float scale, float size,
                         const class TextEffect* outline, const class TextEffect* shadow);
    void DrawText(const class Text& text, Rect rect, float size = 1);
    // `spread` (canvas units) grows every glyph round its outline: an outline in one copy.
    void DrawRuns(const std::vector<TextRun>& runs, glm::vec2 pen, float scale, glm::vec4 tint,
                  bool useTint, float spread = 0);
    float Measure(const std::vector<TextRun>& runs, float scale) const;
    // Where a world label's text is inked, about the centre of its rect.
    Rect TextBounds(const class Text& text, Rect rect) const;
    bool LoadFont(Console& console);

    struct Program {
        unsigned id = 0;
        int uCanvas = -1, uFont = -1;
    };
    // Consecutive quads of one kind (solid, glyph, shape), drawn with that kind's program.
    struct Run {
        int kind;
        size_t first, count;
    };
    std::array<Program, 3> programs{};
    unsigned vao = 0, vbo = 0, fontTexture = 0;
    std::vector<Vertex> vertices;
    std::vector<Run> runs;
    size_t capacity = 0;
    float pixelSize = 1;                   // canvas units per window pixel, for edge fringes
    std::vector<unsigned char> bakedChars; // stbtt_bakedchar[96]
    float bakedAscent = 0, bakedDescent = 0;
};

// Where the font is looked for, in order.
std::vector<std::string> FontCandidates();

} // namespace platform
