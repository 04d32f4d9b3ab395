/*
 * Tests drawing import, mesh file handling, undo, key frames, posing, walking and the editor
 * window through free functions that act on a MeshEditor value. Tests that touch files start from
 * MeshEditorFolders, whose context tells the open, save and preference calls which two folders
 * they may use. A typical test opens the copied deer, changes editor.mesh directly or through an
 * editing function, then checks the state in memory or reads the written file back. Undo works by
 * order: a snapshot is taken before a change and pruned after it. Window tests also need a
 * HeadlessGui alive while ShowMeshEditor draws, and advance it frame by frame.
 */
#include "tools/authoring/mesh_editor/MeshEditor.h"
#include "tools/authoring/mesh_editor/MeshSvgImport.h"

#include "TempFolder.h"
#include "TestPaths.h"

#include "animation/MeshCache.h"
#include "animation/MeshJson.h"
#include "serialization/SaveDocument.h"
#include "view/Keys.h"
#include "widgets/HeadlessGui.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>

namespace Process {
namespace {

namespace fs = std::filesystem;
using Testing::TempFolder;

// An asset folder with the deer's mesh and an empty user folder, both in a temporary folder.
struct MeshEditorFolders {
    // Owns the files on disk, so the paths in context are of use only while this object lives.
    TempFolder folder;
    MeshEditorContext context;
    // The deer is copied because several tests save over meshes/deer.json; working on the asset
    // folder itself would change the mesh that later tests and the game load.
    MeshEditorFolders() {
        fs::create_directories(folder / "assets/meshes");
        fs::create_directories(folder / "user");
        fs::copy_file(std::string(WILDMERE_ASSET_DIR) + "/meshes/deer.json", folder / "assets/meshes/deer.json");
        // Both folder strings end in a slash because the tests form file names by plain
        // concatenation, as in assetFolder + "meshes/deer.json".
        context.assetFolder = folder / "assets/";
        context.userFolder = folder / "user/";
    }
};

// The stream is a temporary, so it is flushed and closed when the statement ends and the file can
// be read at once. Binary mode keeps the bytes as given, which lets tests compare whole files. The
// parent folder has to exist already, since opening a stream does not create it.
void WriteMeshEditorFile(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// Matches a substring of a single message, so a test can name the telling part and leave the rest
// of the wording free. Text that is split over two messages is not found.
bool MeshEditorSaid(const std::vector<std::string>& messages, const std::string& part) {
    return std::any_of(messages.begin(), messages.end(),
                       [&](const std::string& m) { return m.find(part) != std::string::npos; });
}

// Covers the three ways a colour reaches a shape here: its own fill attribute, the fill inherited
// from the group, and a style that overrides the group's. The last polygon also mixes commas and
// spaces between its numbers.
TEST(MeshSvgImport, ThreeColouredPolygonsBecomeThreeTrianglesWithTheirColours) {
    // 700 wide: scaled by 2. The second and third shapes share corners with the first.
    const SvgImport import = ImportSvgText(R"(<?xml version="1.0"?>
<!-- three flat shapes -->
<svg xmlns="http://www.w3.org/2000/svg" width="700" height="400">
  <polygon points="10,10 110,10 10,110" fill="#ff0000"/>
  <g fill="#00f">
    <path d="M110,10 L110,110 L10,110 Z"/>
    <polygon points="110,10 210,10,110.3 110" style="fill: rgb(0, 128, 0); fill-opacity: 0.5"/>
  </g>
</svg>)");
    // A fatal check, because the lines below index into the triangles and would read past the end
    // of an empty mesh.
    ASSERT_EQ(import.error, "");
    const Mesh& mesh = import.mesh;
    ASSERT_EQ(mesh.triangles.size(), 3u);
    // A colour is its bytes over 255; half opaque is the byte 127.
    const vec4 expected[3] = {{1, 0, 0, 1}, {0, 0, 1, 1}, {0, 128 / 255.0f, 0, 127 / 255.0f}};
    // The green triangle shows the rounding: its opacity 0.5 × 255 is 127.5, cut to 127, so the
    // alpha is 127/255 ≈ 0.498 and not 0.5. The tolerance of 1e-5 is fine enough to tell the two
    // apart.
    for (int t = 0; t < 3; ++t) {
        for (int c = 0; c < 4; ++c) EXPECT_NEAR(mesh.triangles[t].color[c], expected[t][c], 1e-5f) << t << " " << c;
    }
    EXPECT_TRUE(MeshEditorSaid(import.messages, "shape with color: 0 128 0 127"));
    // The size is reported in the drawing's own units, before the scaling by 2 that the vertex
    // positions show.
    EXPECT_TRUE(MeshEditorSaid(import.messages, "size: 700.000000 x 400.000000"));
    // Corners within a unit after scaling are one vertex: (110,110) and (110.3,110) meet.
    EXPECT_EQ(mesh.vertices.size(), 5u);
    // The first triangle's second corner (110,10), doubled. The next check finds the same index in
    // the second triangle, so the corner is shared and not merely equal in position.
    EXPECT_EQ(mesh.vertices[mesh.triangles[0].indices[1]].position, vec2(220, 20));
    EXPECT_EQ(mesh.triangles[1].indices[0], mesh.triangles[0].indices[1]);
    // (110.3,110) scales to (220.6,220), 0.6 from the vertex at (220,220), so the third triangle
    // reuses that vertex. The five vertices are three from the first triangle, one new from the
    // second and one new from the third.
    EXPECT_EQ(mesh.triangles[2].indices[2], mesh.triangles[1].indices[1]);
    EXPECT_TRUE(mesh.joints.empty());
    // A drawing has no joints to bind to, so every vertex keeps the default weight and refers to
    // no joint.
    for (const Vertex& v : mesh.vertices) EXPECT_EQ(v.weights[0], VertexWeight{});
    // Once it has a joint, the game's reader accepts it as it is.
    Mesh withJoint = mesh;
    // The parent index -1 marks a root. The joint goes into a copy, so the import's own result
    // stays as it was checked.
    withJoint.joints.push_back(Joint{"Root", vec2(700, 400), -1});
    Mesh reread;
    EXPECT_EQ(MeshFromJSONText(MeshToJSONText(withJoint), reread), "");
}

// The fixture is a fish of five triangles with straight, cubic, quadratic and arc sides, in a group
// moved by translate(10 5) scale(1.5), the eye turned half round its own centre, the view box halving
// the drawing's 1400 pixels: every point is 2 × (10 + 1.5 x, 5 + 1.5 y) on the canvas.
TEST(MeshSvgImport, TheCurvedFishIsImportedWhereItsTransformsPutIt) {
    // The text has to be read without error first; otherwise an absent fixture would show up as a
    // failure of the importer.
    std::string text;
    ASSERT_EQ(
        ReadFileToString(std::string(WILDMERE_SOURCE_DIR) + "/tests/fixtures/svg/curved_fish.svg", text), "");
    const SvgImport import = ImportSvgText(text);
    ASSERT_EQ(import.error, "");
    const Mesh& mesh = import.mesh;
    ASSERT_EQ(mesh.triangles.size(), 5u)
        << "body, body, tail, fin and eye; the rectangle and the ring are no triangles";
    EXPECT_EQ(mesh.vertices.size(), 12u)
        << "the body's halves share an edge, the tail a corner with the body";
    // Writes the combined transform out by hand, so corners can be given in the fish's own
    // coordinates. For example at(60, 20) is 2 × (10 + 90, 5 + 30) = (200, 70), the p0 of the
    // tail's cubic in the messages below.
    auto at = [](float x, float y) { return vec2(2.0f * (10.0f + 1.5f * x), 2.0f * (5.0f + 1.5f * y)); };
    const std::array<vec2, 3> corners[5] = {
        {at(0, 20), at(30, 0), at(30, 40)},
        {at(30, 0), at(60, 20), at(30, 40)},
        {at(60, 20), at(80, 0), at(80, 40)},   // the tail's cubic sides made straight
        {at(20, 40), at(35, 52), at(45, 40)},  // the fin's quadratic sides
        {at(28, 31), at(20, 31), at(24, 24)}}; // the eye, turned about (24, 28)
    // Compares corner by corner in order, so a triangle with the right points but a different
    // starting corner or winding would fail too.
    for (size_t t = 0; t < 5; ++t) {
        for (size_t k = 0; k < 3; ++k) {
            const vec2 p = mesh.vertices[static_cast<size_t>(mesh.triangles[t].indices[k])].position;
            EXPECT_NEAR(p.x, corners[t][k].x, 1e-3f) << t << " " << k;
            EXPECT_NEAR(p.y, corners[t][k].y, 1e-3f) << t << " " << k;
        }
    }
    // Shared corners must be the same index, not two vertices at one place. Five triangles have 15
    // corners; the edge between the body's halves saves two and the tail's corner one, which gives
    // the 12 vertices above.
    EXPECT_EQ(mesh.triangles[1].indices[0], mesh.triangles[0].indices[1]);
    EXPECT_EQ(mesh.triangles[2].indices[0], mesh.triangles[1].indices[1]);
    // Colours as bytes, in the order of the triangles. The fin's alpha of 204 is 0.8 × 255, so it
    // is the one that is partly transparent.
    const int rgba[5][4] = {{208, 128, 32, 255},
                            {224, 160, 48, 255},
                            {128, 48, 192, 255},
                            {48, 176, 80, 204},
                            {240, 240, 240, 255}};
    for (size_t t = 0; t < 5; ++t) {
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(mesh.triangles[t].color[c], rgba[t][c] / 255.0f, 1e-5f) << t << " " << c;
    }
    // The lines for the developer: the size, each shape's colour and each segment, the tail's cubic with
    // its control points where the transforms put them, before the import's scaling (here 1).
    const std::vector<std::string>& said = import.messages;
    EXPECT_TRUE(MeshEditorSaid(said, "size: 1400.000000 x 800.000000"));
    EXPECT_TRUE(MeshEditorSaid(said, "shape with color: 128 48 192 255"));
    EXPECT_TRUE(MeshEditorSaid(said, "p0: 200.0, 70.0, cp1: 212.0, 34.0, cp2: 236.0,16.0, p1: 260.0, 10.0"));
    EXPECT_TRUE(MeshEditorSaid(said, "shape with color: 0 0 0 0")) << "the unfilled ring";
    EXPECT_TRUE(MeshEditorSaid(said, "<text> left out"));
    // rfind with position 0 is a test for a prefix, so only lines that begin with a segment are
    // counted: 15 + 4 + 5 = 24. Shapes that do not become triangles are counted as well, since
    // their segments are still reported.
    EXPECT_EQ(
        std::count_if(said.begin(), said.end(), [](const std::string& m) { return m.rfind("p0: ", 0) == 0; }),
        5 * 3 + 4 + 5)
        << "three sides for each triangle (the eye's arc is one piece), four for the rectangle, and the "
           "ring's "
           "four quarters and the closing line back to where it began";
}

// Calls ReadSvgImage directly and not ImportSvgText, so points come back in the drawing's units
// with curves intact, before triangles are picked out and scaled to the canvas.
TEST(MeshSvgImport, CurvesArcsAndTransformsLandWhereTheDrawingPutsThem) {
    // Returns the first path of the first shape as one flat list: the start point, then two
    // controls and an end for each segment. A path of n segments therefore has 3n + 1 points, with
    // segment ends at indices 3, 6 and so on; one straight line gives 4 points.
    auto pathOf = [](const std::string& svg) {
        SvgImage image;
        std::vector<std::string> notes;
        const std::string error = ReadSvgImage(svg, image, notes);
        EXPECT_EQ(error, "") << svg;
        // An empty result makes the caller's size check fail with a message, where indexing an
        // empty list would crash the test run.
        return image.shapes.empty() || image.shapes[0].paths.empty() ? std::vector<vec2>()
                                                                     : image.shapes[0].paths[0];
    };
    auto near = [](vec2 a, vec2 b) { return glm::length(a - b) < 1e-3f; };
    // A quarter circle from (10, 0) to (0, 10) turning the positive way is two eighths about (0, 0).
    const std::vector<vec2> arc =
        pathOf("<svg width='100' height='100'><path d='M10,0 A10,10 0 0 1 0,10'/></svg>");
    // Seven points are two cubic pieces. Index 3 is where the eighths meet, at 45 degrees: 10 ×
    // cos 45° = 7.0711 in both coordinates.
    ASSERT_EQ(arc.size(), 7u);
    EXPECT_TRUE(near(arc[3], vec2(7.0711f, 7.0711f)));
    // The usual cubic handle for an arc of angle a is 4/3 × tan(a/4) times the radius. For 45
    // degrees and radius 10 that is about 2.652, so the first control lies at (10, 2.652),
    // straight along the tangent at the start.
    EXPECT_TRUE(near(arc[1], vec2(10.0f, 10.0f * 4.0f / 3.0f * std::tan(glm::radians(45.0f) / 4.0f))));
    EXPECT_TRUE(near(arc[6], vec2(0.0f, 10.0f)));
    // The other way round, with its flags written against the numbers, about (10, 10).
    const std::vector<vec2> back =
        pathOf("<svg width='100' height='100'><path d='M10,0A10 10 0 000,10'/></svg>");
    // In "000,10" the first two zeros are the large-arc and sweep flags, each a single digit, and
    // the third is the x of the end point (0, 10). Reading "000" as one number would leave the arc
    // short of arguments.
    ASSERT_EQ(back.size(), 7u);
    EXPECT_TRUE(near(back[3], vec2(10.0f - 7.0711f, 10.0f - 7.0711f)));
    // A quadratic is raised to the cubic of the same curve; a smooth cubic mirrors the last control.
    const std::vector<vec2> quad =
        pathOf("<svg width='100' height='100'><path d='M0,0 Q30,30 60,0 T120,0'/></svg>");
    ASSERT_EQ(quad.size(), 7u);
    // Each cubic control lies two thirds of the way from an end point to the quadratic's control
    // (30,30): from (0,0) that is (20,20), and from (60,0) it is (40,20).
    EXPECT_TRUE(near(quad[1], vec2(20, 20)));
    EXPECT_TRUE(near(quad[2], vec2(40, 20)));
    // Mirroring (30,30) about the joint (60,0) gives the control (90,-30). Two thirds of the way
    // there from (60,0) is (80,-20).
    EXPECT_TRUE(near(quad[4], vec2(80, -20))) << "the T's control is the Q's mirrored";
    const std::vector<vec2> smooth =
        pathOf("<svg width='100' height='100'><path d='m0,0 c0,10 10,10 10,0 s10,-10 10,0'/></svg>");
    ASSERT_EQ(smooth.size(), 7u);
    // The first curve's second control is (10,10) and its end (10,0), so the mirror is (10,-10).
    // The s command itself is relative, so this also checks that the mirrored control is kept in
    // absolute coordinates.
    EXPECT_TRUE(near(smooth[4], vec2(10, -10)));
    // Transform lists apply right to left; a group's comes before its shape's.
    struct Case {
        const char* transform;
        vec2 point; // where (1, 0) goes
    };
    // The first two cases differ only in order: scaling first gives 1 × 2 + 10 = 12, moving first
    // gives (1 + 10) × 2 = 22. For rotate(90 1 1), (1,0) lies at (0,-1) from the centre, turns to
    // (1,0), and lands at (2,1). The matrix is given column by column: x = 1 × 1 + 3 × 0 + 5 = 6
    // and y = 2 × 1 + 4 × 0 + 6 = 8.
    const Case cases[] = {{"translate(10 0) scale(2)", {12, 0}},
                          {"scale(2) translate(10 0)", {22, 0}},
                          {"rotate(90)", {0, 1}},
                          {"rotate(90 1 1)", {2, 1}},
                          {"skewY(45)", {1, 1}},
                          {"matrix(1 2 3 4 5 6)", {6, 8}},
                          {"translate(5,5)rotate(180)", {4, 5}}};
    for (const Case& c : cases) {
        const std::vector<vec2> line = pathOf(std::string("<svg width='100' height='100'><g transform='") +
                                              c.transform + "'><path d='M1,0 L2,0'/></g></svg>");
        ASSERT_EQ(line.size(), 4u) << c.transform;
        EXPECT_TRUE(near(line[0], c.point)) << c.transform << ": " << line[0].x << ", " << line[0].y;
    }
    // A view box wider than it is tall sits in the middle of a wider drawing.
    const std::vector<vec2> boxed =
        pathOf("<svg width='200' height='100' viewBox='0 0 100 100'><path d='M0,0 L100,100'/></svg>");
    // The box fits at min(200/100, 100/100) = 1, which leaves 100 units of width over, 50 on each
    // side. So x = 0 lands on 50 and x = 100 on 150, while y is unchanged.
    ASSERT_EQ(boxed.size(), 4u);
    EXPECT_TRUE(near(boxed[0], vec2(50, 0)));
    EXPECT_TRUE(near(boxed[3], vec2(150, 100)));
}

// Draws the line between an error, where there is no usable drawing at all, and a message, where
// something is left out and the rest still imports. A drawing that yields no triangle at all is
// still not an error, as many rows here show.
TEST(MeshSvgImport, WhatItDoesNotReadIsLeftOutWithAMessage) {
    // One row for each drawing; name is printed on failure so the row can be found.
    struct Case {
        const char* name;
        const char* text;
        size_t triangles;
        bool error;
        const char* message; // a part of some message, "" for none expected
    };
    // Some rows rest on arithmetic. Ten centimetres are 10 / 2.54 × 96 ≈ 377.953 pixels. The point
    // 1e20 fits a float, but after scale(1e30) it is 1e50 and does not, so the check has to come
    // after the transform. 1e999 is already too large for a double as it is read.
    const Case cases[] = {
        {"empty", "", 0, true, ""},
        {"not a drawing", "<html><body/></html>", 0, true, ""},
        {"nothing drawn and no size", "<svg></svg>", 0, true, ""},
        {"no size: the drawn part's", "<svg><polygon points='0,0 1,0 0,1'/></svg>", 1, false,
         "size: 1.000000 x 1.000000"},
        {"width in centimetres", "<svg width='10cm'><polygon points='0,0 1,0 0,1'/></svg>", 1, false,
         "size: 377.952"},
        {"tag without end", "<svg width='10'><polygon points='0,0 1,0", 0, false, "does not end"},
        {"an open curve is no triangle", "<svg width='10'><path d='M0,0 C1,1 2,2 3,3 Z'/></svg>", 0, false,
         "p0: 0.0, 0.0, cp1: 1.0, 1.0, cp2: 2.0,2.0, p1: 3.0, 3.0"},
        {"a circle is printed, not imported",
         "<svg width='10'><circle r='3'/><polygon points='0,0 5,0 0,5'/></svg>", 1, false,
         "shape with color: 0 0 0 255"},
        {"a square is no triangle", "<svg width='10'><polygon points='0,0 5,0 5,5 0,5'/></svg>", 0, false,
         ""},
        {"returning to the start and closing is a fourth side",
         "<svg width='10'><path d='M0,0 L5,0 L0,5 L0,0 Z'/></svg>", 0, false, ""},
        {"returning to the start without closing",
         "<svg viewBox='0 0 10 10'><path d='m1,1 h4 l-4,4 L1,1'/></svg>", 1, false, ""},
        {"an arc side", "<svg width='10'><path d='M0,0 A10,10 0 0,1 5,0 L2,6 Z'/></svg>", 1, false, ""},
        {"no fill: a transparent triangle",
         "<svg width='10'><polygon fill='none' points='0,0 5,0 0,5'/></svg>", 1, false,
         "shape with color: 0 0 0 0"},
        {"a gradient fill", "<svg width='10'><polygon fill='url(#g)' points='0,0 5,0 0,5'/></svg>", 1, false,
         "not understood"},
        {"a transform that does not read",
         "<svg width='10'><g transform='spin(2)'><polygon points='0,0 5,0 0,5'/></g></svg>", 0, false,
         "cannot be read"},
        {"a point thrown out of range",
         "<svg width='10'><g transform='scale(1e30)'><polygon points='1e20,0 5,0 0,5'/></g></svg>", 0, false,
         "out of range"},
        {"half a point", "<svg width='10'><polygon points='0,0 5,0 0'/></svg>", 0, false, "lone"},
        {"path without move", "<svg width='10'><path d='3,4 L5,6'/></svg>", 0, false, "without a command"},
        {"text is not drawn", "<svg width='10'><text>hello</text></svg>", 0, false, "<text> left out"},
        {"defs are not drawn", "<svg width='10'><defs><polygon points='0,0 5,0 0,5'/></defs></svg>", 0, false,
         ""},
        {"huge number", "<svg width='10'><polygon points='1e999,0 5,0 0,5'/></svg>", 0, false, ""},
    };
    for (const Case& c : cases) {
        const SvgImport import = ImportSvgText(c.text);
        EXPECT_EQ(import.mesh.triangles.size(), c.triangles) << c.name;
        // Turns the error text into a yes or no, so a row fixes whether the import fails but not
        // how it is worded. The text is still printed if the row fails.
        EXPECT_EQ(!import.error.empty(), c.error) << c.name << ": " << import.error;
        // An empty expected message means that nothing is checked, not that the importer has to
        // stay silent.
        if (*c.message) EXPECT_TRUE(MeshEditorSaid(import.messages, c.message)) << c.name;
        for (const Triangle& t : import.mesh.triangles) {
            // The cast makes a negative index a huge number, so this one comparison catches
            // indices on both sides of the valid range.
            for (const int32_t i : t.indices) EXPECT_LT(static_cast<size_t>(i), import.mesh.vertices.size()) << c.name;
        }
        // Infinite or undefined coordinates must not get into a mesh even when the row's triangle
        // count is right, so every row's vertices are checked.
        for (const Vertex& v : import.mesh.vertices)
            EXPECT_TRUE(std::isfinite(v.position.x) && std::isfinite(v.position.y)) << c.name;
    }
}

// Follows a mesh through open, edit, save and load, first over the file it came from and then into
// a new one.
TEST(MeshEditorFiles, AColourChangedAndSavedIsWhatTheGameReads) {
    MeshEditorFolders f;
    MeshEditor editor;
    ASSERT_TRUE(OpenTypedPath(editor, f.context, "meshes/deer.json")) << editor.status;
    // Guards the fixed index 3 used below.
    ASSERT_GT(editor.mesh.triangles.size(), 10u);
    // Quarters are exact in binary, so the colour can be compared with plain equality after its
    // trip through text.
    editor.mesh.triangles[3].color = vec4(0.25f, 0.5f, 0.75f, 1.0f);
    // Saving over the file that is open needs no confirmation, unlike saving over some other
    // existing file.
    ASSERT_TRUE(SaveToTypedPath(editor, f.context, "meshes/deer.json")) << editor.status; // the file it opened

    std::string error;
    // Reads with LoadMeshFile rather than with the editor, so the result does not depend on
    // anything the editor keeps in memory.
    const Mesh read = LoadMeshFile(f.context.assetFolder + "meshes/deer.json", "deer.json", error);
    ASSERT_EQ(error, "");
    EXPECT_EQ(read.triangles[3].color, vec4(0.25f, 0.5f, 0.75f, 1.0f));
    EXPECT_TRUE(read == editor.mesh);
    EXPECT_EQ(read.animations, editor.mesh.animations);

    // A new file in the user folder reads back equal, animations included.
    AddAnimation(editor);
    // The value comes before the frame: 0.3 at frame 12. Index 4 is valid because AddAnimation
    // gives the new animation a rotation list for the deer's joints.
    InsertKeyFrameAt(editor.mesh.animations.back().rotations[4], 0.3f, 12.0f, true);
    // The fixture makes no meshes folder under user, so this save succeeds only if missing folders
    // are created on the way.
    ASSERT_TRUE(SaveToTypedPath(editor, f.context, "user:meshes/new_deer.json")) << editor.status;
    MeshEditor other;
    ASSERT_TRUE(OpenTypedPath(other, f.context, "user:meshes/new_deer.json")) << other.status;
    EXPECT_TRUE(other.mesh == editor.mesh);
    EXPECT_EQ(other.mesh.animations, editor.mesh.animations);
}

// Separates two targets: the path typed in the field, which is only a proposal, and the path of
// the open file, which Save uses and which opening or saving under a name changes.
TEST(MeshEditorFiles, SaveWritesTheOpenFileAndSaveAsTheNamedOne) {
    MeshEditorFolders f;
    MeshEditor editor;
    EXPECT_FALSE(SaveToOpenedPath(editor, f.context)) << "no file open: Save has nowhere to write";
    ASSERT_TRUE(OpenTypedPath(editor, f.context, "meshes/deer.json")) << editor.status;
    editor.pathField = "user:elsewhere.json"; // typed, but Save is not Save As
    editor.mesh.triangles[2].color = vec4(0.1f, 0.2f, 0.3f, 1.0f);
    ASSERT_TRUE(SaveToOpenedPath(editor, f.context)) << editor.status;
    EXPECT_FALSE(fs::exists(f.context.userFolder + "elsewhere.json"));
    std::string error;
    EXPECT_EQ(LoadMeshFile(f.context.assetFolder + "meshes/deer.json", "deer.json", error).triangles[2].color,
              vec4(0.1f, 0.2f, 0.3f, 1.0f));

    // Saved as another file, that file is the one Save writes from then on.
    ASSERT_TRUE(SaveToTypedPath(editor, f.context, "user:copy.json")) << editor.status;
    editor.mesh.triangles[2].color = vec4(0.9f, 0.8f, 0.7f, 1.0f);
    ASSERT_TRUE(SaveToOpenedPath(editor, f.context)) << editor.status;
    EXPECT_EQ(LoadMeshFile(f.context.userFolder + "copy.json", "copy.json", error).triangles[2].color,
              vec4(0.9f, 0.8f, 0.7f, 1.0f));
    EXPECT_EQ(LoadMeshFile(f.context.assetFolder + "meshes/deer.json", "deer.json", error).triangles[2].color,
              vec4(0.1f, 0.2f, 0.3f, 1.0f));
}

// Writes preferences from one editor and loads them into a fresh one, then feeds the loader
// damaged files.
TEST(MeshEditorPreferences, ScrollAndGradientsAreKeptBetweenRunsAndABadFileFallsBack) {
    MeshEditorFolders f;
    MeshEditor first;
    first._scrollOffset = vec2(12.5f, -30.0f);
    // Three stops, one with an alpha below 1, so the order, the positions and all four channels
    // have to survive the text.
    first.newVertexGradient = {{vec4(0.2f, 0.4f, 0.1f, 1.0f), 0.0f},
                               {vec4(0.5f, 0.3f, 0.2f, 1.0f), 0.4f},
                               {vec4(0.9f, 0.8f, 0.1f, 0.5f), 1.0f}};
    ASSERT_TRUE(SaveMeshEditorPreferences(first, f.context));
    MeshEditor next;
    LoadMeshEditorPreferences(next, f.context);
    EXPECT_EQ(next._scrollOffset, first._scrollOffset);
    EXPECT_EQ(next.newVertexGradient, first.newVertexGradient);
    // The weight gradient was not changed in the first editor, so it must come back as the default
    // and not be emptied or mixed up with the other gradient.
    EXPECT_EQ(next.weightGradient, MeshEditor().weightGradient);

    // A file or a value that does not read leaves the editor's own, says why, and never crashes; the
    // values beside a bad one still load.
    const MeshEditor defaults;
    // says is part of the expected output, and scrollXRead tells whether the scroll value in the
    // same file should still have been taken over.
    struct Case {
        const char* text;
        const char* says;
        bool scrollXRead;
    };
    // Preferences are strings, even for numbers, and a gradient is JSON inside such a string,
    // hence the escaped quotes. The gradient with one stop is well-formed JSON and is still
    // refused, so the loader checks more than the syntax.
    const Case cases[] = {
        {"{not json", "Error loading mesh editor preferences", false},
        {"[1, 2]", "Error loading mesh editor preferences", false},
        {R"({"meshEditor._scrollOffset.x": "7", "newVertexGradient": "[{\"color\": [1, 0, 0, 1], \"x\": 0}]"})",
         "Error loading newVertexGradient", true},
        {R"({"meshEditor._scrollOffset.x": "7", "weightGradient": "{oops"})", "Error loading weightGradient", true},
        {R"({"meshEditor._scrollOffset.x": "seven"})", "Error loading meshEditor._scrollOffset.x", false},
    };
    for (const Case& c : cases) {
        // Each row replaces the preferences file of the row before, and a new editor is made for
        // it, so nothing carries over between rows.
        WriteMeshEditorFile(MeshEditorPreferencesPath(f.context), c.text);
        MeshEditor editor;
        ::testing::internal::CaptureStdout();
        // The loader reports to standard output, which is captured around this one call so that
        // output from elsewhere cannot satisfy the check.
        LoadMeshEditorPreferences(editor, f.context);
        const std::string said = ::testing::internal::GetCapturedStdout();
        EXPECT_NE(said.find(c.says), std::string::npos) << c.text << " said: " << said;
        EXPECT_EQ(editor.newVertexGradient, defaults.newVertexGradient) << c.text;
        EXPECT_EQ(editor.weightGradient, defaults.weightGradient) << c.text;
        // Rows whose scroll value reads expect 7; the others expect the editor's own default,
        // which shows that a bad value is not turned into some other number.
        EXPECT_EQ(editor._scrollOffset.x, c.scrollXRead ? 7.0f : defaults._scrollOffset.x) << c.text;
    }
}

// Confirmation takes three steps: the first save is refused and notes the path in
// pendingOverwrite, ConfirmOverwrite accepts it, and the same save is then made again.
// ConfirmOverwrite does not replace the second call.
TEST(MeshEditorFiles, AnExistingFileIsReplacedOnlyAfterTheUserAgrees) {
    MeshEditorFolders f;
    WriteMeshEditorFile(f.folder / "user/keep.json", "precious");
    MeshEditor editor;
    ASSERT_TRUE(OpenTypedPath(editor, f.context, "meshes/deer.json"));
    EXPECT_FALSE(SaveToTypedPath(editor, f.context, "user:keep.json"));
    std::string text;
    ReadFileToString(f.folder / "user/keep.json", text);
    // Looks at the file itself and not only at the return value, since a refused save must not
    // have emptied or partly written it.
    EXPECT_EQ(text, "precious");
    EXPECT_NE(editor.pendingOverwrite, "");

    ASSERT_TRUE(ConfirmOverwrite(editor));
    ASSERT_TRUE(SaveToTypedPath(editor, f.context, "user:keep.json")) << editor.status;
    ReadFileToString(f.folder / "user/keep.json", text);
    // A byte-for-byte comparison, so none of the old content may remain.
    EXPECT_EQ(text, MeshFileText(editor.mesh));
}

// A drawing without joints is a mesh the game reads (drawn from its rest vertices), so it is saved as
// imported: under the drawing's name in the user folder, never over the drawing or the mesh open before.
TEST(MeshEditorFiles, AnImportedDrawingIsSavedUnderItsNameAsJsonAndNeverOverItselfOrTheMeshBefore) {
    MeshEditorFolders f;
    fs::create_directories(f.folder / "user/drawings");
    const std::string drawing = "<svg width='140'><polygon points='0,0 10,0 0,10' fill='#804020'/></svg>";
    WriteMeshEditorFile(f.folder / "user/drawings/shape.svg", drawing);
    // Keeps the deer's bytes from before the import, for the check at the end that none of the
    // refused saves touched it.
    std::string deer;
    ReadFileToString(f.folder / "assets/meshes/deer.json", deer);
    MeshEditor editor;
    ASSERT_TRUE(OpenTypedPath(editor, f.context, "meshes/deer.json")) << editor.status;
    editor.pathField = "user:drawings/shape.svg"; // as typed for the import
    ASSERT_TRUE(OpenTypedPath(editor, f.context, editor.pathField)) << editor.status;
    EXPECT_EQ(editor.mesh.triangles.size(), 1u);
    // Drawings are scaled to a width of 1400, here 1400 / 140 = 10 times, so the corner at 10
    // moves to 100.
    EXPECT_EQ(editor.mesh.vertices[1].position, vec2(100, 0));
    EXPECT_EQ(editor.filePath, "") << "the imported shape has no file yet";
    EXPECT_EQ(MeshEditorTitle(editor), "Mesh Editor - shape.svg (imported, not saved yet)");
    EXPECT_EQ(ProposedSavePath(editor), "user:shape.json");
    // The proposal has to come from the import itself and not from the path field, so clearing the
    // field must not change it.
    editor.pathField.clear();
    EXPECT_EQ(ProposedSavePath(editor), "user:shape.json");

    // Save has no file to write: the deer stays as it was, and the window asks, offering the name.
    EXPECT_FALSE(SaveToOpenedPath(editor, f.context));
    {
        // The gui lives only inside this block, because only the key press needs frames to be
        // drawn.
        testing::HeadlessGui gui;
        // Marks the one-time set-up as done. Otherwise the first frame would load the preferences
        // and open the last mesh, which is the deer, over the imported shape.
        editor.initialized = true;
        editor.pathField = "user:drawings/shape.svg";
        // The second argument picks Super; false means Ctrl. The key is held during one frame and
        // released for the next, so the shortcut fires once.
        gui.PressCommand(static_cast<int>(Key::S), false);
        ShowMeshEditor(editor, f.context);
        gui.Release(static_cast<int>(Key::S));
        ShowMeshEditor(editor, f.context);
        EXPECT_EQ(editor.saveAsField, "user:shape.json")
            << "Ctrl+S asks for a path, offering the drawing's name";
    }
    // Nor is a drawing written as a mesh, whatever its case.
    for (const std::string& svg : {"user:drawings/shape.svg", "user:drawings/SHAPE.SVG"}) {
        EXPECT_FALSE(SaveToTypedPath(editor, f.context, svg)) << svg;
        EXPECT_NE(editor.status.find("is a drawing"), std::string::npos) << editor.status;
    }
    std::string text;
    ReadFileToString(f.folder / "user/drawings/shape.svg", text);
    EXPECT_EQ(text, drawing);
    EXPECT_FALSE(fs::exists(f.folder / "user/drawings/SHAPE.SVG"));
    ReadFileToString(f.folder / "assets/meshes/deer.json", text);
    EXPECT_EQ(text, deer);

    // Takes the proposed path unchanged, which shows that the offered name can be saved to. From
    // here on the shape has a file, so filePath is set and the title drops its note.
    ASSERT_TRUE(SaveToTypedPath(editor, f.context, ProposedSavePath(editor))) << editor.status;
    ReadFileToString(f.folder / "user/shape.json", text);
    Mesh read;
    EXPECT_EQ(MeshFromJSONText(text, read), "");
    EXPECT_EQ(read.triangles.size(), 1u);
    EXPECT_EQ(editor.filePath, f.context.userFolder + "shape.json");
    EXPECT_EQ(MeshEditorTitle(editor), "Mesh Editor - shape.json");
}

// The one-time set-up of the editor's first frame, as the host runs it: preferences, then the last mesh.
void MeshEditorFirstFrame(MeshEditor& editor, const MeshEditorContext& context) {
    // Drawing needs a live gui, and this one ends with the function. The editor keeps what the
    // set-up loaded.
    testing::HeadlessGui gui;
    ShowMeshEditor(editor, context);
}

// Starts several editors in turn on the same folders; the preferences file is all that links one
// to the next.
TEST(MeshEditorFiles, TheLastMeshOpenedOrSavedAsOpensAgainAtTheNextStart) {
    MeshEditorFolders f;
    {
        MeshEditor editor;
        ASSERT_TRUE(OpenTypedPath(editor, f.context, "meshes/deer.json")) << editor.status;
        // Started while the first editor is still open, so the path must have been stored when the
        // mesh was opened and not when an editor closes.
        MeshEditor next;
        MeshEditorFirstFrame(next, f.context);
        EXPECT_EQ(next.filePath, f.context.assetFolder + "meshes/deer.json");
        EXPECT_TRUE(next.mesh == editor.mesh);
        // The file shows as an opened one does: in the file field and the canvas window's title.
        EXPECT_EQ(next.pathField, "meshes/deer.json");
        EXPECT_EQ(MeshEditorTitle(next), "Mesh Editor - deer.json");

        // Saved under a new name, that file is the one the next start opens, its pose the rest joints.
        editor.mesh.triangles[1].color = vec4(0.3f, 0.6f, 0.9f, 1.0f);
        // Bends the pose away from the joints, so that the later comparison of pose with joints
        // says something about saving and loading.
        editor.mesh.pose[4].position += vec2(12.0f, 0.0f);
        ASSERT_TRUE(SaveToTypedPath(editor, f.context, "user:meshes/deer_copy.json", MeshSaveKind::SaveAs));
        // An imported drawing is no file of the editor's: it is not what opens next time.
        WriteMeshEditorFile(f.folder / "user/shape.svg",
                            "<svg width='140'><polygon points='0,0 10,0 0,10'/></svg>");
        // Opening the drawing is the last thing this editor does; if it were remembered, the next
        // start would find it instead of deer_copy.json.
        ASSERT_TRUE(OpenTypedPath(editor, f.context, "user:shape.svg")) << editor.status;
    }
    MeshEditor editor;
    MeshEditorFirstFrame(editor, f.context);
    EXPECT_EQ(editor.filePath, f.context.userFolder + "meshes/deer_copy.json");
    EXPECT_EQ(editor.pathField, "user:meshes/deer_copy.json");
    EXPECT_EQ(ProposedSavePath(editor), "user:meshes/deer_copy.json");
    ASSERT_GT(editor.mesh.triangles.size(), 1u);
    EXPECT_EQ(editor.mesh.triangles[1].color, vec4(0.3f, 0.6f, 0.9f, 1.0f));
    EXPECT_EQ(editor.mesh.pose, editor.mesh.joints);

    // A remembered file that is gone, damaged or (a hand-edited preference) outside the two folders opens
    // nothing: the editor starts empty, says why, and Save has no file to write over.
    fs::create_directories(f.folder / "outside");
    // A complete, valid mesh, so where it lies is the only reason left to refuse it.
    WriteMeshEditorFile(f.folder / "outside/mesh.json", MeshFileText(editor.mesh));
    WriteMeshEditorFile(f.folder / "user/damaged.json", "{\"vertices\": [");
    // One path for each cause of failure: no such file, text that breaks off, and a good file in a
    // folder the editor may not read.
    for (const std::string& remembered :
         {f.context.userFolder + "gone.json", f.context.userFolder + "damaged.json",
          std::string(f.folder / "outside/mesh.json")}) {
        MeshEditor before;
        before.lastMeshFilePath = remembered;
        // Writes the path through the normal preferences call, which stands in for an edit by
        // hand: it stores what it is given, and the check comes when the path is used at the next
        // start.
        ASSERT_TRUE(SaveMeshEditorPreferences(before, f.context));
        MeshEditor started;
        ::testing::internal::CaptureStdout();
        MeshEditorFirstFrame(started, f.context);
        const std::string said = ::testing::internal::GetCapturedStdout();
        EXPECT_NE(said.find("Error loading mesh: " + remembered), std::string::npos) << said;
        EXPECT_TRUE(started.mesh.vertices.empty()) << remembered;
        EXPECT_EQ(started.filePath, "") << remembered;
        // With filePath empty, Save has no target, so the remembered file cannot be written over
        // with the empty mesh.
        EXPECT_FALSE(SaveToOpenedPath(started, f.context));
    }
}

// The two kinds of save treat animationStartPose differently, so the same editor state is written
// both ways and each file is read back.
TEST(MeshEditorFiles, SaveWritesAnEmptyAnimationStartPoseAndSaveAsTheOneItHas) {
    MeshEditorFolders f;
    MeshEditor editor;
    ASSERT_TRUE(OpenTypedPath(editor, f.context, "meshes/deer.json"));
    editor.mesh.animationStartPose = editor.mesh.joints;
    // Moves one joint by 9, so the start pose differs from the rest joints and cannot be mistaken
    // for them when read back.
    editor.mesh.animationStartPose[3].position += vec2(0.0f, 9.0f);
    // Parses the file's text on its own, so the result is what was stored and not what the editor
    // holds.
    auto startPoseIn = [&](const std::string& path) {
        std::string text;
        EXPECT_EQ(ReadFileToString(path, text), "");
        Mesh read;
        EXPECT_EQ(MeshFromJSONText(text, read), "");
        return read.animationStartPose;
    };
    ASSERT_TRUE(SaveToTypedPath(editor, f.context, "user:as.json", MeshSaveKind::SaveAs));
    EXPECT_EQ(startPoseIn(f.context.userFolder + "as.json"), editor.mesh.animationStartPose);
    // Writes to the same as.json, so the list found empty below was removed from a file that had
    // it a moment ago.
    ASSERT_TRUE(SaveToOpenedPath(editor, f.context)); // Save: the file just saved as
    EXPECT_TRUE(startPoseIn(f.context.userFolder + "as.json").empty());
    EXPECT_FALSE(editor.mesh.animationStartPose.empty()) << "the editor keeps its own";
}

// Guards against drawing code that creates missing lists just to have something to show; a save
// would then write them into the file.
TEST(MeshEditorFiles, ASaveAddsNoKeyFrameListsTheMeshDidNotHave) {
    MeshEditorFolders f;
    std::string error;
    // Read before the editor touches the file, because the save below replaces it.
    const Mesh shipped = LoadMeshFile(f.context.assetFolder + "meshes/deer.json", "deer.json", error);
    ASSERT_EQ(error, "");
    ASSERT_TRUE(shipped.animations[0].keyFramesX.empty()) << "the deer's walk keys rotations only";
    MeshEditor editor;
    ASSERT_TRUE(OpenTypedPath(editor, f.context, "meshes/deer.json"));
    // Every mode is shown for a frame, the Animate mode's timeline among them.
    testing::HeadlessGui gui;
    // Walks through the modes by number, so a mode added to the enum and its count is covered
    // without a change here.
    for (int32_t m = 0; m < kEditorModeCount; ++m) {
        SwitchMode(editor, static_cast<EditorMode>(m));
        ShowMeshEditor(editor, f.context);
        gui.NextFrame();
    }
    ASSERT_TRUE(SaveToOpenedPath(editor, f.context)) << editor.status;
    const Mesh saved = LoadMeshFile(f.context.assetFolder + "meshes/deer.json", "deer.json", error);
    ASSERT_EQ(error, "");
    EXPECT_EQ(saved.animations, shipped.animations);

    // An animation without rotation lists gets them when a joint is keyed into it, and only then.
    Mesh& mesh = editor.mesh;
    // Built directly and not by AddAnimation, so its lists really are empty to begin with.
    mesh.animations.push_back(MeshAnimation{});
    editor.selectedAnimation = static_cast<int32_t>(mesh.animations.size()) - 1;
    SwitchMode(editor, EditorMode::Animate);
    ShowMeshEditor(editor, f.context);
    EXPECT_TRUE(mesh.animations.back().rotations.empty());
    editor.selectedJoints = {mesh.jointIndex("Neck")};
    EXPECT_EQ(KeySelectedJoints(editor), 1);
    // Keying one joint makes a rotation list for each joint, since the lists are indexed by joint.
    // Only the Neck's receives a key, and the X list stays empty because rotation is what was
    // keyed.
    EXPECT_EQ(mesh.animations.back().rotations.size(), mesh.joints.size());
    EXPECT_TRUE(mesh.animations.back().keyFramesX.empty());
}

// Access is decided by where a path ends up, not by how it is spelled, so the same outside file is
// approached by several routes.
TEST(MeshEditorFiles, PathsOutsideTheTwoFoldersAreRefused) {
    MeshEditorFolders f;
    fs::create_directories(f.folder / "outside");
    WriteMeshEditorFile(f.folder / "outside/secret.json", "{}");
    // A link inside the asset folder that leads out of it. Its path looks fine as text, so it is
    // refused only if links are followed before the folder is compared.
    fs::create_directory_symlink(f.folder / "outside", f.folder / "assets/link");
    // Besides the routes outside there are two that name no file: the empty path and one that ends
    // in a slash.
    const std::string refused[] = {"",
                                   "../outside/secret.json",
                                   "meshes/../../outside/secret.json",
                                   "user:../outside/secret.json",
                                   f.folder / "outside/secret.json",
                                   "/etc/passwd",
                                   "link/secret.json",
                                   "meshes/"};
    for (const std::string& typed : refused) {
        std::string error;
        // An empty result is the sign of refusal, and the reason is given in error. Saving is
        // tried as well, to show that it goes through the same rule.
        EXPECT_EQ(ResolveMeshPath(f.context, typed, error), "") << typed;
        EXPECT_NE(error, "") << typed;
        MeshEditor editor;
        EXPECT_FALSE(SaveToTypedPath(editor, f.context, typed)) << typed;
    }
    EXPECT_TRUE(fs::exists(f.folder / "outside/secret.json"));
    std::string error;
    // An absolute path is accepted when it lies inside one of the two folders, and the file need
    // not exist yet, since a save may be about to make it.
    EXPECT_NE(ResolveMeshPath(f.context, f.folder / "user/mine.json", error), "") << error;
    EXPECT_NE(ResolveMeshPath(f.context, "meshes/deer.json", error), "") << error;
}

// A file has to be read and checked in full before it replaces the mesh being edited.
TEST(MeshEditorFiles, ABadMeshFileLeavesTheEditedMeshAsItWas) {
    MeshEditorFolders f;
    // Good JSON but not a good mesh: there is one vertex, so index 7 points at nothing. The parser
    // accepts the text and the check of the mesh has to refuse it.
    WriteMeshEditorFile(f.folder / "user/broken.json", R"({"vertices":[{"position":[0,0]}],"triangles":[{"indices":[0,0,7]}]})");
    WriteMeshEditorFile(f.folder / "user/notjson.json", "{ nope");
    MeshEditor editor;
    ASSERT_TRUE(OpenTypedPath(editor, f.context, "meshes/deer.json"));
    const Mesh before = editor.mesh;
    for (const char* typed : {"user:broken.json", "user:notjson.json", "user:missing.json"}) {
        EXPECT_FALSE(OpenTypedPath(editor, f.context, typed)) << typed;
        EXPECT_TRUE(editor.mesh == before) << typed;
        EXPECT_NE(editor.status, "") << typed;
    }
    // The open file stays the deer, so the next Save still writes there and not to the file that
    // failed to load.
    EXPECT_EQ(editor.filePath, f.context.assetFolder + "meshes/deer.json");
}

// A snapshot is pushed at every press, before it is known whether the press will change anything;
// pruning afterwards drops one that equals the current mesh.
TEST(MeshEditorUndo, UndoRestoresThePreviousMeshAndAClickThatChangesNothingLeavesNoStep) {
    MeshEditorFolders f;
    MeshEditor editor;
    ASSERT_TRUE(OpenTypedPath(editor, f.context, "meshes/deer.json"));
    const Mesh original = editor.mesh;

    PushUndoSnapshot(editor); // a press that changes something
    editor.mesh.triangles[0].color = vec4(0, 0, 0, 1);
    editor.mesh.joints[4].position += vec2(10, 0);
    // The snapshot holds the mesh before the edit, which differs from the current one, so it
    // stays. The second snapshot equals the current mesh and goes, which leaves one step.
    PruneUndoSnapshots(editor);
    PushUndoSnapshot(editor); // a click on nothing
    PruneUndoSnapshots(editor);
    EXPECT_EQ(editor.undoStack.size(), 1u);
    const Mesh edited = editor.mesh;

    // With a single step, one Undo succeeds and the next returns false and leaves the mesh alone.
    // Redo behaves the same way in the other direction.
    EXPECT_TRUE(Undo(editor));
    EXPECT_TRUE(editor.mesh == original);
    EXPECT_FALSE(Undo(editor));
    EXPECT_TRUE(Redo(editor));
    EXPECT_TRUE(editor.mesh == edited);
    EXPECT_FALSE(Redo(editor));

    // A press after an undo drops what could have been redone.
    EXPECT_TRUE(Undo(editor));
    PushUndoSnapshot(editor);
    EXPECT_TRUE(editor.redoStack.empty());
}

// The command keys take Ctrl as well as Super, as the other editors do.
TEST(MeshEditorUndo, CtrlAndSuperBothSaveUndoRedoAndCopy) {
    for (const bool super : {false, true}) {
        MeshEditorFolders f;
        MeshEditor editor;
        // Skips the first frame's set-up, so the mesh stays the one opened and edited here.
        editor.initialized = true;
        ASSERT_TRUE(OpenTypedPath(editor, f.context, "meshes/deer.json"));
        const Mesh original = editor.mesh;
        // Taken before the colour changes, which gives Z its one step to go back.
        PushUndoSnapshot(editor);
        editor.mesh.triangles[0].color = vec4(0.2f, 0.4f, 0.6f, 1.0f);
        const Mesh edited = editor.mesh;
        testing::HeadlessGui gui;
        ShowMeshEditor(editor, f.context);
        // Each press takes two frames, one with the key down and one after its release. Without
        // the second frame, the next press of the same key would look like a key still held.
        auto press = [&](Key key, bool shift) {
            gui.PressCommand(static_cast<int>(key), super, shift);
            ShowMeshEditor(editor, f.context);
            gui.Release(static_cast<int>(key));
            ShowMeshEditor(editor, f.context);
        };
        const char* which = super ? "Super" : "Ctrl";
        press(Key::Z, false);
        EXPECT_TRUE(editor.mesh == original) << which << "+Z undoes";
        press(Key::Z, true);
        EXPECT_TRUE(editor.mesh == edited) << which << "+Shift+Z redoes";
        // Goes back once more, so that Y has something to redo; after the redo above there is
        // nothing left.
        press(Key::Z, false);
        press(Key::Y, false);
        EXPECT_TRUE(editor.mesh == edited) << which << "+Y redoes";
        editor.selectedTriangle = 0;
        press(Key::C, false);
        // 0.2, 0.4 and 0.6 times 255 are 51, 102 and 153, in hexadecimal 33, 66 and 99, followed
        // by ff for full opacity.
        EXPECT_STREQ(ImGui::GetClipboardText(), "#336699ff") << which << "+C copies the colour";
        press(Key::S, false);
        std::string text;
        ReadFileToString(f.folder / "assets/meshes/deer.json", text);
        EXPECT_EQ(text, MeshFileText(editor.mesh)) << which << "+S saves the open file";
        Mesh read;
        ASSERT_EQ(MeshFromJSONText(text, read), "");
        // Plain equality on values such as 0.2 holds only if the file keeps enough digits to give
        // back the same float.
        EXPECT_EQ(read.triangles[0].color, edited.triangles[0].color);
    }
}

// Selections are indices that undo does not store, so they have to be fitted to the restored mesh
// or they would point past its end.
TEST(MeshEditorUndo, AReplacedMeshDropsSelectionsThatNoLongerFit) {
    MeshEditor editor;
    editor.mesh.vertices.resize(3);
    editor.mesh.triangles.push_back(Triangle{vec4(1), {0, 1, 2}});
    PushUndoSnapshot(editor);
    editor.mesh.vertices.resize(6);
    editor.selectedVertices = {4, 5, 1};
    editor.selectedTriangle = 0;
    editor.selectedJoints = {2};
    ASSERT_TRUE(Undo(editor));
    // The restored mesh has three vertices, so 4 and 5 go and 1 stays. It has no joints, so that
    // selection empties, while triangle 0 still exists and stays selected.
    EXPECT_EQ(editor.selectedVertices, (std::unordered_set<int32_t>{1}));
    EXPECT_TRUE(editor.selectedJoints.empty());
    EXPECT_EQ(editor.selectedTriangle, 0);
}

// Keys are held as (frame, value) and kept in frame order, while the insert call takes the value
// first and the frame second.
TEST(MeshEditorKeyFrames, InsertSmoothAndRemove) {
    std::vector<KeyFrame> list;
    InsertKeyFrameAt(list, 1.0f, 10.0f, false);
    InsertKeyFrameAt(list, 3.0f, 30.0f, false);
    InsertKeyFrameAt(list, 2.0f, 20.0f, true);
    ASSERT_EQ(list.size(), 3u);
    // Inserted last but stored between its neighbours: value 2 at frame 20.
    EXPECT_EQ(list[1].value, vec2(20, 2));
    // The smooth key gets level handles of 5 frames, half the gap of 10 on either side. The facing
    // handles of both neighbours are set too, as the next checks show.
    EXPECT_EQ(list[1].inDir, vec2(-5, 0));
    EXPECT_EQ(list[1].outDir, vec2(5, 0));
    EXPECT_EQ(list[0].outDir.x, 5.0f);
    EXPECT_EQ(list[2].inDir.x, -5.0f);

    InsertKeyFrameAt(list, 7.0f, 20.0005f, true); // the same frame: only the value changes
    EXPECT_EQ(list.size(), 3u);
    // 20.0005 is close enough to frame 20 to count as the same key. The frame stays exactly 20 and
    // no second key appears right beside it.
    EXPECT_EQ(list[1].value, vec2(20, 7));
    // One key before the first and one after the last, so insertion is also checked at both ends
    // of the list.
    InsertKeyFrameAt(list, 0.0f, 5.0f, false);
    InsertKeyFrameAt(list, 0.0f, 50.0f, false);
    EXPECT_EQ(list.front().value.x, 5.0f);
    EXPECT_EQ(list.back().value.x, 50.0f);

    // Leaves the frames 5, 10, 30 and 50, so index 1 is 10 and index 2 is 30.
    RemoveKeyFramesAt(list, 20.0f);
    EXPECT_EQ(list.size(), 4u);
    EXPECT_EQ(list[1].value.x, 10.0f);
    EXPECT_EQ(list[2].value.x, 30.0f);
}

TEST(MeshEditorAnimate, ANewAnimationShowsItsOwnPose) {
    MeshEditorFolders f;
    MeshEditor editor;
    ASSERT_TRUE(OpenTypedPath(editor, f.context, "meshes/deer.json"));
    ASSERT_FALSE(editor.mesh.animations.empty());
    // Set before the switch because entering Animate mode poses the mesh at the current frame, and
    // at frame 10 the deer's animation is away from rest.
    editor.currentFrame = 10;
    SwitchMode(editor, EditorMode::Animate);
    // Compares positions with a small tolerance, since a pose worked out from an animation need
    // not match the rest joints to the last bit.
    auto atRest = [&] {
        for (size_t j = 0; j < editor.mesh.joints.size(); ++j) {
            if (glm::length(editor.mesh.pose[j].position - editor.mesh.joints[j].position) > 0.01f) return false;
        }
        return true;
    };
    ASSERT_FALSE(atRest()) << "the deer's own animation bends it at frame 10";
    // An empty animation holds the rest pose; the canvas must not keep the other animation's.
    AddAnimation(editor);
    EXPECT_TRUE(atRest());
    // Removing it shows the one selected in its place again.
    RemoveSelectedAnimation(editor);
    EXPECT_FALSE(atRest());
}

// Records a pose, plays it back, keys the rest pose after it, and then removes every animation to
// see that recording copes with none.
TEST(MeshEditorAnimate, APosedJointIsRecordedAndPlayedBack) {
    MeshEditorFolders f;
    MeshEditor editor;
    ASSERT_TRUE(OpenTypedPath(editor, f.context, "meshes/deer.json"));
    SwitchMode(editor, EditorMode::Animate);
    // Removing the deer's own animations makes the two new ones indices 0 and 1, with the second
    // selected.
    editor.mesh.animations.clear();
    AddAnimation(editor);
    AddAnimation(editor);
    EXPECT_EQ(editor.mesh.animations[1].name, "Untitled 2");
    const int32_t neck = editor.mesh.jointIndex("Neck");
    const int32_t head = editor.mesh.jointIndex("Head");
    ASSERT_GE(neck, 0);
    // The head has to hang directly on the neck, because the test relies on the neck's swing
    // carrying it along.
    ASSERT_EQ(editor.mesh.pose[static_cast<size_t>(head)].parentI, neck);

    editor.currentFrame = 20;
    editor.selectedJoints = {neck};
    const vec2 headBefore = editor.mesh.pose[static_cast<size_t>(head)].position;
    // Drags by 15 units. The neck swings about its parent, so its rotation changes and its bone
    // length does not.
    PoseDrag(editor, vec2(0, 15), false);
    RecordKeyFrames(editor);
    // A copy, since the editor's pose is overwritten when the animation is played below.
    const std::vector<Joint> posed = editor.mesh.pose;
    EXPECT_NE(posed[static_cast<size_t>(head)].position, headBefore); // carried along by the neck

    const MeshAnimation& a = editor.mesh.animations[1];
    ASSERT_EQ(a.rotations[static_cast<size_t>(neck)].size(), 1u);
    EXPECT_EQ(a.rotations[static_cast<size_t>(neck)][0].value.x, 20.0f);
    EXPECT_GT(std::fabs(a.rotations[static_cast<size_t>(neck)][0].value.y), 0.01f);
    // Distances are kept as the change from the rest length, so a pure swing records about 0 here
    // and not the length of the bone.
    EXPECT_NEAR(a.distances[static_cast<size_t>(neck)][0].value.y, 0.0f, 1e-3f); // a swing keeps the bone length
    EXPECT_TRUE(a.rotations[static_cast<size_t>(head)].empty()); // not selected: not recorded
    // Recording goes to the selected animation only, so the first one stays empty.
    EXPECT_TRUE(editor.mesh.animations[0].rotations[static_cast<size_t>(neck)].empty());

    // Playing the animation at that frame gives the recorded pose back.
    editor.currentFrame = 0;
    PoseFromAnimation(editor);
    editor.currentFrame = 20;
    PoseFromAnimation(editor);
    for (size_t j = 0; j < posed.size(); ++j) {
        EXPECT_NEAR(editor.mesh.pose[j].position.x, posed[j].position.x, 0.05f) << j;
        EXPECT_NEAR(editor.mesh.pose[j].position.y, posed[j].position.y, 0.05f) << j;
    }

    // Insert Key holds the pose as it stands: the rest pose keyed at frame 40 brings the neck back.
    ResetPose(editor);
    editor.currentFrame = 40;
    EXPECT_EQ(KeySelectedJoints(editor), 1);
    // A reference to the list itself, so it shows keys added later. It holds only while the
    // animation exists.
    const Curve& neckCurve = editor.mesh.animations[1].rotations[static_cast<size_t>(neck)];
    ASSERT_EQ(neckCurve.size(), 2u);
    EXPECT_EQ(neckCurve[1].value.x, 40.0f);
    // Rotation is also measured from rest, so a key on the rest pose has the value 0.
    EXPECT_NEAR(neckCurve[1].value.y, 0.0f, 1e-4f);
    editor.selectedJoints.clear();
    editor.currentFrame = 50;
    EXPECT_EQ(KeySelectedJoints(editor), 0) << "no joint selected: nothing is keyed";
    EXPECT_EQ(neckCurve.size(), 2u);

    // Both animations go here, and the references taken above into the second one end with it.
    RemoveSelectedAnimation(editor);
    RemoveSelectedAnimation(editor);
    EXPECT_EQ(editor.selectedAnimation, -1);
    editor.selectedJoints = {neck};
    EXPECT_EQ(KeySelectedJoints(editor), 0) << "no animation to key into";
    RecordKeyFrames(editor); // nothing to record into: no effect, no crash
}

// Sends pointer input frame by frame to the curve widget and checks the key it moves, the key it
// leaves alone, and the undo step.
TEST(MeshEditorAnimate, AKeyDraggedOnAJointsCurveChangesItsKeyAndUndoRestoresIt) {
    MeshEditorFolders f;
    MeshEditor editor;
    ASSERT_TRUE(OpenTypedPath(editor, f.context, "meshes/deer.json"));
    SwitchMode(editor, EditorMode::Animate);
    AddAnimation(editor);
    const int32_t neck = editor.mesh.jointIndex("Neck");
    ASSERT_GE(neck, 0);
    editor.selectedJoints = {neck};
    PoseDrag(editor, vec2(0, 15), false);
    RecordKeyFrames(editor);
    ResetPose(editor);
    editor.currentFrame = 30;
    ASSERT_EQ(KeySelectedJoints(editor), 1);
    const size_t added = editor.mesh.animations.size() - 1;
    // Looks the list up again at each call, because Undo and Redo replace the mesh and a stored
    // reference might no longer be valid. The return type is spelled out, since a plain auto would
    // return a copy.
    auto neckCurve = [&]() -> Curve& { return editor.mesh.animations[added].rotations[static_cast<size_t>(neck)]; };
    ASSERT_EQ(neckCurve().size(), 2u);
    // Copied as a number, to compare with after the drag.
    const float swung = neckCurve()[0].value.y;
    ASSERT_GT(std::fabs(swung), 0.01f);

    testing::HeadlessGui gui;
    // EditJointCurve sets the range when the curve has just been opened, and the range then fixes
    // how values map to pixels.
    vec2 range(0.0f);
    bool justOpened = true;
    // One frame of a window that has a fixed place and size and cannot be moved, so the drag acts
    // on the curve and pixel positions stay the same between frames. It returns the rectangle of
    // the widget, which is the last item drawn.
    auto draw = [&] {
        ImGui::SetNextWindowPos(ImVec2(0.0f, 0.0f));
        ImGui::SetNextWindowSize(ImVec2(600.0f, 400.0f));
        ImGui::Begin("curves", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove);
        EditJointCurve(editor, neckCurve(), range, justOpened, 60);
        const ImRect frame(ImGui::GetItemRectMin(), ImGui::GetItemRectMax());
        ImGui::End();
        // Only the first draw counts as opening. The range is then left as it is, and the pixel
        // targets worked out from it stay valid during the drag.
        justOpened = false;
        return frame;
    };
    const ImRect frame = draw();
    // Opened, the range spans the keys: the swung neck and the rest.
    EXPECT_FLOAT_EQ(range.x, std::min(swung, 0.0f));
    EXPECT_FLOAT_EQ(range.y, std::max(swung, 0.0f));
    // The curve is drawn 5 pixels inside the widget's frame on each side.
    const float x0 = frame.Min.x + 5.0f, x1 = frame.Max.x - 5.0f, y0 = frame.Min.y + 5.0f, y1 = frame.Max.y - 5.0f;
    // Maps a key to pixels. Time is a fraction of the 60 frames, so frame 30 is 0.5 and frame 36
    // is 0.6. Values grow upwards while screen y grows downwards, so range.x sits at the bottom
    // edge y1 and range.y at the top edge y0.
    auto screen = [&](float time, float value) {
        return ImVec2(x0 + time * (x1 - x0), y1 + (value - range.x) / (range.y - range.x) * (y0 - y1));
    };
    // Begins the next frame with this pointer state; a draw has to follow for the widget to see
    // it.
    auto pointer = [&](ImVec2 at, bool down) {
        gui.NextFrame([&](ImGuiIO& io) {
            io.MousePos = at;
            io.MouseDown[0] = down;
        });
    };
    // The second key (frame 30, the rest) dragged to frame 36, half-way to the swing. The canvas takes a
    // snapshot at every press and prunes at the release, as the editor's frame does.
    const ImVec2 from = screen(0.5f, 0.0f), to = screen(0.6f, swung / 2.0f);
    // The press comes first, at the key itself, so the widget takes hold of that key before the
    // pointer moves.
    pointer(from, true);
    PushUndoSnapshot(editor);
    draw();
    // Moves in four steps of 1.5 frames, through 31.5, 33, 34.5 and 36, as a hand would, rather
    // than in a single jump.
    for (int step = 1; step <= 4; ++step) {
        const float t = static_cast<float>(step) / 4.0f;
        pointer(ImVec2(from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t), true);
        draw();
    }
    pointer(to, false);
    draw();
    PruneUndoSnapshots(editor);
    ASSERT_EQ(neckCurve().size(), 2u);
    EXPECT_EQ(neckCurve()[1].value.x, 36.0f) << "a reshaped key lands on a whole frame";
    // Pixel positions are not exact, so the value may be off by 5% of the swing, whereas the frame
    // has been rounded and is compared exactly.
    EXPECT_NEAR(neckCurve()[1].value.y, swung / 2.0f, std::fabs(swung) * 0.05f);
    EXPECT_FLOAT_EQ(neckCurve()[0].value.y, swung) << "the other key stays";

    // The curve edit is an undo step of its own, though nothing but the animation changed.
    ASSERT_EQ(editor.undoStack.size(), 1u);
    ASSERT_TRUE(Undo(editor));
    // Undo brings back the whole drag at once, to frame 30 and value 0, although it was drawn over
    // several frames.
    EXPECT_EQ(neckCurve()[1].value, vec2(30.0f, 0.0f));
    ASSERT_TRUE(Redo(editor));
    EXPECT_EQ(neckCurve()[1].value.x, 36.0f);
}

// Moving the root moves the joints that hang from it, except that the legs are solved again so
// that the ankles stay where they stood.
TEST(MeshEditorPose, DraggingTheRootCarriesTheBodyWhileIKHoldsTheFeet) {
    MeshEditorFolders f;
    MeshEditor editor;
    ASSERT_TRUE(OpenTypedPath(editor, f.context, "meshes/deer.json"));
    SwitchMode(editor, EditorMode::Pose);
    const Mesh& mesh = editor.mesh;
    const int32_t root = mesh.rootJointIndex();
    const int32_t ankle = mesh.jointIndex("Front Left Ankle");
    const int32_t head = mesh.jointIndex("Head");
    editor.selectedJoints = {root};
    // A copy is needed because mesh refers to the live mesh, whose pose the drag changes.
    const std::vector<Joint> before = mesh.pose;
    PoseDrag(editor, vec2(4, -6), false);
    // Root and head must move by exactly the dragged amount, while the ankle must not move at all.
    EXPECT_EQ(mesh.pose[static_cast<size_t>(root)].position, before[static_cast<size_t>(root)].position + vec2(4, -6));
    EXPECT_EQ(mesh.pose[static_cast<size_t>(head)].position, before[static_cast<size_t>(head)].position + vec2(4, -6));
    EXPECT_EQ(mesh.pose[static_cast<size_t>(ankle)].position, before[static_cast<size_t>(ankle)].position);
}

// Entering Walk mode makes a ground, sets up the walk and scrolls the view; leaving it has to undo
// the scrolling.
TEST(MeshEditorWalk, TheDeerStandsOnANewGroundAndWalks) {
    MeshEditorFolders f;
    MeshEditor editor;
    ASSERT_TRUE(OpenTypedPath(editor, f.context, "meshes/deer.json"));
    const vec2 scrollBefore = editor._scrollOffset;
    SwitchMode(editor, EditorMode::Walk);
    ASSERT_EQ(editor.walkAnimator.error, "");
    EXPECT_NE(editor._scrollOffset, scrollBefore);
    const auto& keys = editor.walkPath.getKeyFrames();
    ASSERT_EQ(keys.size(), 8u);
    EXPECT_EQ(keys.back().value.x, 1400.0f);
    // Copied because keys refers to the path's live list, which is replaced when Walk mode is
    // entered again.
    const std::vector<KeyFrame> firstGround = keys;
    const vec2 start = editor.mesh.pose[static_cast<size_t>(editor.mesh.rootJointIndex())].position;
    editor.walkAnimator.startMoving();
    const int32_t root = editor.mesh.rootJointIndex();
    const int32_t nose = editor.mesh.jointIndex("Nose");
    // Compares nose and root in the rest joints to find the way the mesh faces, so the test does
    // not depend on the side the deer is drawn from.
    const float facing = editor.mesh.joints[static_cast<size_t>(nose)].position.x >
                                 editor.mesh.joints[static_cast<size_t>(root)].position.x
                             ? 1.0f
                             : -1.0f;
    // 120 updates of 1/60 make two seconds of walking in steps of an ordinary frame, so the feet
    // have time to be lifted and set down.
    for (int i = 0; i < 120; ++i) editor.walkAnimator.update(editor.mesh, editor.walkPath, 1.0f / 60);
    const vec2 moved = editor.mesh.pose[static_cast<size_t>(root)].position - start;
    // Multiplying by the facing makes forward positive either way, so walking backwards fails as
    // surely as standing still.
    EXPECT_GT(moved.x * facing, 100.0f) << "the deer walks the way it faces";
    // The feet stepped along: every ankle is still under the body, not left behind where it stood.
    for (const int32_t ankle : editor.walkAnimator._ankleJointIndices) {
        // Compares the ankle's distance from the root with the same distance at rest. A foot may
        // be ahead or behind while it steps, but by less than one step length.
        const auto a = static_cast<size_t>(ankle);
        const vec2 offset = editor.mesh.pose[a].position - editor.mesh.pose[static_cast<size_t>(root)].position;
        const vec2 rest = editor.mesh.joints[a].position - editor.mesh.joints[static_cast<size_t>(root)].position;
        EXPECT_LT(std::fabs(offset.x - rest.x), editor.walkAnimator.stepLength) << editor.mesh.joints[a].name;
    }

    // The walk brought its ground into view; the next mode shows the mesh where it was before.
    SwitchMode(editor, EditorMode::Animate);
    EXPECT_EQ(editor._scrollOffset, scrollBefore);
    SwitchMode(editor, EditorMode::Walk);
    EXPECT_NE(editor.walkPath.getKeyFrames(), firstGround); // a new ground each time

    // A mesh without legs cannot walk: the walk mode says so and stays idle.
    ReplaceMesh(editor, Mesh());
    // The mesh was replaced while Walk mode was on, so the walk has to be set up again for the new
    // mesh at once and not only when the mode is next entered.
    EXPECT_NE(editor.walkAnimator.error, "");
}

// Looks into the window's own layout and draw data, since what is being checked is only visible on
// the screen.
TEST(MeshEditorWindow, TheSelectionIsMarkedInTheRawListsAndNoButtonPassesTheWindowsEdge) {
    MeshEditorFolders f;
    MeshEditor editor;
    ASSERT_TRUE(OpenTypedPath(editor, f.context, "meshes/deer.json"));
    testing::HeadlessGui gui;
    ShowMeshEditor(editor, f.context);
    // The window exists only after it has been drawn once, so a frame has to come before this
    // lookup.
    ImGuiWindow* data = ImGui::FindWindowByName("Mesh Data");
    ASSERT_NE(data, nullptr);
    // A narrow window: the buttons of a row (files, the six modes) go on to the next line rather than
    // past the edge. The window's widest line of the last frame shows it.
    ImGui::SetWindowSize("Mesh Data", ImVec2(300.0f, 480.0f));
    // Two frames, because the width of the content is known only once a frame has been laid out at
    // the new size.
    for (int frame = 0; frame < 2; ++frame) {
        gui.NextFrame();
        ShowMeshEditor(editor, f.context);
    }
    // The ideal width is what the widest line would need, so it exceeds the region if any row runs
    // past the edge. One unit is allowed for rounding.
    EXPECT_LE(data->ContentSizeIdeal.x, data->ContentRegionRect.GetWidth() + 1.0f);

    // Writes the open state straight into the window's storage instead of clicking. The key has to
    // be the header's own ID; for the joints only the part from ### on counts, so the visible
    // label may change.
    for (const char* header : {"Vertices", "Triangles", "Joints###JointsId"})
        data->StateStorage.SetInt(data->GetID(header), 1);
    editor.mode = EditorMode::Joints;
    editor.selectedVertices = {1, 3};
    editor.selectedTriangle = 2;
    editor.selectedJoints = {0};
    // Counts the rows by their highlight: a plain filled rectangle has four corner vertices in
    // that exact colour, so 16 of them mean four rows. The expected colour has to match the one
    // the lists draw with.
    auto markedRows = [&] {
        int corners = 0;
        for (const ImDrawVert& v : data->DrawList->VtxBuffer)
            corners += v.col == IM_COL32(255, 255, 20, 60) ? 1 : 0;
        return corners / 4;
    };
    // A new frame is needed after a selection changes, since the draw list still holds the rows of
    // the frame before.
    gui.NextFrame();
    ShowMeshEditor(editor, f.context);
    EXPECT_EQ(markedRows(), 4) << "two vertices, a triangle and a joint";
    editor.selectedVertices.clear();
    editor.selectedTriangle = -1;
    gui.NextFrame();
    ShowMeshEditor(editor, f.context);
    EXPECT_EQ(markedRows(), 1);
}

// Checks the text form of a colour and then how short or unreadable text is filled in.
TEST(MeshEditorTools, ColoursCopyAndPaste) {
    const vec4 c(1.0f, 128 / 255.0f, 0.0f, 0.5f);
    // The channels are 255, 128, 0 and 127, because 0.5 × 255 = 127.5 is cut down, so the last
    // pair is 7f and not 80.
    EXPECT_EQ(TriangleColorText(c), "#ff80007f");
    const vec4 back = ParseColorText(TriangleColorText(c));
    // The half opacity comes back as 127/255 ≈ 0.498, so the tolerance is one byte step plus a
    // little for float error.
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(back[i], c[i], 1.0f / 255 + 1e-6f);
    struct Case {
        const char* text;
        vec4 color;
    };
    // Channels missing from the text keep the values of opaque black: "#00FF" gives red 0 and
    // green 255, and leaves blue at 0 and alpha at 1. Blanks before the # are skipped, and text
    // without hexadecimal digits gives opaque black.
    const Case cases[] = {{"#00FF", {0, 1, 0, 1}}, {"", {0, 0, 0, 1}}, {" \t#ff8000", {1, 128 / 255.0f, 0, 1}}, {"zz", {0, 0, 0, 1}}};
    for (const Case& k : cases) {
        const vec4 got = ParseColorText(k.text);
        for (int i = 0; i < 4; ++i) EXPECT_NEAR(got[i], k.color[i], 1e-6f) << k.text;
    }
}

// A decal ties a vertex to a triangle it lies in by barycentric weights, and a vertex gets none
// for a triangle it is a corner of.
TEST(MeshEditorTools, DecalsPinSelectedVerticesInsideOtherTriangles) {
    MeshEditor editor;
    Mesh& m = editor.mesh;
    // Vertex 4 at (5,5) is the middle of the edge from 1 to 2 that both triangles share. Vertex 5
    // lies on a side of the first triangle but is not selected, so it must not get a decal.
    for (const vec2 p : {vec2(0, 0), vec2(10, 0), vec2(0, 10), vec2(10, 10), vec2(5, 5), vec2(0, 5)}) m.vertices.push_back(Vertex{p, {}});
    m.triangles.push_back(Triangle{vec4(1), {0, 1, 2}});
    m.triangles.push_back(Triangle{vec4(1), {1, 3, 2}});
    m.joints.push_back(Joint{"Root", vec2(0), -1});
    editor.selectedVertices = {4, 2}; // 4 on the shared edge; 2 a corner of both
    MakeDecals(editor);
    // Vertex 4 counts as inside both triangles because the edge belongs to each: halfway between
    // corners 1 and 2, its weights are 0, ½, ½ in the first and ½, 0, ½ in the second. Vertex 2
    // adds nothing.
    ASSERT_EQ(m.decals.size(), 2u);
    for (const Decal& d : m.decals) {
        EXPECT_EQ(d.vertexI, 4);
        // Weights that add up to 1 place the point in the triangle's plane without shifting or
        // scaling it. The order of the two decals is left open.
        EXPECT_NEAR(d.barycentric.x + d.barycentric.y + d.barycentric.z, 1.0f, 1e-5f);
    }
    EXPECT_EQ(ValidateMesh(m), "");
}

} // namespace
} // namespace Process
