/*
 * Turns 2D shapes, textured quads and meshes into triangles that are either batched for OpenGL or
 * stored as records. Shape functions build vertices and indices and hand them to submit(), which
 * applies the top of the matrix stack on the CPU and adds them to the current batch, or appends a
 * record. A batch holds one texture and one material; gl_flush() draws it when either changes,
 * when it is full, or when a call needs the earlier drawing done. The state lives in one canvas
 * per thread. attach_gl() must come before drawing to GL, and detach_gl() while that context is
 * still current.
 */
#include "platform/src/draw.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <map>
#include <numbers>
#include <utility>

#include <epoxy/gl.h>

#include "platform/src/display.h"

namespace pool_platform::draw {

namespace detail {

// Counts from 1, which leaves 0 to mean "no texture" or "no material" in records. Textures and
// programs share the counter, so their ids do not collide either; it is atomic because objects may
// be made on several threads.
std::uint32_t next_id() {
    static std::atomic<std::uint32_t> n{0};
    return ++n;
}

// Bumped whenever a GL context goes away, so stale names are never deleted.
thread_local std::uint32_t gl_generation = 0;
// Per thread, as a GL context is current per thread: a texture or program released on a thread
// with nothing attached makes no GL call.
thread_local bool gl_live = false;

// Pixels wait in memory until upload() first needs them on the GPU. The GL name is valid only
// while its generation matches the current one; otherwise it belongs to a context that is gone,
// and the number may now name something else.
struct Tex {
    std::uint32_t id = next_id();
    int w = 0;
    int h = 0;
    Filter filter = Filter::Linear;
    bool alpha_only = false;       // glyph atlases: coverage bytes only
    bool opaque = false;           // every texel has full alpha
    std::vector<std::uint8_t> cpu; // pixels not yet uploaded (or kept, for atlases)
    bool dirty = true;
    int dirty_y0 = 0; // rows changed since the last upload, for atlases
    int dirty_y1 = 0;
    GLuint gl = 0;
    std::uint32_t generation = 0;

    ~Tex() {
        if (gl != 0 && gl_live && generation == gl_generation) glDeleteTextures(1, &gl);
    }
};

// The values stay here and are sent again with each batch drawn by the program, so a value set
// before the program is compiled is not lost.
struct Uniform {
    std::vector<float> values;
    bool array = false; // vec4[values.size() / 4]
    GLint loc = -2;     // -2: not looked up in the current program yet
};

// Holds the sources as well as the GL name, so it can be made without a context and compiled
// later, or compiled again in a new one.
struct Program {
    std::uint32_t id = next_id();
    std::string vs;
    std::string fs;
    bool tried = false;
    // True until a compile or link fails, so a program not tried yet counts as good.
    bool ok = true;
    std::string log;
    GLuint gl = 0;
    std::uint32_t generation = 0;
    GLint u_proj = -1;
    GLint u_texture = -1;
    // The transparent comparison lets a string_view be looked up without building a string.
    std::map<std::string, Uniform, std::less<>> uniforms;

    ~Program() {
        if (gl != 0 && gl_live && generation == gl_generation) glDeleteProgram(gl);
    }
};

} // namespace detail

namespace {

using detail::Program;
using detail::Tex;

// None drops drawing calls, Gl batches them for the attached context, and Record keeps them as
// data without touching GL.
enum class Out : std::uint8_t { None, Gl, Record };

// All the drawing state of one thread: where output goes, the matrix stack, the batch under
// construction and the GL objects that every batch uses.
struct Canvas {
    Out out = Out::None;
    float lw = 0;
    float lh = 0;
    int pw = 0;
    int ph = 0;
    // Never empty: it starts with the identity, resets leave one entry and pop_matrix() keeps the
    // last, so back() can be read without a check.
    std::vector<Mat> stack{Mat{}};
    std::shared_ptr<Program> material; // the one in use, null for the default
    // The batch being built: one texture and one program.
    std::vector<Vertex> verts;
    // Sixteen-bit indices limit how many vertices one batch can hold; submit() keeps within that.
    std::vector<std::uint16_t> idx;
    // Shared ownership keeps the texture alive until the batch is drawn, even if the caller lets
    // go of it right after the call.
    std::shared_ptr<Tex> batch_tex;
    std::shared_ptr<Program> batch_prog;
    std::vector<Record> records;
    // GL objects of the attached context.
    GLuint vbo = 0;
    GLuint ibo = 0;
    std::size_t vbo_cap = 0; // bytes, kept between frames
    std::size_t ibo_cap = 0;
    std::vector<std::uint8_t> upload_scratch;
    // One opaque white texel, bound when a material is used without a texture: sampling it gives
    // 1, so a multiplied vertex colour comes through unchanged.
    std::shared_ptr<Tex> white;
    std::shared_ptr<Program> plain;
    std::shared_ptr<Program> flat; // untextured shapes of the default material
    // Mirrors the GL state so that gl_flush() switches blending only on a change. Code that
    // changes GL_BLEND elsewhere must keep the two in step.
    bool blending = true;          // GL_BLEND as last set
    bool paused = false;
};

thread_local Canvas C;

// Once the display is gone the driver draws for a window the broken
// connection no longer describes, and has been seen to write past its
// buffers: nothing more goes to GL, and nothing of it is deleted.
bool abandoned() {
    if (!display::lost()) return false;
    // Done once per loss, since it clears the flag it tests. With the flag down and the generation
    // moved on, destructors of textures and programs that still hold GL names skip their delete
    // calls.
    if (detail::gl_live) {
        C.verts.clear();
        C.idx.clear();
        C.out = Out::None;
        detail::gl_live = false;
        ++detail::gl_generation;
    }
    return true;
}

const char* const PLAIN_VS = R"(
attribute vec2 a_pos;
attribute vec2 a_uv;
attribute vec4 a_color;
uniform mat4 u_proj;
varying vec2 v_uv;
varying vec4 v_color;
void main() {
    gl_Position = u_proj * vec4(a_pos, 0.0, 1.0);
    v_uv = a_uv;
    v_color = a_color;
}
)";

constexpr const char* PLAIN_FS = R"(
precision mediump float;
uniform sampler2D u_texture;
varying vec2 v_uv;
varying vec4 v_color;
void main() {
    gl_FragColor = texture2D(u_texture, v_uv) * v_color;
}
)";

// Untextured shapes: the same colours as PLAIN_FS over a white texel, without
// the texture read, which a software renderer pays for in every blended pixel.
constexpr const char* FLAT_FS = R"(
precision mediump float;
varying vec4 v_color;
void main() {
    gl_FragColor = v_color;
}
)";

// Returns 0 on failure, after adding the driver's message to the log and deleting the shader
// object.
GLuint compile(GLenum kind, const std::string& src, std::string& log) {
    GLuint s = glCreateShader(kind);
    const char* p = src.c_str();
    glShaderSource(s, 1, &p, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
        // A driver may report a log length of 0, so the buffer has at least one byte.
        std::string text(static_cast<std::size_t>(std::max(len, 1)), '\0');
        glGetShaderInfoLog(s, len, nullptr, text.data());
        log += (kind == GL_VERTEX_SHADER ? "vertex: " : "fragment: ") + text;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

// Compiles on first use with a live context; a failure is kept, never retried.
void ensure_program(Program& p) {
    // Returns before marking anything as tried, so a material made before the window opens is
    // still compiled later.
    if (!detail::gl_live) return;
    // One attempt per context: a new generation compiles again, whether the earlier attempt worked
    // or not.
    if (p.tried && p.generation == detail::gl_generation) return;
    p.tried = true;
    p.generation = detail::gl_generation;
    // After a change of context the old name means nothing here, so it is forgotten rather than
    // deleted.
    p.gl = 0;
    p.log.clear();
    GLuint vs = compile(GL_VERTEX_SHADER, p.vs, p.log);
    GLuint fs = compile(GL_FRAGMENT_SHADER, p.fs, p.log);
    // Both shaders are compiled before this test, so the log can carry the errors of both; the one
    // that did compile has to be freed here.
    if (vs == 0 || fs == 0) {
        if (vs) glDeleteShader(vs);
        if (fs) glDeleteShader(fs);
        p.ok = false;
        return;
    }
    GLuint prog = glCreateProgram();
    glAttachShader(prog, vs);
    glAttachShader(prog, fs);
    // Attribute locations take effect at link time, so they are bound before it. They must match
    // the pointers 0, 1 and 2 set in gl_flush(), and a custom vertex shader has to use these same
    // names to receive data.
    glBindAttribLocation(prog, 0, "a_pos");
    glBindAttribLocation(prog, 1, "a_uv");
    glBindAttribLocation(prog, 2, "a_color");
    glLinkProgram(prog);
    // GL only marks an attached shader for deletion, and it lives on until the program goes, so
    // both can be released here whether or not the link worked.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(prog, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetProgramiv(prog, GL_INFO_LOG_LENGTH, &len);
        std::string text(static_cast<std::size_t>(std::max(len, 1)), '\0');
        glGetProgramInfoLog(prog, len, nullptr, text.data());
        p.log += "link: " + text;
        glDeleteProgram(prog);
        p.ok = false;
        return;
    }
    p.ok = true;
    p.gl = prog;
    p.u_proj = glGetUniformLocation(prog, "u_proj");
    p.u_texture = glGetUniformLocation(prog, "u_texture");
    // Locations belong to one linked program, so those found in an earlier one are looked up
    // again.
    for (auto& [name, u] : p.uniforms) u.loc = -2;
}

// Leaves the texture bound on the active unit even when nothing has to be sent; gl_flush() relies
// on that. A new GL texture gets its storage and sampling parameters first, and after that only
// changed pixels go up.
void upload(Tex& t) {
    if (!detail::gl_live) return;
    // A name from an earlier context is dropped, which makes the texture count as new below.
    if (t.gl != 0 && t.generation != detail::gl_generation) t.gl = 0;
    const bool fresh = t.gl == 0;
    if (fresh) {
        glGenTextures(1, &t.gl);
        t.generation = detail::gl_generation;
        t.dirty = true;
    }
    glBindTexture(GL_TEXTURE_2D, t.gl);
    // A power of two has a single set bit: 256 & 255 is 0, while 300 & 299 is not. OpenGL ES 2
    // allows mipmaps only for such sizes, so others fall back to plain linear filtering.
    const bool pot = (t.w & (t.w - 1)) == 0 && (t.h & (t.h - 1)) == 0;
    const bool mips = t.filter == Filter::Mipmap && pot;
    if (fresh) {
        const GLint f = t.filter == Filter::Nearest ? GL_NEAREST : GL_LINEAR;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, mips ? GL_LINEAR_MIPMAP_LINEAR : f);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, f);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
    if (!t.dirty) return;
    // GL assumes by default that rows start on 4-byte boundaries. An atlas 5 texels wide has rows
    // of 10 bytes, which would be read as 12 and come out slanted.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (t.alpha_only) {
        // White with coverage as alpha, so glyphs take the vertex colour.
        // Only the changed rows go up once the texture exists.
        const int y0 = fresh ? 0 : std::clamp(t.dirty_y0, 0, t.h);
        // The lower bound is y0, so a reversed range becomes an empty one instead of a negative
        // height.
        const int y1 = fresh ? t.h : std::clamp(t.dirty_y1, y0, t.h);
        const std::size_t w = static_cast<std::size_t>(t.w);
        if (fresh) {
            // Only reserves the storage; the strips below fill it, and for a new texture they
            // cover the full height.
            glTexImage2D(GL_TEXTURE_2D, 0, GL_LUMINANCE_ALPHA, t.w, t.h, 0, GL_LUMINANCE_ALPHA,
                         GL_UNSIGNED_BYTE, nullptr);
        }
        // A few rows at a time: a scratch buffer for a whole page would be
        // kept for the rest of the run.
        constexpr int ROWS = 32;
        std::vector<std::uint8_t>& la = C.upload_scratch;
        // A changed range of 70 rows goes up as 32, 32 and 6.
        for (int r0 = y0; r0 < y1; r0 += ROWS) {
            const int r1 = std::min(r0 + ROWS, y1);
            la.resize(w * static_cast<std::size_t>(r1 - r0) * 2);
            const std::uint8_t* src = t.cpu.data() + w * static_cast<std::size_t>(r0);
            for (std::size_t i = 0; i < la.size() / 2; ++i) {
                la[2 * i] = 255;
                la[2 * i + 1] = src[i];
            }
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, r0, t.w, r1 - r0, GL_LUMINANCE_ALPHA,
                            GL_UNSIGNED_BYTE, la.data());
        }
        // An empty range, start past end, until texture_cpu_dirty() sets the next one.
        t.dirty_y0 = t.h;
        t.dirty_y1 = 0;
    } else {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, t.w, t.h, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     t.cpu.data());
        // The GPU copy is enough from here on, so the memory is given back. Atlases keep their
        // bytes, because callers go on writing to them and later partial uploads read them.
        t.cpu.clear();
        t.cpu.shrink_to_fit();
    }
    // Every change of level 0 makes the smaller levels again.
    if (mips) glGenerateMipmap(GL_TEXTURE_2D);
    t.dirty = false;
}

std::array<float, 16> projection() {
    // Logical pixels (origin top left, y down) to clip space.
    const float w = C.lw > 0 ? C.lw : 1.0f;
    const float h = C.lh > 0 ? C.lh : 1.0f;
    // Written column by column, as GL expects. On a surface 800 wide, x = 0 maps to -1, 400 to 0
    // and 800 to 1; the negative y scale puts y = 0 at the top. A size of zero was replaced by 1
    // above to avoid dividing by it.
    return {2.0f / w, 0, 0, 0, 0, -2.0f / h, 0, 0, 0, 0, 1, 0, -1, 1, 0, 1};
}

// Draws the collected batch in one call and empties it. It does nothing for an empty batch or a
// lost display, so callers may flush freely before they change state.
void gl_flush() {
    if (abandoned() || C.verts.empty()) return;
    // A material wins; without one, textured batches use the plain shader and untextured ones the
    // flat shader.
    Program* p = C.batch_prog ? C.batch_prog.get() : C.batch_tex ? C.plain.get() : C.flat.get();
    ensure_program(*p);
    bool flat = false;
    if (!p->ok) {
        // A material that failed to compile still shows its shapes, but without its texture or
        // uniforms.
        p = C.flat.get(); // the flat fallback: vertex colours only
        flat = true;
    }
    glUseProgram(p->gl);
    const auto proj = projection();
    if (p->u_proj >= 0) glUniformMatrix4fv(p->u_proj, 1, GL_FALSE, proj.data());
    if (p->u_texture >= 0) glUniform1i(p->u_texture, 0);
    if (!flat && p != C.plain.get() && p != C.flat.get()) {
        for (auto& [name, u] : p->uniforms) {
            // Looked up once per linked program. A name the shader does not use gives -1, and the
            // test below then skips it on every later batch.
            if (u.loc == -2) u.loc = glGetUniformLocation(p->gl, name.c_str());
            const GLint loc = u.loc;
            const std::vector<float>& v = u.values;
            if (loc < 0) continue;
            if (u.array) {
                glUniform4fv(loc, static_cast<GLsizei>(v.size() / 4), v.data());
                continue;
            }
            // The number of values picks the GLSL type, and 16 means a mat4. These are the sizes
            // set_uniform() lets in.
            switch (v.size()) {
            case 1: glUniform1f(loc, v[0]); break;
            case 2: glUniform2f(loc, v[0], v[1]); break;
            case 3: glUniform3f(loc, v[0], v[1], v[2]); break;
            case 4: glUniform4f(loc, v[0], v[1], v[2], v[3]); break;
            case 16: glUniformMatrix4fv(loc, 1, GL_FALSE, v.data()); break;
            default: break;
            }
        }
    }
    // Selected before upload(), which binds on the active unit; the sampler was pointed at unit 0
    // above.
    glActiveTexture(GL_TEXTURE0);
    Tex* t = (C.batch_tex && !flat) ? C.batch_tex.get() : C.white.get();
    upload(*t);
    // The buffers keep their capacity; only a larger batch grows them.
    const std::size_t vbytes = C.verts.size() * sizeof(Vertex);
    const std::size_t ibytes = C.idx.size() * sizeof(std::uint16_t);
    glBindBuffer(GL_ARRAY_BUFFER, C.vbo);
    if (vbytes > C.vbo_cap) {
        // The first batch already reserves 65536 vertices. A batch holds at most 65535, so within
        // one context this buffer is allocated once.
        C.vbo_cap = std::max(vbytes, std::size_t{65536} * sizeof(Vertex));
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(C.vbo_cap), nullptr, GL_DYNAMIC_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vbytes), C.verts.data());
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, C.ibo);
    if (ibytes > C.ibo_cap) {
        // Room for three indices per reserved vertex. A mesh may use its vertices more often than
        // that, so this buffer can grow again.
        C.ibo_cap = std::max(ibytes, std::size_t{65536} * 3 * sizeof(std::uint16_t));
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(C.ibo_cap), nullptr,
                     GL_DYNAMIC_DRAW);
    }
    glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(ibytes), C.idx.data());
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<const void*>(offsetof(Vertex, x)));
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<const void*>(offsetof(Vertex, u)));
    // Normalised, so the shader sees the colour bytes 0 to 255 as 0.0 to 1.0.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                          reinterpret_cast<const void*>(offsetof(Vertex, r)));
    // An opaque batch of the plain shader replaces what lies beneath, and
    // blending it would give the same pixels: a software renderer draws such
    // a batch much faster, and drops the work hidden under it.
    bool opaque = (p == C.flat.get() || (p == C.plain.get() && t->opaque));
    // A single translucent vertex keeps blending on for the whole batch; the loop stops at the
    // first one.
    for (std::size_t i = 0; opaque && i < C.verts.size(); ++i) opaque = C.verts[i].a == 255;
    // The two flags should be opposites, so being equal means GL is in the wrong state for this
    // batch.
    if (opaque == C.blending) {
        C.blending = !opaque;
        if (opaque)
            glDisable(GL_BLEND);
        else
            glEnable(GL_BLEND);
    }
    // With an index buffer bound, the last argument is an offset into it, here the start.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(C.idx.size()), GL_UNSIGNED_SHORT, nullptr);
    // Clearing keeps the capacity, so later batches are built without new allocations.
    C.verts.clear();
    C.idx.clear();
}

// The point all shapes pass through. `args` and `color` describe the call for a record and do not
// affect GL output, which takes its colours from the vertices.
void submit(Shape shape, std::span<const Vertex> vs, std::span<const std::uint16_t> is,
            const std::shared_ptr<Tex>& tex, const Color& color, std::array<float, 8> args) {
    if (C.out == Out::None || vs.empty() || is.empty()) return;
    const Mat& m = C.stack.back();
    if (C.out == Out::Record) {
        Record r;
        r.shape = shape;
        r.vertices.assign(vs.begin(), vs.end());
        r.indices.reserve(is.size());
        // Recorded vertices are in transformed coordinates, while `args` keeps the numbers as the
        // caller gave them.
        for (Vertex& v : r.vertices) {
            const Vec2 p = apply(m, {v.x, v.y});
            v.x = p.x;
            v.y = p.y;
        }
        for (std::size_t t = 0; t + 2 < is.size(); t += 3) {
            // A stray index would read another shape's vertices: drop its triangle.
            if (is[t] >= vs.size() || is[t + 1] >= vs.size() || is[t + 2] >= vs.size()) continue;
            r.indices.insert(r.indices.end(), {is[t], is[t + 1], is[t + 2]});
        }
        r.texture = tex ? tex->id : 0;
        r.filter = tex ? tex->filter : Filter::Linear;
        r.material = C.material ? C.material->id : 0;
        r.color = color;
        r.args = args;
        C.records.push_back(std::move(r));
        return;
    }
    if (vs.size() > 65535) return; // cannot be indexed with 16 bits
    // Drawing what came before on each change keeps the painting order. The size test keeps
    // indices within 16 bits: with 65000 vertices queued, a shape of 600 would reach 65600, so it
    // starts a new batch.
    if (C.batch_tex != tex || C.batch_prog != C.material || C.verts.size() + vs.size() > 65535) {
        gl_flush();
        C.batch_tex = tex;
        C.batch_prog = C.material;
    }
    const std::size_t first = C.verts.size();
    const auto base = static_cast<std::uint16_t>(first);
    C.verts.resize(first + vs.size());
    Vertex* out = C.verts.data() + first;
    for (const Vertex& v : vs) {
        *out = v;
        // Transforming here instead of in the shader lets shapes under different matrices share
        // one batch.
        out->x = m.a * v.x + m.c * v.y + m.e;
        out->y = m.b * v.x + m.d * v.y + m.f;
        ++out;
    }
    const std::size_t n = vs.size();
    // Indices left over after the last full triple are ignored: 7 indices make two triangles.
    for (std::size_t t = 0; t + 2 < is.size(); t += 3) {
        // A stray index would read another shape's vertices: drop its triangle.
        if (is[t] >= n || is[t + 1] >= n || is[t + 2] >= n) continue;
        C.idx.insert(C.idx.end(), {static_cast<std::uint16_t>(base + is[t]),
                                   static_cast<std::uint16_t>(base + is[t + 1]),
                                   static_cast<std::uint16_t>(base + is[t + 2])});
    }
}

// Strip of quads between an outer and an inner ring of n points each.
void ring(Shape shape, const std::vector<Vec2>& outer, const std::vector<Vec2>& inner, bool closed,
          const Color& c, std::array<float, 8> args) {
    // The outer points get indices 0 to n - 1 and the inner ones n to 2n - 1, so a point and its
    // partner are n apart.
    const std::size_t n = outer.size();
    if (n < 2 || inner.size() != n) return;
    // Reuse is possible because submit() copies the vertices before it returns.
    thread_local std::vector<Vertex> vs; // kept between calls
    vs.clear();
    vs.reserve(2 * n);
    for (const Vec2& p : outer) vs.push_back(vertex(p.x, p.y, c));
    for (const Vec2& p : inner) vs.push_back(vertex(p.x, p.y, c));
    thread_local std::vector<std::uint16_t> is;
    is.clear();
    // A closed ring has one more segment, from the last point back to the first: with n = 4, k = 3
    // joins outer 3 to 0 and inner 7 to 4.
    const std::size_t segs = closed ? n : n - 1;
    is.reserve(6 * segs);
    for (std::size_t k = 0; k < segs; ++k) {
        const auto a = static_cast<std::uint16_t>(k);
        const auto b = static_cast<std::uint16_t>((k + 1) % n);
        const auto ia = static_cast<std::uint16_t>(n + k);
        const auto ib = static_cast<std::uint16_t>(n + (k + 1) % n);
        is.insert(is.end(), {a, b, ia, b, ib, ia});
    }
    submit(shape, vs, is, nullptr, c, args);
}

// Fills a closed outline with triangles that share the centre as vertex 0; the rim follows from
// index 1.
void fan(Shape shape, Vec2 centre, const std::vector<Vec2>& rim, const Color& c,
         std::array<float, 8> args) {
    if (rim.size() < 2) return;
    thread_local std::vector<Vertex> vs; // kept between calls
    vs.clear();
    vs.reserve(rim.size() + 1);
    vs.push_back(vertex(centre.x, centre.y, c));
    for (const Vec2& p : rim) vs.push_back(vertex(p.x, p.y, c));
    thread_local std::vector<std::uint16_t> is;
    is.clear();
    const auto n = static_cast<std::uint16_t>(rim.size());
    is.reserve(3 * std::size_t{n});
    for (std::uint16_t k = 1; k <= n; ++k) {
        // The last triangle returns to the first rim point: three points give (0,1,2), (0,2,3) and
        // (0,3,1).
        is.insert(is.end(), {0, k, static_cast<std::uint16_t>(k == n ? 1 : k + 1)});
    }
    submit(shape, vs, is, nullptr, c, args);
}

// Points run once around without repeating the first, so users have to close the outline
// themselves, as fan() and a closed ring() do. The rotation is in radians and is applied after the
// radii, so it turns the axes.
std::vector<Vec2> ellipse_points(float cx, float cy, float rx, float ry, float rotation, int n) {
    std::vector<Vec2> pts;
    pts.reserve(static_cast<std::size_t>(n));
    const float cr = std::cos(rotation), sr = std::sin(rotation);
    for (int i = 0; i < n; ++i) {
        const float a =
            static_cast<float>(i) * 2.0f * std::numbers::pi_v<float> / static_cast<float>(n);
        const float x = std::cos(a) * rx, y = std::sin(a) * ry;
        pts.push_back({cx + x * cr - y * sr, cy + x * sr + y * cr});
    }
    return pts;
}

int segments_for(float radius) {
    // The count grows with the square root of the radius, which keeps the gap between the straight
    // edges and the true curve at about 0.14 units. Radius 100 gives 60 segments; from 256 on the
    // count stays at 96.
    return std::clamp(static_cast<int>(std::ceil(std::sqrt(std::max(radius, 0.0f)) * 6.0f)), 24,
                      96);
}

} // namespace

// Lets a caller write only a fragment shader: this vertex stage already has the attribute names
// and varyings used here.
const char* const PLAIN_VERTEX = PLAIN_VS;

// The right-hand matrix acts on a point first, then the left-hand one.
Mat operator*(const Mat& l, const Mat& r) {
    return Mat{l.a * r.a + l.c * r.b, l.b * r.a + l.d * r.b,       l.a * r.c + l.c * r.d,
               l.b * r.c + l.d * r.d, l.a * r.e + l.c * r.f + l.e, l.b * r.e + l.d * r.f + l.f};
}
Mat translate(float x, float y) {
    return Mat{1, 0, 0, 1, x, y};
}
Mat scale(float sx, float sy) {
    return Mat{sx, 0, 0, sy, 0, 0};
}
// With y pointing down, a positive angle turns clockwise on screen.
Mat rotate(float radians) {
    const float c = std::cos(radians), s = std::sin(radians);
    return Mat{c, s, -s, c, 0, 0};
}
Vec2 apply(const Mat& m, Vec2 p) {
    return {m.a * p.x + m.c * p.y + m.e, m.b * p.x + m.d * p.y + m.f};
}

int Texture::width() const {
    return tex ? tex->w : 0;
}
int Texture::height() const {
    return tex ? tex->h : 0;
}
std::uint32_t Texture::id() const {
    return tex ? tex->id : 0;
}

Texture texture_rgba(std::span<const std::uint8_t> rgba, int width, int height, Filter filter) {
    // The product is taken in size_t so large dimensions do not overflow int. A longer buffer is
    // accepted and the excess ignored.
    if (width <= 0 || height <= 0 || rgba.size() < std::size_t(width) * std::size_t(height) * 4) {
        return {};
    }
    auto t = std::make_shared<Tex>();
    t->w = width;
    t->h = height;
    t->filter = filter;
    t->cpu.assign(rgba.begin(), rgba.begin() + std::ptrdiff_t(width) * height * 4);
    t->opaque = true;
    // Looks at every fourth byte, the alpha, and stops at the first that is not 255. The result
    // lets gl_flush() draw the texture without blending.
    for (std::size_t i = 3; t->opaque && i < t->cpu.size(); i += 4) t->opaque = t->cpu[i] == 255;
    // Uploaded on first use, so textures made before the window opens work too.
    return Texture{t};
}

// Takes the buffer over without a copy, so the size has to match exactly: there is no step that
// would trim an excess.
Texture texture_rgba(std::vector<std::uint8_t>&& rgba, int width, int height, Filter filter) {
    if (width <= 0 || height <= 0 || rgba.size() != std::size_t(width) * std::size_t(height) * 4) {
        return {};
    }
    auto t = std::make_shared<Tex>();
    t->w = width;
    t->h = height;
    t->filter = filter;
    t->cpu = std::move(rgba);
    return Texture{t};
}

// Four channels are used as they are and three are widened with full alpha; another channel count,
// or too few pixels, gives an empty texture.
Texture texture_of(const image::Image& img, Filter filter) {
    if (img.channels == 4) {
        return texture_rgba(img.pixels, static_cast<int>(img.width), static_cast<int>(img.height),
                            filter);
    }
    if (img.channels != 3) return {};
    std::vector<std::uint8_t> rgba(std::size_t(img.width) * img.height * 4);
    for (std::size_t i = 0, n = std::size_t(img.width) * img.height; i < n; ++i) {
        if (3 * i + 2 >= img.pixels.size()) return {};
        rgba[4 * i] = img.pixels[3 * i];
        rgba[4 * i + 1] = img.pixels[3 * i + 1];
        rgba[4 * i + 2] = img.pixels[3 * i + 2];
        rgba[4 * i + 3] = 255;
    }
    return texture_rgba(rgba, static_cast<int>(img.width), static_cast<int>(img.height), filter);
}

// A page of coverage bytes, one per texel, starting at zero. The caller writes through
// texture_cpu_pixels() and then reports the rows with texture_cpu_dirty(); unreported changes are
// not sent once the texture is up.
Texture texture_cpu(int width, int height) {
    auto t = std::make_shared<Tex>();
    t->w = width;
    t->h = height;
    t->alpha_only = true;
    t->filter = Filter::Linear;
    t->dirty_y0 = 0;
    t->dirty_y1 = height;
    t->cpu.assign(std::size_t(width) * std::size_t(height), 0);
    return Texture{t};
}
std::uint8_t* texture_cpu_pixels(const Texture& t) {
    return t.tex ? t.tex->cpu.data() : nullptr;
}
// Pixels are read when the batch is drawn, not when the quad is queued, so rows that queued quads
// still use must not be overwritten before a flush.
void texture_cpu_dirty(const Texture& t, int y0, int y1) {
    if (!t.tex) return;
    Tex& x = *t.tex;
    // The first change after an upload starts a new range and later ones widen it: rows 10 to 20
    // and then 40 to 50 send 10 to 50, including the rows between.
    if (!x.dirty) {
        x.dirty_y0 = y0;
        x.dirty_y1 = y1;
    } else {
        x.dirty_y0 = std::min(x.dirty_y0, y0);
        x.dirty_y1 = std::max(x.dirty_y1, y1);
    }
    x.dirty = true;
}

// Compiles if a context is live and no attempt was made in it. Without one the answer is only the
// last known state, true for a material not tried yet.
bool Material::ok() const {
    if (!prog) return false;
    if (detail::gl_live) ensure_program(*prog);
    return prog->ok;
}
std::string Material::error() const {
    return prog ? prog->log : std::string();
}
std::uint32_t Material::id() const {
    return prog ? prog->id : 0;
}

// With a live context errors are known at once through ok() and error(); otherwise compiling waits
// for the first use.
Material material(std::string_view vertex_src, std::string_view fragment_src) {
    auto p = std::make_shared<Program>();
    p->vs = std::string(vertex_src);
    p->fs = std::string(fragment_src);
    ensure_program(*p);
    return Material{p};
}

void set_uniform(Material& m, std::string_view name, std::span<const float> values) {
    if (!m.prog) return;
    const std::size_t n = values.size();
    // Other sizes have no matching GL call in gl_flush(), so they are ignored and the old value
    // stays.
    if (!(n >= 1 && n <= 4) && n != 16) return;
    // Draws queued with the old value must go out first.
    if (C.out == Out::Gl && C.batch_prog == m.prog) gl_flush();
    auto it = m.prog->uniforms.find(name);
    if (it == m.prog->uniforms.end()) {
        m.prog->uniforms.emplace(std::string(name),
                                 detail::Uniform{{values.begin(), values.end()}});
    } else {
        it->second.values.assign(values.begin(), values.end());
        it->second.array = false;
    }
}
void set_uniform_vec4s(Material& m, std::string_view name, std::span<const float> values) {
    // Two array elements take 8 floats; a length that does not divide by 4 is ignored.
    if (!m.prog || values.empty() || values.size() % 4 != 0) return;
    if (C.out == Out::Gl && C.batch_prog == m.prog) gl_flush();
    // Arrays are looked up by their first element, which every driver knows.
    auto& u = m.prog->uniforms[std::string(name) + "[0]"];
    u.values.assign(values.begin(), values.end());
    u.array = true;
}
void set_uniform(Material& m, std::string_view name, float v) {
    set_uniform(m, name, std::span<const float>(&v, 1));
}
std::vector<float> uniform_value(const Material& m, std::string_view name) {
    if (!m.prog) return {};
    // Arrays are stored under their name with "[0]" added, so they are found only when asked for
    // that way.
    auto it = m.prog->uniforms.find(name);
    return it == m.prog->uniforms.end() ? std::vector<float>{} : it->second.values;
}

void use_material(const Material& m) {
    // Only notes the choice. The running batch ends in submit() when a shape with a different
    // material arrives, so switching back and forth without drawing costs nothing.
    C.material = m.prog;
}
void use_default() {
    C.material.reset();
}

void push_matrix(const Mat& m) {
    // The new matrix acts on points before those already on the stack: after translate(10, 0) and
    // then scale(2, 2), x = 3 becomes 6 and then 16.
    C.stack.push_back(C.stack.back() * m);
}
void pop_matrix() {
    if (C.stack.size() > 1) C.stack.pop_back();
}
const Mat& matrix() {
    return C.stack.back();
}

void clear(const Color& c) {
    if (C.out == Out::Record) {
        Record r;
        r.shape = Shape::Clear;
        r.color = c;
        C.records.push_back(std::move(r));
        return;
    }
    if (C.out != Out::Gl) return;
    // Queued shapes are drawn first so they cannot appear on top of the cleared surface. glClear()
    // obeys the scissor, so under a clip only that area is cleared.
    gl_flush();
    if (abandoned()) return;
    glClearColor(c.r, c.g, c.b, c.a);
    glClear(GL_COLOR_BUFFER_BIT);
}

void mesh(std::span<const Vertex> vertices, std::span<const std::uint16_t> indices,
          const Texture* texture) {
    // Mesh vertices carry their own colours, so the record gets plain white, and its arguments are
    // the two counts.
    submit(Shape::Mesh, vertices, indices, texture ? texture->tex : nullptr, Color{1, 1, 1, 1},
           {static_cast<float>(vertices.size()), static_cast<float>(indices.size())});
}

void line(float x1, float y1, float x2, float y2, float thickness, const Color& c) {
    const float dx = x2 - x1, dy = y2 - y1;
    const float len = std::sqrt(dx * dx + dy * dy);
    // Points that coincide have no direction to be perpendicular to, and would divide by zero;
    // written this way, the test also rejects NaN.
    if (!(len > 0.0f)) return;
    // The unit normal times half the thickness, so the line is centred on its two points. A
    // horizontal line of thickness 4 reaches 2 to each side.
    const float nx = -dy / len * thickness * 0.5f, ny = dx / len * thickness * 0.5f;
    const Vertex vs[4] = {vertex(x1 + nx, y1 + ny, c), vertex(x2 + nx, y2 + ny, c),
                          vertex(x2 - nx, y2 - ny, c), vertex(x1 - nx, y1 - ny, c)};
    const std::uint16_t is[6] = {0, 1, 2, 0, 2, 3};
    submit(Shape::Line, vs, is, nullptr, c, {x1, y1, x2, y2, thickness});
}

void arc(float cx, float cy, float radius, float start, float sweep, float thickness,
         const Color& c) {
    // A share of the full circle's segments, plus one for the end point: a quarter turn at radius
    // 100 takes 15 of 60 segments, hence 16 points. The minimum of 2 keeps the division by n - 1
    // below valid.
    const int n =
        std::max(2, static_cast<int>(std::ceil(
                        std::abs(sweep) /
                        (2 * std::numbers::pi_v<float>)*static_cast<float>(segments_for(radius)))) +
                        1);
    std::vector<Vec2> outer, inner;
    outer.reserve(static_cast<std::size_t>(n));
    inner.reserve(static_cast<std::size_t>(n));
    // The stroke is centred on the radius. When it is thicker than the radius allows, the inner
    // edge stops at the centre instead of crossing to the other side.
    const float ro = radius + thickness * 0.5f, ri = std::max(radius - thickness * 0.5f, 0.0f);
    for (int i = 0; i < n; ++i) {
        const float a = start + sweep * static_cast<float>(i) / static_cast<float>(n - 1);
        outer.push_back({cx + std::cos(a) * ro, cy + std::sin(a) * ro});
        inner.push_back({cx + std::cos(a) * ri, cy + std::sin(a) * ri});
    }
    ring(Shape::Arc, outer, inner, false, c, {cx, cy, radius, start, sweep, thickness});
}

void poly(float cx, float cy, int sides, float radius, float rotation, const Color& c) {
    if (sides < 3) return;
    // Polygons take their rotation in degrees, unlike arcs and ellipses, which take radians.
    const float rot = rotation * std::numbers::pi_v<float> / 180.0f;
    thread_local std::vector<Vec2> rim;
    rim.clear();
    rim.reserve(static_cast<std::size_t>(sides));
    // Unrotated polygons are the common case: their directions are kept.
    thread_local std::map<int, std::vector<Vec2>> unit;
    const std::vector<Vec2>* dirs = nullptr;
    // The cache is keyed by the number of sides alone, so only unrotated shapes can use it; the
    // limit of 256 bounds its size.
    if (rot == 0.0f && sides <= 256) {
        auto [it, fresh] = unit.try_emplace(sides);
        if (fresh) {
            for (int i = 0; i < sides; ++i) {
                const float a = rot + static_cast<float>(i) * 2.0f * std::numbers::pi_v<float> /
                                          static_cast<float>(sides);
                it->second.push_back({std::cos(a), std::sin(a)});
            }
        }
        dirs = &it->second;
    }
    for (int i = 0; i < sides; ++i) {
        if (dirs) {
            const Vec2 d = (*dirs)[static_cast<std::size_t>(i)];
            rim.push_back({cx + d.x * radius, cy + d.y * radius});
            continue;
        }
        const float a = rot + static_cast<float>(i) * 2.0f * std::numbers::pi_v<float> /
                                  static_cast<float>(sides);
        rim.push_back({cx + std::cos(a) * radius, cy + std::sin(a) * radius});
    }
    fan(Shape::Poly, {cx, cy}, rim, c, {cx, cy, static_cast<float>(sides), radius, rotation});
}

void poly_line(float cx, float cy, int sides, float radius, float rotation, float thickness,
               const Color& c) {
    if (sides < 3) return;
    const float rot = rotation * std::numbers::pi_v<float> / 180.0f;
    std::vector<Vec2> outer, inner;
    outer.reserve(static_cast<std::size_t>(sides));
    inner.reserve(static_cast<std::size_t>(sides));
    const float ro = radius + thickness * 0.5f, ri = std::max(radius - thickness * 0.5f, 0.0f);
    for (int i = 0; i < sides; ++i) {
        const float a = rot + static_cast<float>(i) * 2.0f * std::numbers::pi_v<float> /
                                  static_cast<float>(sides);
        outer.push_back({cx + std::cos(a) * ro, cy + std::sin(a) * ro});
        inner.push_back({cx + std::cos(a) * ri, cy + std::sin(a) * ri});
    }
    // The record keeps the radius of the middle of the stroke and the rotation in degrees.
    ring(Shape::PolyLine, outer, inner, true, c,
         {cx, cy, static_cast<float>(sides), radius, rotation, thickness});
}

void polygon(std::span<const Vec2> points, const Color& c) {
    if (points.size() < 3 || points.size() > 65535) return;
    std::vector<Vertex> vs;
    vs.reserve(points.size());
    for (const Vec2& p : points) vs.push_back(vertex(p.x, p.y, c));
    std::vector<std::uint16_t> is;
    is.reserve(3 * (points.size() - 2));
    // All triangles start at the first point: five points give (0,1,2), (0,2,3) and (0,3,4). This
    // fills a convex outline; a concave one would be covered beyond its edges.
    for (std::size_t m = 1; m + 1 < points.size(); ++m) {
        is.insert(is.end(), {0, static_cast<std::uint16_t>(m), static_cast<std::uint16_t>(m + 1)});
    }
    submit(Shape::Polygon, vs, is, nullptr, c, {static_cast<float>(points.size())});
}

void rect(const Rect& r, const Color& c) {
    const Vertex vs[4] = {vertex(r.x, r.y, c), vertex(r.x + r.w, r.y, c),
                          vertex(r.x + r.w, r.y + r.h, c), vertex(r.x, r.y + r.h, c)};
    const std::uint16_t is[6] = {0, 1, 2, 0, 2, 3};
    submit(Shape::Rect, vs, is, nullptr, c, {r.x, r.y, r.w, r.h});
}

void rect_line(const Rect& r, float t, const Color& c) {
    // The line lies inside the rectangle.
    const std::vector<Vec2> outer{
        {r.x, r.y}, {r.x + r.w, r.y}, {r.x + r.w, r.y + r.h}, {r.x, r.y + r.h}};
    // With a width of 100 and a line of 2, the inner corners lie at 2 and 98 from the left edge.
    const std::vector<Vec2> inner{{r.x + t, r.y + t},
                                  {r.x + r.w - t, r.y + t},
                                  {r.x + r.w - t, r.y + r.h - t},
                                  {r.x + t, r.y + r.h - t}};
    ring(Shape::RectLine, outer, inner, true, c, {r.x, r.y, r.w, r.h, t});
}

void triangle(Vec2 a, Vec2 b, Vec2 c, const Color& color) {
    const Vertex vs[3] = {vertex(a.x, a.y, color), vertex(b.x, b.y, color),
                          vertex(c.x, c.y, color)};
    const std::uint16_t is[3] = {0, 1, 2};
    submit(Shape::Triangle, vs, is, nullptr, color, {a.x, a.y, b.x, b.y, c.x, c.y});
}

void ellipse(float cx, float cy, float rx, float ry, float rotation, const Color& c) {
    fan(Shape::Ellipse, {cx, cy},
        ellipse_points(cx, cy, rx, ry, rotation, segments_for(std::max(rx, ry))), c,
        {cx, cy, rx, ry, rotation});
}

void ellipse_line(float cx, float cy, float rx, float ry, float rotation, float thickness,
                  const Color& c) {
    // Both rings need the same number of points, as ring() pairs them by index, so the count is
    // worked out once from the larger radius.
    const int n = segments_for(std::max(rx, ry));
    const float h = thickness * 0.5f;
    ring(Shape::EllipseLine, ellipse_points(cx, cy, rx + h, ry + h, rotation, n),
         ellipse_points(cx, cy, std::max(rx - h, 0.0f), std::max(ry - h, 0.0f), rotation, n), true,
         c, {cx, cy, rx, ry, rotation, thickness});
}

void circle(float cx, float cy, float r, const Color& c) {
    ellipse(cx, cy, r, r, 0, c);
}

void texture_rect(const Texture& t, const Rect& d, const Color& tint, std::optional<Rect> source) {
    if (!t || t.width() <= 0 || t.height() <= 0) return;
    const Rect s =
        source.value_or(Rect{0, 0, static_cast<float>(t.width()), static_cast<float>(t.height())});
    const float tw = static_cast<float>(t.width()), th = static_cast<float>(t.height());
    // The source is given in texels and divided down to 0 to 1: 64 texels from x = 64 in a texture
    // 256 wide give u from 0.25 to 0.5.
    const float u0 = s.x / tw, v0 = s.y / th, u1 = (s.x + s.w) / tw, v1 = (s.y + s.h) / th;
    const Vertex vs[4] = {vertex(d.x, d.y, tint, u0, v0), vertex(d.x + d.w, d.y, tint, u1, v0),
                          vertex(d.x + d.w, d.y + d.h, tint, u1, v1),
                          vertex(d.x, d.y + d.h, tint, u0, v1)};
    const std::uint16_t is[6] = {0, 1, 2, 0, 2, 3};
    submit(Shape::Texture, vs, is, t.tex, tint, {d.x, d.y, d.w, d.h, s.x, s.y, s.w, s.h});
}

void flush() {
    if (C.out == Out::Record) {
        Record r;
        // Recorded as a marker, so a recording also shows where the caller forced a flush.
        r.shape = Shape::Flush;
        C.records.push_back(std::move(r));
        return;
    }
    if (C.out == Out::Gl) gl_flush();
}

// The rectangle is in surface pixels and ignores the matrix stack; recordings do not keep it.
void clip(std::optional<Rect> device) {
    if (C.out != Out::Gl) return;
    // The scissor applies at draw time, so shapes queued under the old clip have to go out before
    // it changes.
    gl_flush();
    if (abandoned()) return;
    if (!device) {
        glDisable(GL_SCISSOR_TEST);
        return;
    }
    // GL counts rows from the bottom of the surface.
    const float w = std::max(device->w, 0.0f), h = std::max(device->h, 0.0f);
    // On a surface 600 high, a clip at y = 10 with height 50 starts at GL row 540. Negative sizes
    // were raised to 0 above, since glScissor() rejects them.
    glScissor(static_cast<GLint>(device->x), static_cast<GLint>(C.ph - (device->y + h)),
              static_cast<GLsizei>(w), static_cast<GLsizei>(h));
    glEnable(GL_SCISSOR_TEST);
}

std::optional<image::Image> capture() {
    if (C.out != Out::Gl || C.pw <= 0 || C.ph <= 0) return std::nullopt;
    // Without this, shapes still waiting in the batch would be absent from the picture.
    gl_flush();
    if (abandoned()) return std::nullopt;
    glFinish();
    image::Image img;
    img.width = static_cast<std::uint32_t>(C.pw);
    img.height = static_cast<std::uint32_t>(C.ph);
    img.channels = 4;
    std::vector<std::uint8_t> px(std::size_t(C.pw) * std::size_t(C.ph) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, C.pw, C.ph, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    // GL rows run bottom up.
    img.pixels.resize(px.size());
    const std::size_t row = std::size_t(C.pw) * 4;
    for (int y = 0; y < C.ph; ++y) {
        // With three rows, picture row 0 comes from GL row 2, so the result runs top down.
        std::copy_n(px.data() + std::size_t(C.ph - 1 - y) * row, row,
                    img.pixels.data() + std::size_t(y) * row);
    }
    return img;
}

// Starts from a clean state, so matrices or a material left by earlier drawing do not leak into
// the records.
void begin_recording(float width, float height) {
    C.out = Out::Record;
    C.lw = width;
    C.lh = height;
    C.records.clear();
    C.stack.assign(1, Mat{});
    C.material.reset();
}

std::vector<Record> take_recording() {
    // Hands the records over and leaves an empty list; recording itself goes on until
    // end_recording().
    std::vector<Record> out = std::exchange(C.records, {});
    // The next frame records about as much again.
    C.records.reserve(out.size());
    return out;
}

void end_recording() {
    if (C.out != Out::Record) return;
    // Output stays off even if a context is attached; a later attach_gl() turns GL drawing on
    // again.
    C.out = Out::None;
    C.records.clear();
}

bool recording() {
    return C.out == Out::Record;
}

Vec2 screen_size() {
    return {C.lw, C.lh};
}

void text_record(std::string_view font, std::string_view text, float x, float y, float px,
                 const Color& c, float width) {
    if (C.out != Out::Record) return;
    Record r;
    r.shape = Shape::Text;
    const Mat& m = C.stack.back();
    const Vec2 p = apply(m, {x, y});
    // Only the position goes through the matrix; the size and width are recorded as given.
    r.args = {p.x, p.y, px, width};
    r.color = c;
    r.text = std::string(text);
    r.font = std::string(font);
    r.material = C.material ? C.material->id : 0;
    C.records.push_back(std::move(r));
}

// May be called again on a live context, for a new size for instance: buffers, shaders and fixed
// GL state are set up only the first time, while the sizes, viewport and matrix stack are set on
// each call.
void attach_gl(float logical_w, float logical_h, int pixel_w, int pixel_h) {
    if (abandoned()) return;
    const bool first = !detail::gl_live;
    C.verts.reserve(65535);
    C.idx.reserve(65535 * 3);
    // Set before the shaders are made, since ensure_program() does nothing without it.
    detail::gl_live = true;
    C.out = C.paused ? Out::None : Out::Gl;
    C.lw = logical_w;
    C.lh = logical_h;
    C.pw = pixel_w;
    C.ph = pixel_h;
    if (first) {
        glGenBuffers(1, &C.vbo);
        glGenBuffers(1, &C.ibo);
        C.white = std::make_shared<Tex>();
        C.white->w = 1;
        C.white->h = 1;
        C.white->cpu = {255, 255, 255, 255};
        C.white->opaque = true;
        C.plain = std::make_shared<Program>();
        C.plain->vs = PLAIN_VS;
        C.plain->fs = PLAIN_FS;
        ensure_program(*C.plain);
        C.flat = std::make_shared<Program>();
        C.flat->vs = PLAIN_VS;
        C.flat->fs = FLAT_FS;
        // Compiled up front, because this shader is also the fallback for a material that fails.
        ensure_program(*C.flat);
        glEnable(GL_BLEND);
        C.blending = true;
        // Colours are not premultiplied, so they are weighted by their alpha. Alpha itself uses a
        // factor of one, which keeps an opaque surface opaque: 0.5 over 1 gives 0.5 + 1 * 0.5 = 1,
        // where weighting it too would give 0.75.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
    }
    glViewport(0, 0, pixel_w, pixel_h);
    C.stack.assign(1, Mat{});
}

// While paused, drawing calls for GL are dropped, including those already queued. The flag
// outlives attach_gl(), which then leaves the output off, and a recording in progress is not
// affected.
void pause(bool paused) {
    if (paused == C.paused) return;
    C.paused = paused;
    if (paused && C.out == Out::Gl) {
        C.verts.clear();
        C.idx.clear();
        C.out = Out::None;
    } else if (!paused && C.out == Out::None && detail::gl_live) {
        C.out = Out::Gl;
    }
}

void detach_gl() {
    if (abandoned() || !detail::gl_live) return;
    C.verts.clear();
    C.idx.clear();
    // Let go while the context still counts as live, so a texture or program held only by the
    // batch can delete its GL name.
    C.batch_tex.reset();
    C.batch_prog.reset();
    if (C.vbo) glDeleteBuffers(1, &C.vbo);
    if (C.ibo) glDeleteBuffers(1, &C.ibo);
    C.vbo = C.ibo = 0;
    C.vbo_cap = C.ibo_cap = 0;
    // These have to be released before the flag below drops, because their destructors delete GL
    // objects only while it is set.
    C.white.reset();
    C.plain.reset();
    C.flat.reset();
    detail::gl_live = false;
    C.paused = false;
    // Textures and materials that callers still hold keep names from this context; the new number
    // stops them from using or deleting those in the next one.
    ++detail::gl_generation;
    if (C.out == Out::Gl) C.out = Out::None;
}

} // namespace pool_platform::draw
