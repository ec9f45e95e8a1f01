#pragma once
// Immediate-mode 2-D drawing in logical pixels. Everything drawn in a frame is
// batched on the CPU and sent to GL ES 2.0 when the state changes, on flush()
// or at the end of the frame. A recording backend keeps the shapes instead, so
// the interface can be tested without a window. UI thread only.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/src/image.h"
#include "platform/src/types.h"

namespace pool_platform::draw {

struct Vertex {
    float x = 0;
    float y = 0;
    float u = 0;
    float v = 0;
    std::uint8_t r = 255;
    std::uint8_t g = 255;
    std::uint8_t b = 255;
    std::uint8_t a = 255;
};

// Colour components become bytes as the integer part of c * 255, clamped.
inline std::uint8_t byte_of(float c) {
    const float v = c * 255.0f;
    if (!(v > 0.0f)) return 0;
    if (v >= 255.0f) return 255;
    return static_cast<std::uint8_t>(v);
}
inline Vertex vertex(float x, float y, const Color& c, float u = 0, float v = 0) {
    return Vertex{x, y, u, v, byte_of(c.r), byte_of(c.g), byte_of(c.b), byte_of(c.a)};
}

// Affine transform: x' = a x + c y + e, y' = b x + d y + f.
struct Mat {
    float a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;
};
Mat operator*(const Mat& l, const Mat& r); // apply r first, then l
Mat translate(float x, float y);
Mat scale(float sx, float sy);
Mat rotate(float radians);
Vec2 apply(const Mat& m, Vec2 p);

namespace detail {
struct Tex;
struct Program;
} // namespace detail

// Mipmap: linear, with mip levels made at upload and linear blending between
// them, for textures drawn much smaller than they are (GL ES 2.0 mipmaps only
// power-of-two sizes; any other size is drawn as Linear).
enum class Filter : std::uint8_t { Linear, Nearest, Mipmap };

struct Texture {
    std::shared_ptr<detail::Tex> tex;
    int width() const;
    int height() const;
    std::uint32_t id() const; // unique per texture for the whole run
    explicit operator bool() const { return tex != nullptr; }
};

// `rgba` holds width * height * 4 bytes, rows top to bottom.
Texture texture_rgba(std::span<const std::uint8_t> rgba, int width, int height,
                     Filter filter = Filter::Linear);
// The same, taking the pixels over without a copy.
Texture texture_rgba(std::vector<std::uint8_t>&& rgba, int width, int height,
                     Filter filter = Filter::Linear);
Texture texture_of(const image::Image& img, Filter filter = Filter::Linear);

// A shader pair in GLSL ES 1.00. The vertex shader receives
//   attribute vec2 a_pos; attribute vec2 a_uv; attribute vec4 a_color;
//   uniform mat4 u_proj;  (logical pixels to clip space)
// and the fragment shader may sample `uniform sampler2D u_texture`.
// When compiling or linking fails the material draws flat vertex colours.
struct Material {
    std::shared_ptr<detail::Program> prog;
    bool ok() const;           // compiled and linked
    std::string error() const; // the compiler's log when not ok
    std::uint32_t id() const;
    explicit operator bool() const { return prog != nullptr; }
};

Material material(std::string_view vertex_src, std::string_view fragment_src);
// The batch's own vertex program (a_pos, a_uv, a_color; u_proj; v_uv, v_color),
// for materials that change only the fragment step.
extern const char* const PLAIN_VERTEX;
// 1 to 4 floats set float..vec4, 16 floats a mat4 (column-major).
void set_uniform(Material& m, std::string_view name, std::span<const float> values);
void set_uniform(Material& m, std::string_view name, float v);
// An array of vec4 uniforms (`uniform vec4 name[n]`), four floats per entry.
void set_uniform_vec4s(Material& m, std::string_view name, std::span<const float> values);
// Draws that follow use the material until use_default().
void use_material(const Material& m);
void use_default();

// Model matrices: each push multiplies onto the top of the stack.
void push_matrix(const Mat& m);
void pop_matrix();
const Mat& matrix();

void clear(const Color& c);
void mesh(std::span<const Vertex> vertices, std::span<const std::uint16_t> indices,
          const Texture* texture = nullptr);
void line(float x1, float y1, float x2, float y2, float thickness, const Color& c);
// Stroke of a circle arc; angles in radians, clockwise on screen.
void arc(float cx, float cy, float radius, float start, float sweep, float thickness,
         const Color& c);
// Regular polygon; rotation in degrees.
void poly(float cx, float cy, int sides, float radius, float rotation, const Color& c);
void poly_line(float cx, float cy, int sides, float radius, float rotation, float thickness,
               const Color& c);
// Convex polygon as a fan from the first point.
void polygon(std::span<const Vec2> points, const Color& c);
void rect(const Rect& r, const Color& c);
void rect_line(const Rect& r, float thickness, const Color& c);
void triangle(Vec2 a, Vec2 b, Vec2 c, const Color& color);
void ellipse(float cx, float cy, float rx, float ry, float rotation, const Color& c);
void ellipse_line(float cx, float cy, float rx, float ry, float rotation, float thickness,
                  const Color& c);
void circle(float cx, float cy, float r, const Color& c);
// `source` in texture pixels; the whole texture when absent.
void texture_rect(const Texture& t, const Rect& dest, const Color& tint,
                  std::optional<Rect> source = std::nullopt);

// Limits drawing to a rectangle in device pixels (top-left origin); none
// lifts the limit. The recording backend ignores it.
void clip(std::optional<Rect> device);

// Sends everything queued so far to GL (mid-frame, e.g. before new glyphs).
void flush();
// Reads back the frame drawn so far (call before the window's next_frame).
std::optional<image::Image> capture();

// --- Recording backend -------------------------------------------------------

enum class Shape : std::uint8_t {
    Clear,
    Flush,
    Mesh,
    Line,
    Arc,
    Poly,
    PolyLine,
    Polygon,
    Rect,
    RectLine,
    Triangle,
    Ellipse,
    EllipseLine,
    Texture,
    Text,
};

struct Record {
    Shape shape = Shape::Mesh;
    std::vector<Vertex> vertices; // after the model matrix
    std::vector<std::uint16_t> indices;
    std::uint32_t texture = 0;      // Texture::id, 0 for none
    Filter filter = Filter::Linear; // the texture's, when there is one
    std::uint32_t material = 0;     // Material::id, 0 for the default
    Color color;                    // the colour the call was given
    std::array<float, 8> args{};    // the call's numeric arguments, in order
    std::string text;               // Text: the run, UTF-8
    std::string font;               // Text: the font's name
};

// Switches this thread's drawing to the recorder with a logical screen size.
void begin_recording(float width, float height);
// Hands over what was recorded since the last call; recording goes on.
std::vector<Record> take_recording();
void end_recording();
bool recording();

// Size of the drawing surface in logical pixels.
Vec2 screen_size();

// --- For the window and the text layer --------------------------------------

// Uniform values recorded for tests of the recording backend.
std::vector<float> uniform_value(const Material& m, std::string_view name);
// The window sets up GL output with a logical size and the DPI scale.
void attach_gl(float logical_w, float logical_h, int pixel_w, int pixel_h);
void detach_gl();
// While paused (the window is hidden) nothing drawn reaches GL.
void pause(bool paused);
// Text layer: a textured glyph quad batch recorded as one Text record.
void text_record(std::string_view font, std::string_view text, float x, float y, float px,
                 const Color& c, float width);
// Glyph atlases: coverage bytes kept on the CPU; rows y0..y1 (exclusive)
// marked as changed are uploaded before the texture's next use.
Texture texture_cpu(int width, int height);
std::uint8_t* texture_cpu_pixels(const Texture& t);
void texture_cpu_dirty(const Texture& t, int y0, int y1);

} // namespace pool_platform::draw
