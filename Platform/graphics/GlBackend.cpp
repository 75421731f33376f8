// The OpenGL 3.3 backend: the back buffer is an off-screen framebuffer of the
// requested size; Present blits (or stretches) it over the window.

#include "Platform/graphics/DeviceBackend.h"
#include "Platform/graphics/FaultTable.h"
#include "Platform/graphics/GlFunctions.h"
#include "Platform/graphics/GlslPrograms.h"
#include "Platform/graphics/PixelFormat.h"
#include "Platform/window/SdlWindowAccess.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

namespace plat::gfx {
namespace {

// A linked program with its uniform locations and the values last uploaded to them. Uniform values
// belong to the program object, so each program needs its own record. A location of -1 means the
// program has no such active uniform, and GL ignores uploads to it.
struct ProgramInfo {
    GLuint program = 0;
    GLint targetSize = -1, coordIndex = -1, alphaFunc = -1, alphaRef = -1;
    GLint stage = -1, stageCount = -1, specularAdd = -1;
    // What the program's uniforms hold, to skip unchanged uploads.
    float appliedTarget[2] = {-1, -1};
    int appliedCoords[D3DMAX_TEXTURESTAGES] = {-1, -1, -1, -1, -1, -1, -1, -1};
    int appliedAlphaFunc = -1;
    float appliedAlphaRef = -1;
    // Zero is a value that real stages can have, so BuildProgram refills this with -1 to force the
    // first upload.
    int appliedStage[D3DMAX_TEXTURESTAGES * kStageValues] = {};
    int appliedStageCount = -1;
    int appliedSpecular = -1;
};

// A dynamic buffer's GL storage holds this many copies of it, written in turn: a discarding
// lock moves on to the next copy, so neither the draws still reading the last one are waited
// for nor new storage allocated; a fence tells when a copy may be written again.
constexpr int kStreamCopies = 3;

// `copy` is the index of the copy that draws and writes use now. A null fence means that nothing
// has to be waited for.
struct StreamState {
    int copy = 0;
    GLsync fences[kStreamCopies] = {};
};

// Sampler parameters of one texture unit as last applied.
struct SamplerCache {
    DWORD values[7] = {~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u};
};

// Translates a D3D blend factor for ApplyRenderStates; values without a case become GL_ONE.
GLenum BlendFactor(DWORD blend)
{
    switch (blend) {
    case D3DBLEND_ZERO: return GL_ZERO;
    case D3DBLEND_ONE: return GL_ONE;
    case D3DBLEND_SRCCOLOR: return GL_SRC_COLOR;
    case D3DBLEND_INVSRCCOLOR: return GL_ONE_MINUS_SRC_COLOR;
    case D3DBLEND_SRCALPHA: return GL_SRC_ALPHA;
    case D3DBLEND_INVSRCALPHA: return GL_ONE_MINUS_SRC_ALPHA;
    case D3DBLEND_DESTALPHA: return GL_DST_ALPHA;
    case D3DBLEND_INVDESTALPHA: return GL_ONE_MINUS_DST_ALPHA;
    case D3DBLEND_DESTCOLOR: return GL_DST_COLOR;
    case D3DBLEND_INVDESTCOLOR: return GL_ONE_MINUS_DST_COLOR;
    default: return GL_ONE;
    }
}

// Both subtract forms keep their operand order: plain subtract is source minus destination, the
// reverse form is destination minus source.
GLenum BlendEquation(DWORD op)
{
    switch (op) {
    case D3DBLENDOP_SUBTRACT: return GL_FUNC_SUBTRACT;
    case D3DBLENDOP_REVSUBTRACT: return GL_FUNC_REVERSE_SUBTRACT;
    case D3DBLENDOP_MIN: return GL_MIN;
    case D3DBLENDOP_MAX: return GL_MAX;
    default: return GL_FUNC_ADD;
    }
}

// Clamping maps to the edge variant, so filtering at the border does not blend in a border colour.
// Values without a case repeat.
GLint AddressMode(DWORD mode)
{
    switch (mode) {
    case D3DTADDRESS_MIRROR: return GL_MIRRORED_REPEAT;
    case D3DTADDRESS_CLAMP: return GL_CLAMP_TO_EDGE;
    case D3DTADDRESS_BORDER: return GL_CLAMP_TO_BORDER;
    default: return GL_REPEAT;
    }
}

// GL joins D3D's separate minification and mip filters in one value. Any filter from
// D3DTEXF_LINEAR upwards counts as linear, and D3DTEXF_NONE for mips picks a filter that reads the
// base level only.
GLint MinFilter(DWORD min, DWORD mip)
{
    const bool linear = min >= D3DTEXF_LINEAR;
    if (mip == D3DTEXF_NONE)
        return linear ? GL_LINEAR : GL_NEAREST;
    if (mip == D3DTEXF_POINT)
        return linear ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
    return linear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
}

class GlBackend;
// The backend that BlackPainter paints with, namely the last one whose Start succeeded. The
// painter hook is a plain function without a context argument, hence the global.
GlBackend* g_painterBackend = nullptr;

// Draws through one GL context per device and mirrors much of that context's state in members, so
// that unchanged state is not set again. Code that changes a mirrored GL binding must update its
// member too, or a later draw will skip a call it needed. Resources get their GL objects at first
// use or first write, and public methods that issue GL calls first make the context current.
class GlBackend final : public DeviceBackend {
public:
    ~GlBackend() override;
    bool Start(const BackBufferSetup& setup) override;
    bool Restart(const BackBufferSetup& setup) override;
    bool RendersPixels() const override { return true; }
    DWORD MaxTextureSize() const override { return maxTextureSize_; }
    void Clear(D3DCOLOR color, const RECT* rect) override;
    void Draw(const DeviceState& state, const DrawCall& call) override;
    void Present(const RECT* source) override;
    void ReadBackBuffer(uint32_t* argb) override;
    void ReleaseTexture(TextureImpl& texture) override;
    void ReleaseBuffer(BufferCore& buffer) override;
    void BufferWritten(BufferCore& buffer, bool isIndex, UINT offset, UINT size, DWORD lockFlags) override;
    bool CreatePixelShader(PixelShaderRecord& shader) override;
    void DeletePixelShader(PixelShaderRecord& shader) override;

    void PaintBlack();

private:
    void CaptureWindow(int width, int height, PresentedFrame& frame);
    void ReadRows(GLuint framebuffer, int width, int height, uint32_t* argb);
    void MakeCurrent();
    bool CreateTarget(UINT width, UINT height);
    void DestroyTarget();
    bool BuildProgram(const std::string& fragment, ProgramInfo* info);
    void EnsureBuffer(BufferCore& buffer);
    // Where the buffer's current copy starts in its GL storage.
    UINT CopyOffset(const BufferCore& buffer) const;
    void NextCopy(StreamState& stream);
    void EnsureTexture(TextureImpl& texture);
    void ApplyRenderStates(const DWORD* rs);
    void ApplyProgram(const DeviceState& state, ProgramInfo& info, int stageCount);
    // The cascade program for the draw's stage settings, built at its first use.
    ProgramInfo* StageProgram(const DeviceState& state, int stageCount);
    void BindStageTextures(const DeviceState& state, int stages);
    void ApplySampler(int unit, const DWORD* values);
    void BindVertices(const DeviceState& state, const VertexLayout& layout);

    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    GlFunctions gl_;
    DWORD maxTextureSize_ = 2048;

    // The off-screen back buffer. It stays bound between calls, and functions that bind the window
    // instead put it back.
    GLuint framebuffer_ = 0;
    GLuint colorTexture_ = 0;
    UINT width_ = 0, height_ = 0;

    GLuint vertexShader_ = 0;
    // Takes its stage settings from uniforms, so it can draw any cascade. It serves when the
    // configuration asks for one program or when a specialised program failed to build.
    ProgramInfo fixedFunction_;
    // Specialised programs by stage settings. An entry whose program is 0 records a failed build.
    std::unordered_map<StageProgramKey, ProgramInfo, StageProgramKeyHash> stagePrograms_;
    // Pixel shader programs under ids handed out by CreatePixelShader. These ids, not GL names,
    // are what backendHandle of a shader record holds.
    std::map<uint32_t, ProgramInfo> shaderPrograms_;
    uint32_t nextProgramId_ = 1;
    GLuint currentProgram_ = 0;

    GLuint vao_ = 0;
    GLuint samplers_[D3DMAX_TEXTURESTAGES] = {};
    SamplerCache samplerCache_[D3DMAX_TEXTURESTAGES];
    // The texture name bound to each unit, 0 for none.
    GLuint boundTextures_[D3DMAX_TEXTURESTAGES] = {};
    // These five members together describe what the vertex array object currently points at;
    // BindVertices compares them to skip the setup.
    GLuint boundArray_ = 0, boundElements_ = 0;
    UINT boundStride_ = 0, boundArrayOffset_ = 0;
    // Holds an entry for each dynamic buffer by GL name; a buffer without an entry has a single
    // copy.
    std::unordered_map<GLuint, StreamState> streams_;
    DWORD boundLayoutKey_ = ~0u;
    // Holds nothing meaningful until renderStatesKnown_ is set by the first draw.
    DWORD appliedRender_[D3DRS_COUNT];
    bool renderStatesKnown_ = false;

    // Shared pixel buffer for reading back and for converting textures; its contents last only for
    // one operation.
    std::vector<uint32_t> scratch_;
};

// Does nothing once the backend has gone, because the destructor clears the pointer.
void BlackPainter(HWND)
{
    if (g_painterBackend)
        g_painterBackend->PaintBlack();
}

// GL objects are deleted while the context is still current, and the context goes last. Without a
// context Start never got far enough to create anything.
GlBackend::~GlBackend()
{
    if (!context_)
        return;
    MakeCurrent();
    for (auto& entry : shaderPrograms_)
        gl_.DeleteProgram(entry.second.program);
    // Failed builds are stored with program 0 and are skipped; shaderPrograms_ holds linked
    // programs only and needs no such test.
    for (auto& entry : stagePrograms_)
        if (entry.second.program)
            gl_.DeleteProgram(entry.second.program);
    if (fixedFunction_.program)
        gl_.DeleteProgram(fixedFunction_.program);
    if (vertexShader_)
        gl_.DeleteShader(vertexShader_);
    if (vao_)
        gl_.DeleteVertexArrays(1, &vao_);
    for (auto& entry : streams_)
        for (GLsync fence : entry.second.fences)
            if (fence)
                gl_.DeleteSync(fence);
    gl_.DeleteSamplers(D3DMAX_TEXTURESTAGES, samplers_);
    DestroyTarget();
    SDL_GL_MakeCurrent(window_, nullptr);
    SDL_GL_DeleteContext(context_);
    // A backend started later may have taken over the painter hook, and then it must keep it.
    if (g_painterBackend == this) {
        g_painterBackend = nullptr;
        SetClientBlackPainter(nullptr);
    }
}

// Each backend has its own context, so another device may have left a different one current. The
// window is compared as well, since a context can be current on another window. Asking first
// avoids a needless switch on each call.
void GlBackend::MakeCurrent()
{
    if (SDL_GL_GetCurrentContext() != context_ || SDL_GL_GetCurrentWindow() != window_)
        SDL_GL_MakeCurrent(window_, context_);
}

// Builds everything that lives as long as the device, in dependency order: context, entry points,
// vertex shader, fallback program, vertex state, then the target. On failure it returns false and
// leaves what was made so far to the destructor. The window must have been created with the OpenGL
// flag.
bool GlBackend::Start(const BackBufferSetup& setup)
{
    window_ = setup.window;
    if (!window_ || !(SDL_GetWindowFlags(window_) & SDL_WINDOW_OPENGL))
        return false;
    // SDL reads these attributes when it creates the context, so they must be set before that
    // call.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) {
        std::fprintf(stderr, "graphics: no OpenGL 3.3 context: %s\n", SDL_GetError());
        return false;
    }
    MakeCurrent();
    if (!gl_.Load()) {
        std::fprintf(stderr, "graphics: the OpenGL driver lacks OpenGL 3.3 entry points\n");
        return false;
    }
    GLint maxSize = 0;
    gl_.GetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    maxTextureSize_ = static_cast<DWORD>(std::max(maxSize, 64));

    // One vertex shader is linked into each program. Its compile status is not asked for here; a
    // failure shows up as a link error in BuildProgram.
    vertexShader_ = gl_.CreateShader(GL_VERTEX_SHADER);
    const std::string vertex = VertexProgramSource();
    const char* text = vertex.c_str();
    gl_.ShaderSource(vertexShader_, 1, &text, nullptr);
    gl_.CompileShader(vertexShader_);
    if (!BuildProgram(FixedFunctionProgramSource(), &fixedFunction_))
        return false;
    // The core profile cannot draw without a vertex array object. This single one stays bound for
    // the life of the context.
    gl_.GenVertexArrays(1, &vao_);
    gl_.BindVertexArray(vao_);
    // A bound sampler object overrides the filter and wrap settings of the texture on its unit.
    // That matches D3D, where these settings belong to the stage and not to the texture.
    gl_.GenSamplers(D3DMAX_TEXTURESTAGES, samplers_);
    for (GLuint unit = 0; unit < D3DMAX_TEXTURESTAGES; ++unit)
        gl_.BindSampler(unit, samplers_[unit]);
    // The target has no depth attachment, and scissoring is switched on only within Clear.
    gl_.Disable(GL_DEPTH_TEST);
    gl_.Disable(GL_SCISSOR_TEST);
    gl_.FrontFace(GL_CCW);
    if (!CreateTarget(setup.width, setup.height))
        return false;
    // Full screen is the window layer's doing (the device asks it); here only the
    // swap interval follows the presentation interval.
    SDL_GL_SetSwapInterval(setup.swapInterval);
    // Registered last, so the painter cannot reach a backend that is only half started.
    g_painterBackend = this;
    SetClientBlackPainter(&BlackPainter);
    return true;
}

// Programs, buffers and textures survive a restart. Only a change of size replaces the target, and
// with an unchanged size its pixels stay as they were.
bool GlBackend::Restart(const BackBufferSetup& setup)
{
    MakeCurrent();
    SDL_GL_SetSwapInterval(setup.swapInterval);
    if (setup.width == width_ && setup.height == height_)
        return true;
    DestroyTarget();
    return CreateTarget(setup.width, setup.height);
}

// Creates the colour texture and its framebuffer, clears them and leaves the framebuffer bound.
// The size is stored first because clipping, flipping and the shaders' target size depend on it.
// Returns false if the driver finds the framebuffer incomplete.
bool GlBackend::CreateTarget(UINT width, UINT height)
{
    width_ = width;
    height_ = height;
    gl_.GenTextures(1, &colorTexture_);
    gl_.ActiveTexture(GL_TEXTURE0);
    gl_.BindTexture(GL_TEXTURE_2D, colorTexture_);
    boundTextures_[0] = colorTexture_;
    gl_.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, static_cast<GLsizei>(width), static_cast<GLsizei>(height), 0, GL_BGRA,
                   GL_UNSIGNED_INT_8_8_8_8_REV, nullptr);
    // The texture has one level only; without this limit GL would expect a full mip chain and
    // treat the texture as incomplete when sampled.
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    gl_.GenFramebuffers(1, &framebuffer_);
    gl_.BindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    gl_.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colorTexture_, 0);
    gl_.Viewport(0, 0, static_cast<GLsizei>(width), static_cast<GLsizei>(height));
    // Storage allocated without data has undefined contents, so the target starts as opaque black.
    gl_.ClearColor(0, 0, 0, 1);
    gl_.Clear(GL_COLOR_BUFFER_BIT);
    // Never leave the target bound where a stage could sample it.
    gl_.BindTexture(GL_TEXTURE_2D, 0);
    boundTextures_[0] = 0;
    return gl_.CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

// Clears both names, so a second call does nothing and CreateTarget can follow directly. Cached
// bindings of the texture are reset because GL may give the same name to a later texture.
void GlBackend::DestroyTarget()
{
    if (framebuffer_)
        gl_.DeleteFramebuffers(1, &framebuffer_);
    if (colorTexture_) {
        gl_.DeleteTextures(1, &colorTexture_);
        std::replace(std::begin(boundTextures_), std::end(boundTextures_), colorTexture_, 0u);
    }
    framebuffer_ = colorTexture_ = 0;
}

// Links the given fragment source with the shared vertex shader. On success `info` is replaced
// completely and the new program is left in use; on failure the log is printed and `info` stays
// untouched.
bool GlBackend::BuildProgram(const std::string& fragment, ProgramInfo* info)
{
    // Counts attempts, so a program that fails to link is included.
    CountProgramBuilt();
    const GLuint shader = gl_.CreateShader(GL_FRAGMENT_SHADER);
    const char* text = fragment.c_str();
    gl_.ShaderSource(shader, 1, &text, nullptr);
    gl_.CompileShader(shader);
    const GLuint program = gl_.CreateProgram();
    gl_.AttachShader(program, vertexShader_);
    gl_.AttachShader(program, shader);
    // Locations take effect at link time and must be bound before it. Fixing them lets
    // BindVertices use one vertex setup for every program.
    gl_.BindAttribLocation(program, kAttrPosition, "aPosition");
    gl_.BindAttribLocation(program, kAttrDiffuse, "aDiffuse");
    gl_.BindAttribLocation(program, kAttrSpecular, "aSpecular");
    gl_.BindAttribLocation(program, kAttrTex0, "aTex0");
    gl_.BindAttribLocation(program, kAttrTex1, "aTex1");
    gl_.BindFragDataLocation(program, 0, "fragColor");
    gl_.LinkProgram(program);
    // Only marks the shader for deletion; GL keeps it for as long as the program it is attached to
    // exists.
    gl_.DeleteShader(shader);
    GLint linked = 0;
    gl_.GetProgramiv(program, GL_LINK_STATUS, &linked);
    if (!linked) {
        char log[2048] = {};
        gl_.GetProgramInfoLog(program, sizeof log, nullptr, log);
        std::fprintf(stderr, "graphics: GLSL program failed to link:\n%s\n", log);
        gl_.DeleteProgram(program);
        return false;
    }
    *info = ProgramInfo{};
    info->program = program;
    info->targetSize = gl_.GetUniformLocation(program, "uTargetSize");
    info->coordIndex = gl_.GetUniformLocation(program, "uCoordIndex");
    info->alphaFunc = gl_.GetUniformLocation(program, "uAlphaFunc");
    info->alphaRef = gl_.GetUniformLocation(program, "uAlphaRef");
    info->stage = gl_.GetUniformLocation(program, "uStage");
    info->stageCount = gl_.GetUniformLocation(program, "uStageCount");
    info->specularAdd = gl_.GetUniformLocation(program, "uSpecularAdd");
    std::fill(std::begin(info->appliedStage), std::end(info->appliedStage), -1);
    // Uniform uploads go to the program in use, so it is selected first and the cached name
    // follows.
    gl_.UseProgram(program);
    currentProgram_ = program;
    // Ties sampler uTexN to texture unit N once and for all. Units the program does not sample
    // have no location and are skipped.
    for (int unit = 0; unit < static_cast<int>(D3DMAX_TEXTURESTAGES); ++unit) {
        const std::string name = "uTex" + std::to_string(unit);
        const GLint location = gl_.GetUniformLocation(program, name.c_str());
        if (location >= 0)
            gl_.Uniform1i(location, unit);
    }
    return true;
}

// --- Clear, present, read back ------------------------------------------------

void GlBackend::Clear(D3DCOLOR color, const RECT* rect)
{
    MakeCurrent();
    gl_.BindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    if (rect) {
        // Clips the rectangle to the target; one that lies outside or is empty clears nothing.
        const LONG left = std::max<LONG>(rect->left, 0), top = std::max<LONG>(rect->top, 0);
        const LONG right = std::min<LONG>(rect->right, static_cast<LONG>(width_));
        const LONG bottom = std::min<LONG>(rect->bottom, static_cast<LONG>(height_));
        if (right <= left || bottom <= top)
            return;
        gl_.Enable(GL_SCISSOR_TEST);
        // GL counts rows from the bottom. With a height of 480, a rectangle from top 10 to bottom
        // 110 starts at 480 - 110 = 370 and is 100 rows high.
        gl_.Scissor(left, static_cast<GLint>(height_) - bottom, right - left, bottom - top);
    }
    auto channel = [color](int shift) { return static_cast<float>((color >> shift) & 255) / 255.0f; };
    // The colour is packed as ARGB while GL takes red, green, blue, alpha, hence the shift order.
    gl_.ClearColor(channel(16), channel(8), channel(0), channel(24));
    gl_.Clear(GL_COLOR_BUFFER_BIT);
    // The scissor would also cut off later draws and the blit in Present.
    if (rect)
        gl_.Disable(GL_SCISSOR_TEST);
}

// Copies the source rectangle, or the whole target if there is none, over the entire window and
// swaps. The window's size is asked for on each call, so a resized window simply gets a stretched
// picture.
void GlBackend::Present(const RECT* source)
{
    MakeCurrent();
    int drawWidth = 0, drawHeight = 0;
    SDL_GL_GetDrawableSize(window_, &drawWidth, &drawHeight);
    const RECT whole{0, 0, static_cast<LONG>(width_), static_cast<LONG>(height_)};
    const RECT& r = source ? *source : whole;
    // With equal sizes each pixel maps to one pixel and nearest filtering copies exactly; linear
    // filtering is used only when stretching.
    const bool sameSize = r.right - r.left == drawWidth && r.bottom - r.top == drawHeight;
    gl_.BindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
    gl_.BindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    gl_.BlitFramebuffer(r.left, static_cast<GLint>(height_) - r.bottom, r.right, static_cast<GLint>(height_) - r.top, 0,
                        0, drawWidth, drawHeight, GL_COLOR_BUFFER_BIT, sameSize ? GL_NEAREST : GL_LINEAR);
    // The capture changes the read framebuffer, so it comes after the blit; the binding below
    // restores both targets.
    if (PresentedFrame* frame = PresentCapture())
        CaptureWindow(drawWidth, drawHeight, *frame);
    SDL_GL_SwapWindow(window_);
    gl_.BindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
}

// Before the swap, while the window's buffer still holds the blit.
void GlBackend::CaptureWindow(int width, int height, PresentedFrame& frame)
{
    frame.width = width;
    frame.height = height;
    frame.argb.resize(static_cast<size_t>(width) * height);
    ReadRows(0, width, height, frame.argb.data());
}

// Clears the window itself, not the back buffer, so the game's picture is still there for the next
// Present. The off-screen framebuffer is bound again afterwards.
void GlBackend::PaintBlack()
{
    MakeCurrent();
    gl_.BindFramebuffer(GL_FRAMEBUFFER, 0);
    gl_.ClearColor(0, 0, 0, 1);
    gl_.Clear(GL_COLOR_BUFFER_BIT);
    SDL_GL_SwapWindow(window_);
    gl_.BindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
}

void GlBackend::ReadBackBuffer(uint32_t* argb)
{
    ReadRows(framebuffer_, static_cast<int>(width_), static_cast<int>(height_), argb);
}

// Reads a framebuffer from its lower left corner into `argb`, top row first; the caller provides
// width * height pixels. The read binding is left on `framebuffer`, which is why drawing code
// binds its own target again.
void GlBackend::ReadRows(GLuint framebuffer, int width, int height, uint32_t* argb)
{
    MakeCurrent();
    const size_t rowPixels = static_cast<size_t>(width);
    scratch_.resize(rowPixels * height);
    gl_.BindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
    gl_.PixelStorei(GL_PACK_ALIGNMENT, 4);
    // GL_BGRA with the reversed packed type yields 0xAARRGGBB in each 32-bit value, the layout
    // used for D3D colours, so no channel has to be moved.
    gl_.ReadPixels(0, 0, width, height, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, scratch_.data());
    // GL rows run bottom-up.
    for (int y = 0; y < height; ++y)
        std::memcpy(argb + y * rowPixels, scratch_.data() + (height - 1 - y) * rowPixels, rowPixels * sizeof(uint32_t));
}

// --- Resources ----------------------------------------------------------------

void GlBackend::ReleaseTexture(TextureImpl& texture)
{
    // A texture that was never drawn with has no GL object yet.
    if (!texture.backendHandle)
        return;
    MakeCurrent();
    GLuint name = texture.backendHandle;
    gl_.DeleteTextures(1, &name);
    // GL reuses deleted names. A stale entry here would make a new texture of the same name look
    // bound already.
    std::replace(std::begin(boundTextures_), std::end(boundTextures_), name, 0u);
    texture.backendHandle = 0;
}

// Deletes the GL buffer with its fences and forgets each cached binding to it, since its name may
// return for another buffer. With the handle at 0, EnsureBuffer would create the storage afresh.
void GlBackend::ReleaseBuffer(BufferCore& buffer)
{
    if (!buffer.backendHandle)
        return;
    MakeCurrent();
    GLuint name = buffer.backendHandle;
    if (auto stream = streams_.find(name); stream != streams_.end()) {
        for (GLsync fence : stream->second.fences)
            if (fence)
                gl_.DeleteSync(fence);
        streams_.erase(stream);
    }
    gl_.DeleteBuffers(1, &name);
    if (boundArray_ == name) {
        boundArray_ = 0;
        // No layout matches this key, so the next draw sets up its vertex attributes again.
        boundLayoutKey_ = ~0u;
    }
    if (boundElements_ == name)
        boundElements_ = 0;
    buffer.backendHandle = 0;
}

// Creates the GL storage at first use and fills it from the buffer's bytes in system memory. It
// binds to GL_COPY_WRITE_BUFFER, which leaves the cached vertex and index bindings alone.
void GlBackend::EnsureBuffer(BufferCore& buffer)
{
    if (buffer.backendHandle)
        return;
    GLuint name = 0;
    gl_.GenBuffers(1, &name);
    gl_.BindBuffer(GL_COPY_WRITE_BUFFER, name);
    if (buffer.Usage() & D3DUSAGE_DYNAMIC) {
        // Reserves room for all copies but fills only the first. With a length of 1000 bytes the
        // copies start at 0, 1000 and 2000.
        gl_.BufferData(GL_COPY_WRITE_BUFFER, static_cast<GLsizeiptr>(buffer.Length()) * kStreamCopies, nullptr,
                       GL_STREAM_DRAW);
        gl_.BufferSubData(GL_COPY_WRITE_BUFFER, 0, buffer.Length(), buffer.Bytes().data());
        // The entry in streams_ is what marks the buffer as having several copies from here on.
        streams_[name] = StreamState{};
    } else {
        gl_.BufferData(GL_COPY_WRITE_BUFFER, buffer.Length(), buffer.Bytes().data(), GL_DYNAMIC_DRAW);
    }
    buffer.backendHandle = name;
}

// Static buffers, and those without GL storage yet, have no stream entry and start at 0.
UINT GlBackend::CopyOffset(const BufferCore& buffer) const
{
    auto stream = streams_.find(buffer.backendHandle);
    return stream == streams_.end() ? 0 : static_cast<UINT>(stream->second.copy) * buffer.Length();
}

// Leaves the current copy and returns once the next one is free for writing. The index runs 0, 1,
// 2 and back to 0, so it waits only if the GPU has not yet finished with the copy used three steps
// ago.
void GlBackend::NextCopy(StreamState& stream)
{
    // What was drawn from the current copy is fenced; the next one waits for its own fence.
    if (stream.fences[stream.copy])
        gl_.DeleteSync(stream.fences[stream.copy]);
    stream.fences[stream.copy] = gl_.FenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    stream.copy = (stream.copy + 1) % kStreamCopies;
    if (GLsync fence = stream.fences[stream.copy]) {
        // Each wait lasts at most one second and is repeated while it times out. The flush bit
        // makes sure the fence has been sent to the GPU, without which the loop might never end.
        // Any other result, including an error, ends it.
        while (gl_.ClientWaitSync(fence, GL_SYNC_FLUSH_COMMANDS_BIT, 1000000000) == GL_TIMEOUT_EXPIRED) {
        }
        gl_.DeleteSync(fence);
        stream.fences[stream.copy] = nullptr;
    }
}

// Carries a finished lock over to GL. The new contents must already be in the buffer's own bytes,
// since these are the source of each upload. Offset and size count bytes within one copy.
void GlBackend::BufferWritten(BufferCore& buffer, bool, UINT offset, UINT size, DWORD lockFlags)
{
    MakeCurrent();
    if (!buffer.backendHandle) {
        EnsureBuffer(buffer); // uploads everything
        return;
    }
    gl_.BindBuffer(GL_COPY_WRITE_BUFFER, buffer.backendHandle);
    auto stream = streams_.find(buffer.backendHandle);
    if (stream == streams_.end()) {
        if (size > 0)
            gl_.BufferSubData(GL_COPY_WRITE_BUFFER, offset, size, buffer.Bytes().data() + offset);
        return;
    }
    // The copy must change before `at` is computed, or the write would land in the copy that draws
    // still read. A discard moves on even if no bytes follow.
    if (lockFlags & D3DLOCK_DISCARD)
        NextCopy(stream->second);
    if (size == 0)
        return;
    // With a length of 1000, copy 2 and offset 40, the write goes to byte 2040 of the storage.
    const GLintptr at = static_cast<GLintptr>(stream->second.copy) * buffer.Length() + offset;
    // A discarding or appending lock promises not to touch what draws still read: no wait.
    if (!(lockFlags & (D3DLOCK_DISCARD | D3DLOCK_NOOVERWRITE))) {
        // The caller made no promise about this range, so GL has to keep the order between this
        // write and the draws issued before it.
        gl_.BufferSubData(GL_COPY_WRITE_BUFFER, at, size, buffer.Bytes().data() + offset);
        return;
    }
    // Unsynchronized mapping skips GL's own waiting and relies on the caller's lock flags and on
    // the fences in NextCopy. Invalidating the range is allowed because all of it is overwritten.
    void* target = gl_.MapBufferRange(GL_COPY_WRITE_BUFFER, at, size,
                                      GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_RANGE_BIT | GL_MAP_UNSYNCHRONIZED_BIT);
    // Mapping may fail; the plain upload then gives the same result, perhaps with a wait.
    if (!target) {
        gl_.BufferSubData(GL_COPY_WRITE_BUFFER, at, size, buffer.Bytes().data() + offset);
        return;
    }
    std::memcpy(target, buffer.Bytes().data() + offset, size);
    gl_.UnmapBuffer(GL_COPY_WRITE_BUFFER);
}

// Creates the GL texture if needed and uploads the levels marked dirty. It binds to whichever unit
// is active, so the caller selects the unit first and records the binding afterwards.
void GlBackend::EnsureTexture(TextureImpl& texture)
{
    if (!texture.backendHandle) {
        GLuint name = 0;
        gl_.GenTextures(1, &name);
        gl_.BindTexture(GL_TEXTURE_2D, name);
        // Limits GL to the levels that exist; a chain that stops early would otherwise count as
        // incomplete.
        gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, static_cast<GLint>(texture.LevelCount()) - 1);
        for (UINT level = 0; level < texture.LevelCount(); ++level) {
            const PixelStore& s = texture.Level(level).Store();
            gl_.TexImage2D(GL_TEXTURE_2D, static_cast<GLint>(level), GL_RGBA8, static_cast<GLsizei>(s.width),
                           static_cast<GLsizei>(s.height), 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, nullptr);
        }
        texture.backendHandle = name;
        // New storage has no contents, so every level is marked for upload.
        texture.dirtyLevels = ~0u;
    } else {
        gl_.BindTexture(GL_TEXTURE_2D, texture.backendHandle);
    }
    // No row length is set, so GL takes rows as tightly packed: each is width * 4 bytes. This
    // holds for the converted pixels and is required of a 32-bit store that is passed on directly.
    gl_.PixelStorei(GL_UNPACK_ALIGNMENT, 4);
    for (UINT level = 0; level < texture.LevelCount(); ++level) {
        // Bit n stands for level n, so a mask of 5 uploads levels 0 and 2.
        if (!(texture.dirtyLevels & (1u << level)))
            continue;
        const PixelStore& s = texture.Level(level).Store();
        const int w = static_cast<int>(s.width), h = static_cast<int>(s.height);
        const void* pixels = s.bytes.data();
        // 32-bit ARGB goes up as it is; everything else is converted (DXT decoded) first.
        if (s.format != D3DFMT_A8R8G8B8) {
            scratch_.resize(static_cast<size_t>(w) * h);
            ReadPixels(s.format, s.bytes.data(), s.pitch, {0, 0, w, h}, scratch_.data(), false);
            pixels = scratch_.data();
        }
        gl_.TexSubImage2D(GL_TEXTURE_2D, static_cast<GLint>(level), 0, 0, w, h, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV,
                          pixels);
    }
    texture.dirtyLevels = 0;
}

// Builds the program and files it under a new id in the record. If the build fails, the record
// keeps its old handle.
bool GlBackend::CreatePixelShader(PixelShaderRecord& shader)
{
    MakeCurrent();
    ProgramInfo info;
    if (!BuildProgram(PixelShaderProgramSource(shader.program), &info))
        return false;
    // Ids count up from 1 and are not handed out again after a deletion, so an old handle does not
    // find a newer shader.
    shader.backendHandle = nextProgramId_++;
    shaderPrograms_[shader.backendHandle] = info;
    return true;
}

void GlBackend::DeletePixelShader(PixelShaderRecord& shader)
{
    auto it = shaderPrograms_.find(shader.backendHandle);
    if (it == shaderPrograms_.end())
        return;
    MakeCurrent();
    // The cached name must go as well, because GL may give it to the next program and ApplyProgram
    // would then skip selecting that one.
    if (currentProgram_ == it->second.program)
        currentProgram_ = 0;
    gl_.DeleteProgram(it->second.program);
    shaderPrograms_.erase(it);
}

// --- Drawing ------------------------------------------------------------------

void GlBackend::ApplyRenderStates(const DWORD* rs)
{
    // Reports whether any of the listed states differs from what was applied last. Before the
    // first draw it returns true without looking at appliedRender_, which is still uninitialised
    // then.
    auto changed = [&](std::initializer_list<DWORD> states) {
        bool any = !renderStatesKnown_;
        for (DWORD s : states)
            any = any || appliedRender_[s] != rs[s];
        return any;
    };
    // The four states are checked as a group because factors and equation are not sent while
    // blending is off; switching it on must send them all.
    if (changed({D3DRS_ALPHABLENDENABLE, D3DRS_SRCBLEND, D3DRS_DESTBLEND, D3DRS_BLENDOP})) {
        if (rs[D3DRS_ALPHABLENDENABLE]) {
            gl_.Enable(GL_BLEND);
            gl_.BlendFunc(BlendFactor(rs[D3DRS_SRCBLEND]), BlendFactor(rs[D3DRS_DESTBLEND]));
            gl_.BlendEquation(BlendEquation(rs[D3DRS_BLENDOP]));
        } else {
            gl_.Disable(GL_BLEND);
        }
    }
    if (changed({D3DRS_CULLMODE})) {
        // GL's window y runs up as seen on the screen, so a triangle that turns
        // counter-clockwise on the screen is a front face (GL_CCW) there.
        if (rs[D3DRS_CULLMODE] == D3DCULL_CW || rs[D3DRS_CULLMODE] == D3DCULL_CCW) {
            gl_.Enable(GL_CULL_FACE);
            gl_.CullFace(rs[D3DRS_CULLMODE] == D3DCULL_CCW ? GL_FRONT : GL_BACK);
        } else {
            gl_.Disable(GL_CULL_FACE);
        }
    }
    if (changed({D3DRS_FILLMODE}))
        gl_.PolygonMode(GL_FRONT_AND_BACK, rs[D3DRS_FILLMODE] == D3DFILL_POINT       ? GL_POINT
                                           : rs[D3DRS_FILLMODE] == D3DFILL_WIREFRAME ? GL_LINE
                                                                                      : GL_FILL);
    // Stores the whole array, including states that are handled elsewhere; only those named in the
    // checks above are ever compared.
    std::memcpy(appliedRender_, rs, sizeof appliedRender_);
    renderStatesKnown_ = true;
}

// Brings a unit's sampler object in line with the stage's seven sampling states, or returns at
// once if none has changed. The order of `values` is also the order of the cache and of the
// indices below.
void GlBackend::ApplySampler(int unit, const DWORD* v)
{
    const DWORD values[7] = {v[D3DTSS_ADDRESSU], v[D3DTSS_ADDRESSV],     v[D3DTSS_MAGFILTER],  v[D3DTSS_MINFILTER],
                             v[D3DTSS_MIPFILTER], v[D3DTSS_MIPMAPLODBIAS], v[D3DTSS_MAXMIPLEVEL]};
    SamplerCache& cache = samplerCache_[unit];
    if (std::equal(values, values + 7, cache.values))
        return;
    const GLuint s = samplers_[unit];
    gl_.SamplerParameteri(s, GL_TEXTURE_WRAP_S, AddressMode(values[0]));
    gl_.SamplerParameteri(s, GL_TEXTURE_WRAP_T, AddressMode(values[1]));
    gl_.SamplerParameteri(s, GL_TEXTURE_MAG_FILTER, values[2] >= D3DTEXF_LINEAR ? GL_LINEAR : GL_NEAREST);
    gl_.SamplerParameteri(s, GL_TEXTURE_MIN_FILTER, MinFilter(values[3], values[4]));
    float bias;
    // D3D passes the bias as a float whose bits sit in a DWORD, so the bits are copied and not
    // converted as a number.
    std::memcpy(&bias, &values[5], sizeof bias);
    gl_.SamplerParameterf(s, GL_TEXTURE_LOD_BIAS, bias);
    // D3D's maximum mip level names the most detailed level allowed, which in GL is the lower
    // limit of the level of detail. A value of 2 keeps levels 0 and 1 out of use.
    gl_.SamplerParameterf(s, GL_TEXTURE_MIN_LOD, static_cast<float>(values[6]));
    std::copy(values, values + 7, cache.values);
}

// Makes the first `stages` units match the device's textures, uploading changed pixels on the way.
// Higher units keep their old bindings, since the draw does not use them.
void GlBackend::BindStageTextures(const DeviceState& state, int stages)
{
    for (int unit = 0; unit < stages; ++unit) {
        TextureImpl* texture = state.stages[unit].texture;
        GLuint name = 0;
        if (texture) {
            // A texture written since its last upload must go through EnsureTexture even if it is
            // already bound. That call leaves it bound to this unit, so the cache is updated here
            // and the comparison below finds nothing to do.
            if (!texture->backendHandle || texture->dirtyLevels) {
                gl_.ActiveTexture(GL_TEXTURE0 + unit);
                EnsureTexture(*texture);
                boundTextures_[unit] = texture->backendHandle;
            }
            name = texture->backendHandle;
            ApplySampler(unit, state.stages[unit].values);
        }
        if (boundTextures_[unit] != name) {
            gl_.ActiveTexture(GL_TEXTURE0 + unit);
            gl_.BindTexture(GL_TEXTURE_2D, name);
            boundTextures_[unit] = name;
        }
    }
}

// Selects the program and uploads only the uniforms whose values differ from those it already
// holds. The comparison is per program, so switching between programs does not by itself cause
// uploads.
void GlBackend::ApplyProgram(const DeviceState& state, ProgramInfo& p, int stageCount)
{
    if (currentProgram_ != p.program) {
        gl_.UseProgram(p.program);
        currentProgram_ = p.program;
    }
    const float target[2] = {static_cast<float>(width_), static_cast<float>(height_)};
    if (target[0] != p.appliedTarget[0] || target[1] != p.appliedTarget[1]) {
        gl_.Uniform2f(p.targetSize, target[0], target[1]);
        std::copy(target, target + 2, p.appliedTarget);
    }
    if (p.coordIndex >= 0) {
        int coords[D3DMAX_TEXTURESTAGES];
        // The low 16 bits select the coordinate set; the upper ones hold D3D's coordinate
        // generation flags and are cut off.
        for (DWORD s = 0; s < D3DMAX_TEXTURESTAGES; ++s)
            coords[s] = static_cast<int>(state.stages[s].values[D3DTSS_TEXCOORDINDEX] & 0xFFFF);
        if (!std::equal(coords, coords + D3DMAX_TEXTURESTAGES, p.appliedCoords)) {
            gl_.Uniform1iv(p.coordIndex, D3DMAX_TEXTURESTAGES, coords);
            std::copy(coords, coords + D3DMAX_TEXTURESTAGES, p.appliedCoords);
        }
    }
    // D3D's comparison functions start at 1, which leaves 0 free to mean that the alpha test is
    // off.
    const int alphaFunc = state.render[D3DRS_ALPHATESTENABLE] ? static_cast<int>(state.render[D3DRS_ALPHAFUNC]) : 0;
    const float alphaRef = static_cast<float>(state.render[D3DRS_ALPHAREF] & 0xFF);
    if (alphaFunc != p.appliedAlphaFunc || alphaRef != p.appliedAlphaRef) {
        gl_.Uniform1i(p.alphaFunc, alphaFunc);
        gl_.Uniform1f(p.alphaRef, alphaRef);
        p.appliedAlphaFunc = alphaFunc;
        p.appliedAlphaRef = alphaRef;
    }
    // Programs without the uStage uniform are done here; the rest of the function serves the
    // uniform-driven cascade.
    if (p.stage < 0)
        return;
    // Stages past the end of the cascade stay zero, so leftovers in disabled stages cannot cause
    // an upload. Value f of stage s sits at s * kStageValues + f, which puts D3DTSS_ALPHAOP of
    // stage 1 at kStageValues + 3.
    int stage[D3DMAX_TEXTURESTAGES * kStageValues] = {};
    static const D3DTEXTURESTAGESTATETYPE fields[kStageValues] = {D3DTSS_COLOROP,   D3DTSS_COLORARG1, D3DTSS_COLORARG2,
                                                                  D3DTSS_ALPHAOP,   D3DTSS_ALPHAARG1, D3DTSS_ALPHAARG2};
    for (int s = 0; s < stageCount; ++s)
        for (int f = 0; f < kStageValues; ++f)
            stage[s * kStageValues + f] = static_cast<int>(state.stages[s].values[fields[f]]);
    if (!std::equal(std::begin(stage), std::end(stage), p.appliedStage)) {
        gl_.Uniform1iv(p.stage, D3DMAX_TEXTURESTAGES * kStageValues, stage);
        std::copy(std::begin(stage), std::end(stage), p.appliedStage);
    }
    if (stageCount != p.appliedStageCount) {
        gl_.Uniform1i(p.stageCount, stageCount);
        p.appliedStageCount = stageCount;
    }
    const int specular = state.render[D3DRS_SPECULARENABLE] ? 1 : 0;
    if (specular != p.appliedSpecular) {
        gl_.Uniform1i(p.specularAdd, specular);
        p.appliedSpecular = specular;
    }
}

// Looks up the program made for exactly these stage settings and builds it at a miss. Returns null
// if the build failed, now or earlier, and the caller then keeps the uniform-driven program. The
// pointer stays valid when the map grows, because its elements do not move.
ProgramInfo* GlBackend::StageProgram(const DeviceState& state, int stageCount)
{
    StageProgramKey key;
    key.stageCount = stageCount;
    static const D3DTEXTURESTAGESTATETYPE fields[kStageValues] = {D3DTSS_COLOROP,   D3DTSS_COLORARG1, D3DTSS_COLORARG2,
                                                                  D3DTSS_ALPHAOP,   D3DTSS_ALPHAARG1, D3DTSS_ALPHAARG2};
    for (int s = 0; s < stageCount; ++s) {
        for (int f = 0; f < kStageValues; ++f)
            key.stages[s * kStageValues + f] = static_cast<int>(state.stages[s].values[fields[f]]);
        // BindVertices supplies two coordinate sets, so anything but set 1 is treated as set 0.
        // This also keeps equivalent settings under one key.
        key.coords[s] = (state.stages[s].values[D3DTSS_TEXCOORDINDEX] & 0xFFFF) == 1 ? 1 : 0;
    }
    const DWORD function = state.render[D3DRS_ALPHATESTENABLE] ? state.render[D3DRS_ALPHAFUNC] : 0;
    // D3DCMP_ALWAYS, which is 8, passes every pixel just as a disabled test does, so both share
    // key 0 and one program. The reference value is not part of the key; it stays a uniform.
    key.alphaFunc = function >= 1 && function <= 7 ? static_cast<int>(function) : 0;
    key.specularAdd = state.render[D3DRS_SPECULARENABLE] ? 1 : 0;
    auto found = stagePrograms_.find(key);
    if (found == stagePrograms_.end()) {
        ProgramInfo info;
        if (!BuildProgram(StageProgramSource(key), &info))
            info = ProgramInfo{}; // remembered as failed: the uniform cascade draws instead
        // Failed builds are stored too, or the same program would be compiled again for each draw.
        found = stagePrograms_.emplace(key, info).first;
    }
    return found->second.program ? &found->second : nullptr;
}

// Points the vertex array object at the current vertex and index buffers. Both must be set in
// `state`, as they are dereferenced without a test. The attribute setup is skipped when buffer,
// stride, layout and copy are all those of the last draw.
void GlBackend::BindVertices(const DeviceState& state, const VertexLayout& layout)
{
    VertexBufferImpl& vb = *state.stream;
    IndexBufferImpl& ib = *state.indices;
    // Both buffers need their GL names before the comparisons and CopyOffset below.
    EnsureBuffer(vb);
    EnsureBuffer(ib);
    if (boundElements_ != ib.backendHandle) {
        gl_.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, ib.backendHandle);
        boundElements_ = ib.backendHandle;
    }
    const DWORD layoutKey = state.vertexShader;
    // A discarding lock moves this offset, so the attributes have to be pointed at the new copy
    // even though the buffer name is the same.
    const UINT base = CopyOffset(vb);
    if (boundArray_ == vb.backendHandle && boundStride_ == state.stride && boundLayoutKey_ == layoutKey &&
        boundArrayOffset_ == base)
        return;
    gl_.BindBuffer(GL_ARRAY_BUFFER, vb.backendHandle);
    const GLsizei stride = static_cast<GLsizei>(state.stride);
    auto offset = [base](int bytes) { return reinterpret_cast<const void*>(static_cast<uintptr_t>(base + bytes)); };
    gl_.EnableVertexAttribArray(kAttrPosition);
    // The position is four floats at the start of each vertex.
    gl_.VertexAttribPointer(kAttrPosition, 4, GL_FLOAT, GL_FALSE, stride, offset(0));
    // Colours are 0xAARRGGBB: bytes B, G, R, A, which GL reads as such with GL_BGRA.
    const struct {
        GLuint slot;
        int at;
        float fallback[4];
    } colours[] = {{kAttrDiffuse, layout.diffuse, {1, 1, 1, 1}}, {kAttrSpecular, layout.specular, {0, 0, 0, 0}}};
    // A colour missing from the vertex is replaced by a constant: white for diffuse, zero for
    // specular. GL uses the constant only while the attribute's array is disabled.
    for (const auto& c : colours) {
        if (c.at >= 0) {
            gl_.EnableVertexAttribArray(c.slot);
            gl_.VertexAttribPointer(c.slot, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, stride, offset(c.at));
        } else {
            gl_.DisableVertexAttribArray(c.slot);
            gl_.VertexAttrib4f(c.slot, c.fallback[0], c.fallback[1], c.fallback[2], c.fallback[3]);
        }
    }
    for (int t = 0; t < 2; ++t) {
        const GLuint slot = t == 0 ? kAttrTex0 : kAttrTex1;
        if (layout.texCoord[t] >= 0) {
            gl_.EnableVertexAttribArray(slot);
            gl_.VertexAttribPointer(slot, 2, GL_FLOAT, GL_FALSE, stride, offset(layout.texCoord[t]));
        } else {
            gl_.DisableVertexAttribArray(slot);
            // A missing coordinate set reads as 0, 0 for the whole draw.
            gl_.VertexAttrib4f(slot, 0, 0, 0, 1);
        }
    }
    boundArray_ = vb.backendHandle;
    boundStride_ = state.stride;
    boundLayoutKey_ = layoutKey;
    boundArrayOffset_ = base;
}

// Brings the context in line with the device state, then issues one indexed draw. The program is
// chosen first, since it determines how many stages need textures and uniforms. The caches make a
// repeated draw with unchanged state cheap.
void GlBackend::Draw(const DeviceState& state, const DrawCall& call)
{
    MakeCurrent();
    gl_.BindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    gl_.Viewport(0, 0, static_cast<GLsizei>(width_), static_cast<GLsizei>(height_));
    ApplyRenderStates(state.render);
    ProgramInfo* program = &fixedFunction_;
    int stages = 0;
    if (state.pixelShader) {
        auto it = shaderPrograms_.find(state.pixelShader->backendHandle);
        // A shader without a program here draws nothing; it does not fall back to the fixed
        // stages.
        if (it == shaderPrograms_.end())
            return;
        program = &it->second;
        stages = kTextureRegs;
    } else {
        // The first disabled colour operation ends the cascade.
        while (stages < static_cast<int>(D3DMAX_TEXTURESTAGES) &&
               state.stages[stages].values[D3DTSS_COLOROP] != D3DTOP_DISABLE)
            ++stages;
        // If stages 0 and 1 are active and stage 2 is disabled, `stages` is 2 here and the
        // specialised program covers just those two.
        if (!GetGraphicsConfig().allStagesProgram) {
            if (ProgramInfo* own = StageProgram(state, stages))
                program = own;
        }
    }
    BindStageTextures(state, stages);
    ApplyProgram(state, *program, stages);
    BindVertices(state, call.layout);
    // Only lists are told apart: anything that is not a line list is drawn as triangles.
    const GLenum mode = call.type == D3DPT_LINELIST ? GL_LINES : GL_TRIANGLES;
    // Indices are 16 bits wide. In a dynamic buffer of 1200 bytes whose current copy is 1, start
    // index 6 lies at 1200 + 12 = 1212.
    const uintptr_t indexBytes = CopyOffset(*state.indices) + static_cast<uintptr_t>(call.startIndex) * 2;
    // GL adds the base vertex to each index as it is fetched, so the attribute pointers need not
    // move when only the base changes.
    gl_.DrawElementsBaseVertex(mode, static_cast<GLsizei>(call.indexCount), GL_UNSIGNED_SHORT,
                               reinterpret_cast<const void*>(indexBytes), static_cast<GLint>(call.baseVertex));
}

} // namespace

std::unique_ptr<DeviceBackend> MakeOpenGlBackend() { return std::make_unique<GlBackend>(); }

} // namespace plat::gfx
