/*
 * Rewrites a finished ImGui frame's command lists so that long runs of solid-colour triangles draw
 * with a program that samples no texture, and so that the driver is flushed at regular intervals.
 * The split only edits commands; vertices, indices and drawing order stay as they were. The
 * switches and flushes travel as callback commands, which run later when the back end walks the
 * lists with the context current. The program those callbacks use has to be made while the back
 * end's own program is bound, and until then they leave the drawing textured.
 */
#include "FrameSubmission.h"

#define GLFW_INCLUDE_NONE
#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>
#include <GL/glext.h>

#include "base/Log.h"

#include <algorithm>

namespace Process {

// ---------------------------------------------------------------------------------------------
// The split
// ---------------------------------------------------------------------------------------------

namespace {

// The comparison is exact on purpose: a vertex that only comes near the white texel stays
// textured, which still draws correctly.
bool OnWhite(const ImDrawVert& vertex, ImVec2 whiteUv) {
    return vertex.uv.x == whiteUv.x && vertex.uv.y == whiteUv.y;
}

// Writes one list's new commands, counting the triangles since the last flush across lists.
class CommandWriter {
  public:
    CommandWriter(const FrameSplitCallbacks& callbacks, unsigned int trianglesPerFlush)
        : _callbacks(callbacks), _indicesPerFlush(3 * std::max(trianglesPerFlush, 1u)) {}

    void begin(ImVector<ImDrawCmd>& out) {
        _out = &out;
        _out->resize(0);
    }
    void keep(const ImDrawCmd& command) { _out->push_back(command); }
    // Copies the neighbouring command for its clip rectangle and other state, then empties it. A
    // null function adds nothing, so an unset flush callback leaves no entry behind.
    void callback(const ImDrawCmd& like, ImDrawCallback function) {
        if (function == nullptr) return;
        ImDrawCmd command = like;
        command.ElemCount = 0;
        command.UserCallback = function;
        command.UserCallbackData = nullptr;
        _out->push_back(command);
    }
    // The indices [from, to) of the command, in as many commands as the flushes cut them into.
    void indices(const ImDrawCmd& like, unsigned int from, unsigned int to) {
        while (from < to) {
            // With 6 indices per flush and 3 already counted, the range [0, 12) becomes 3 indices,
            // a flush, 6 indices, a flush, then 3 that count towards the next flush. The count is
            // below the limit here, so each pass takes at least one index and the loop ends.
            const unsigned int take = std::min(to - from, _indicesPerFlush - _sinceFlush);
            ImDrawCmd part = like;
            part.IdxOffset = from;
            part.ElemCount = take;
            _out->push_back(part);
            from += take;
            _sinceFlush += take;
            if (_sinceFlush >= _indicesPerFlush) {
                callback(like, _callbacks.flush);
                _sinceFlush = 0;
            }
        }
    }

  private:
    const FrameSplitCallbacks& _callbacks;
    const unsigned int _indicesPerFlush;
    unsigned int _sinceFlush = 0;
    ImVector<ImDrawCmd>* _out = nullptr;
};

} // namespace

void SplitFrameForDriver(ImDrawData& frame, ImTextureID atlas, ImVec2 whiteUv,
                         const FrameSplitCallbacks& callbacks, unsigned int minPlainTriangles,
                         unsigned int trianglesPerFlush) {
    const bool plainRuns = callbacks.beginPlainColour != nullptr && callbacks.endPlainColour != nullptr;
    // At least one triangle is required, so the empty runs between neighbouring textured triangles
    // never cause a switch.
    const unsigned int minPlainIndices = 3 * std::max(minPlainTriangles, 1u);
    CommandWriter writer(callbacks, trianglesPerFlush);
    ImVector<ImDrawCmd> commands;
    for (int n = 0; n < frame.CmdListsCount; ++n) {
        ImDrawList& list = *frame.CmdLists[n];
        const ImDrawIdx* index = list.IdxBuffer.Data;
        writer.begin(commands);
        for (const ImDrawCmd& command : list.CmdBuffer) {
            // Existing callbacks pass through in place, since their position among the draws
            // matters.
            if (command.UserCallback != nullptr) {
                writer.keep(command);
                continue;
            }
            // Index values are relative to the command's VtxOffset, whereas IdxOffset counts from
            // the start of the list's index buffer.
            const ImDrawVert* vertices = list.VtxBuffer.Data + command.VtxOffset;
            const unsigned int end = command.IdxOffset + command.ElemCount;
            // [written, runStart) is textured or in runs too short to switch for; [runStart, i) plain.
            unsigned int written = command.IdxOffset;
            unsigned int runStart = written;
            // A run that is too short writes nothing and leaves `written` alone, so its triangles
            // go out with the next textured stretch. With a minimum of 6 indices and triangles
            // textured, plain, plain, plain, textured, the output is [0, 3), begin, [3, 12), end,
            // [12, 15).
            const auto endRun = [&](unsigned int runEnd) {
                if (runEnd - runStart >= minPlainIndices) {
                    writer.indices(command, written, runStart);
                    writer.callback(command, callbacks.beginPlainColour);
                    writer.indices(command, runStart, runEnd);
                    writer.callback(command, callbacks.endPlainColour);
                    written = runEnd;
                }
            };
            unsigned int i = command.IdxOffset;
            // Only the atlas is known to hold exactly white there.
            const bool plainCandidate = plainRuns && command.TextureId == atlas;
            for (; plainCandidate && i + 3 <= end; i += 3) {
                const bool plain = OnWhite(vertices[index[i]], whiteUv) &&
                                   OnWhite(vertices[index[i + 1]], whiteUv) &&
                                   OnWhite(vertices[index[i + 2]], whiteUv);
                if (plain) continue;
                endRun(i);
                runStart = i + 3;
            }
            // Closes a run that reaches the end of the command. For a command that is no candidate
            // the loop never ran, the run is empty, and the line below writes the command whole.
            endRun(i);
            writer.indices(command, written, end);
        }
        // The list takes the new commands, and the old array comes back to be emptied and reused
        // by begin() for the next list.
        list.CmdBuffer.swap(commands);
    }
}

// ---------------------------------------------------------------------------------------------
// The plain-colour program
// ---------------------------------------------------------------------------------------------

namespace {

// The back end's own vertex shader without the texture coordinates: the same arithmetic gives the
// same positions and colours.
constexpr const char* kPlainVertexShader = "#version 330 core\n"
                                           "uniform mat4 ProjMtx;\n"
                                           "in vec2 Position;\n"
                                           "in vec4 Color;\n"
                                           "out vec4 Frag_Color;\n"
                                           "void main()\n"
                                           "{\n"
                                           "    Frag_Color = Color;\n"
                                           "    gl_Position = ProjMtx * vec4(Position.xy,0,1);\n"
                                           "}\n";
constexpr const char* kPlainFragmentShader = "#version 330 core\n"
                                             "in vec4 Frag_Color;\n"
                                             "out vec4 Out_Color;\n"
                                             "void main()\n"
                                             "{\n"
                                             "    Out_Color = Frag_Color;\n"
                                             "}\n";

// The render thread's: made and deleted where the context is current, read by the callbacks there.
struct PlainColour {
    GLuint program = 0;
    GLint projection = -1;
    // The back end's program the last switch came from, and where its projection is.
    GLuint backEnd = 0;
    GLint backEndProjection = -1;
};
PlainColour plain;

// Returns 0 after logging the compiler's message if compilation fails; otherwise the caller owns
// the shader.
GLuint CompiledShader(GLenum kind, const char* source) {
    const GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint compiled = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    if (compiled == GL_TRUE) return shader;
    char log[512] = {};
    glGetShaderInfoLog(shader, sizeof log, nullptr, log);
    LOG_ERROR("The plain-colour shader did not compile: {:s}", log);
    glDeleteShader(shader);
    return 0;
}

// Must be paired with EndPlainColour: a second begin in a row would record the plain program as
// the back end's, and there would be no way back.
void BeginPlainColour(const ImDrawList*, const ImDrawCmd*) {
    if (plain.program == 0) return;
    GLint current = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &current);
    // A uniform's location is fixed once a program is linked, so it is looked up again only when
    // the program changes.
    if (static_cast<GLuint>(current) != plain.backEnd) {
        plain.backEnd = static_cast<GLuint>(current);
        plain.backEndProjection = glGetUniformLocation(plain.backEnd, "ProjMtx");
    }
    // The matrix itself is read back at every switch, as the back end may have set a new one
    // since. GL returns it in column order, so it is passed on without transposing.
    float projection[16] = {};
    glGetUniformfv(plain.backEnd, plain.backEndProjection, projection);
    glUseProgram(plain.program);
    glUniformMatrix4fv(plain.projection, 1, GL_FALSE, projection);
}

void EndPlainColour(const ImDrawList*, const ImDrawCmd*) {
    if (plain.program == 0) return;
    // Relies on the program recorded by the preceding BeginPlainColour.
    glUseProgram(plain.backEnd);
}

void FlushToRasteriser(const ImDrawList*, const ImDrawCmd*) {
    // Hands the queued commands over for execution without waiting for them to finish.
    glFlush();
}

} // namespace

// Has the signature of a draw callback so that it can run from a command list, where the back
// end's program is current and its attribute locations can be queried. Any earlier program is
// dropped first, so after a failure the shapes simply stay textured.
void MakePlainColourProgram(const ImDrawList*, const ImDrawCmd*) {
    DeletePlainColourProgram();
    GLint backEnd = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &backEnd);
    const GLint position = glGetAttribLocation(static_cast<GLuint>(backEnd), "Position");
    const GLint color = glGetAttribLocation(static_cast<GLuint>(backEnd), "Color");
    if (position < 0 || color < 0) {
        LOG_ERROR("The GUI's program has no position or colour attribute; shapes keep its texture");
        return;
    }
    const GLuint vertex = CompiledShader(GL_VERTEX_SHADER, kPlainVertexShader);
    const GLuint fragment = CompiledShader(GL_FRAGMENT_SHADER, kPlainFragmentShader);
    if (vertex != 0 && fragment != 0) {
        const GLuint program = glCreateProgram();
        glAttachShader(program, vertex);
        glAttachShader(program, fragment);
        // The back end's vertex array feeds the attributes where its own program reads them.
        glBindAttribLocation(program, static_cast<GLuint>(position), "Position");
        glBindAttribLocation(program, static_cast<GLuint>(color), "Color");
        glLinkProgram(program);
        GLint linked = GL_FALSE;
        glGetProgramiv(program, GL_LINK_STATUS, &linked);
        if (linked == GL_TRUE) {
            plain.program = program;
            plain.projection = glGetUniformLocation(program, "ProjMtx");
        } else {
            LOG_ERROR("The plain-colour program did not link");
            glDeleteProgram(program);
        }
    }
    // A linked program keeps its attached shaders until it is deleted itself, and deleting shader
    // 0 is ignored, so this serves success and failure alike.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
}

void DeletePlainColourProgram() {
    if (plain.program != 0) glDeleteProgram(plain.program);
    // The reset also forgets the cached back end program, because GL may reuse its number for a
    // program whose projection lies elsewhere. Calling this again is harmless.
    plain = PlainColour();
}

// The callbacks can be handed out before the program exists, because begin and end check for it
// each time they run.
FrameSplitCallbacks DrawnFrameCallbacks() {
    return FrameSplitCallbacks{BeginPlainColour, EndPlainColour, FlushToRasteriser};
}

} // namespace Process
