/*
 * Turns outlines, arcs, rings and lines into triangles appended to a Mesh. A typical fill builds
 * its outline counter-clockwise, has AddRim make the edge vertices, joins those into triangles and
 * marks the half thickness on the vertices it added. Curves take their point counts from
 * SegmentsFor, which reads this thread's detail scale and notes automatic counts in the
 * SegmentChoices being recorded. A DetailScope or Recording therefore has to be alive before the
 * shapes it concerns are built. SameAt later repeats the same calculation at another scale to tell
 * whether the counts still hold.
 */
#include "engine/render/Shapes.hpp"

#include "engine/Log.hpp"
#include "engine/render/Fringe.hpp"
#include "engine/render/Triangulate.hpp"

#include <algorithm>
#include <vector>

namespace Shapes {
namespace {

constexpr int kFullTurnSegments = 64;
constexpr float kMaxMiter = 4.0f; // joins sharper than this are clipped

// Kept per thread, so a DetailScope on one thread leaves the segment counts of another alone.
thread_local float detailPixelsPerUnit = 0; // 0: the size on screen is not known

// Segments for an arc of radius (local units): as many as keep the chords within
// kMaxChordError pixels of the true curve on screen, never more than the fixed count.
thread_local SegmentChoices* recording = nullptr;

// A count asked for is returned as it is. Otherwise the full-turn count follows from the chord
// error and is scaled by the sweep. At 100 pixels of radius, pi / acos(1 - 0.2 / 100) is about
// 49.7, so a full turn gets 50 and a quarter turn ceil(12.5) = 13.
int SegmentsAt(float sweepDegrees, int requested, float radius, float detail) {
    if (requested > 0) return requested;
    float fullTurn = kFullTurnSegments;
    const float pixels = radius * detail;
    if (pixels > 0) {
        // Keeps e / pixels at 1 or less, so acos stays in its domain for radii under 0.2 pixels.
        // There the formula gives a full turn of about 2, which the minimum below raises to 8.
        float e = std::min(kMaxChordError, pixels);
        fullTurn = std::min(fullTurn, std::ceil(kPi / std::acos(1.0f - e / pixels)));
        fullTurn = std::max(fullTurn, float(kMinFullTurnSegments));
    }
    int n = static_cast<int>(std::ceil(fullTurn * std::fabs(sweepDegrees) / 360.0f));
    // Even a sliver of an arc gets four segments, so AppendArc never divides by zero on an
    // automatic count.
    return std::max(n, 4);
}

int SegmentsFor(float sweepDegrees, int requested, float radius) {
    const int n = SegmentsAt(sweepDegrees, requested, radius, detailPixelsPerUnit);
    // Only automatic counts are noted. A requested count does not change with scale, and SameAt
    // recomputes every note as an automatic one.
    if (recording && requested <= 0) recording->Note(sweepDegrees, radius, n);
    return n;
}

// Records the part's half thickness on every vertex added since first.
void MarkHalfWidth(Mesh& mesh, size_t first, float halfWidth) {
    for (size_t i = first; i < mesh.vertices.size(); ++i)
        mesh.vertices[i].halfWidth = halfWidth;
}

// Half the shorter side of the points' axis-aligned box: an outline 10 wide and 4 high gives 2.
float HalfOfThinnerSide(std::span<const Vec2> points) {
    Bounds2 b;
    for (Vec2 p : points)
        b.Add(p);
    return 0.5f * std::min(b.Size().x, b.Size().y);
}

// Points on an arc around center, from start to end degrees inclusive.
void AppendArc(std::vector<Vec2>& out, Vec2 center, Vec2 radii, float startDeg, float endDeg,
               int segments) {
    // Appends segments + 1 points, so a full turn ends on a repeat of its first point, which
    // callers drop when they close the outline themselves. segments must not be zero.
    for (int i = 0; i <= segments; ++i) {
        float a = (startDeg + (endDeg - startDeg) * i / segments) * kDeg2Rad;
        out.push_back({center.x + std::cos(a) * radii.x, center.y + std::sin(a) * radii.y});
    }
}

// Fan from an added centre vertex over a convex counter-clockwise outline.
void FanFromCenter(Mesh& mesh, std::span<const Vec2> outline, Vec2 center, Color centerColor,
                   std::span<const Color> rimColors, bool antiAlias) {
    // Taken before the centre vertex is added, so that the centre gets the half thickness as well
    // as the rim.
    size_t first = mesh.vertices.size();
    uint32_t c = mesh.AddVertex(center, centerColor);
    Rim rim = AddRim(mesh, outline, rimColors, antiAlias);
    for (size_t i = 0, n = outline.size(); i < n; ++i)
        mesh.AddTriangle(c, rim[i], rim[(i + 1) % n]);
    MarkHalfWidth(mesh, first, HalfOfThinnerSide(outline));
}

// Works on the caller's outline in place: it may drop points and reverse it. colors must hold at
// least one entry, and with one per point the caller has already put points and colours in
// counter-clockwise order together.
void FillConvexOutline(Mesh& mesh, std::vector<Vec2>& outline, std::span<const Color> colors,
                       bool antiAlias) {
    bool perPoint = colors.size() > 1;
    // With a colour per point repeated points stay, as removing one would shift the later colours
    // onto the wrong points.
    if (!perPoint) RemoveRepeatedPoints(outline, true);
    if (outline.size() < 3) return;
    if (SignedArea(outline) < 0) std::reverse(outline.begin(), outline.end());
    Vec2 centroid;
    for (Vec2 p : outline)
        centroid += p;
    centroid = centroid / static_cast<float>(outline.size());
    Color centerColor = colors[0];
    // The centre takes the average of the point colours, alpha included, so the sum has to start
    // from zero in all four channels.
    if (perPoint) {
        centerColor = Color(0, 0, 0, 0);
        for (const Color& c : colors)
            centerColor = {centerColor.r + c.r, centerColor.g + c.g, centerColor.b + c.b,
                           centerColor.a + c.a};
        float k = 1.0f / colors.size();
        centerColor = {centerColor.r * k, centerColor.g * k, centerColor.b * k, centerColor.a * k};
    }
    FanFromCenter(mesh, outline, centroid, centerColor, colors, antiAlias);
}

void FillEllipseGradient(Mesh& mesh, Vec2 center, Vec2 radii, Color centerColor, Color edgeColor,
                         int segments, bool antiAlias) {
    if (radii.x <= 0 || radii.y <= 0) return;
    std::vector<Vec2> outline;
    // The larger radius decides the count, so the flatter axis of an ellipse gets as many points
    // as the longer one needs.
    AppendArc(outline, center, radii, 0, 360,
              SegmentsFor(360, segments, std::max(radii.x, radii.y)));
    // The point at 360 degrees repeats the one at 0; the fan closes itself by wrapping its index.
    outline.pop_back();
    FanFromCenter(mesh, outline, center, centerColor, std::span(&edgeColor, 1), antiAlias);
}

// Quads between two rims of equal length, point i of one facing point i of the other.
void Bridge(Mesh& mesh, Rim a, Rim b, size_t count, bool wrap) {
    // Five facing points make four quads when open and five when wrapped, the last joining the end
    // to the start. An open bridge needs a count of at least 1, since count - 1 is unsigned.
    size_t quads = wrap ? count : count - 1;
    for (size_t i = 0; i < quads; ++i) {
        size_t j = (i + 1) % count;
        mesh.AddTriangle(a[i], a[j], b[j]);
        mesh.AddTriangle(a[i], b[j], b[i]);
    }
}

} // namespace

// Scopes nest: each one remembers the scale it found and puts it back, so they must end in the
// reverse of the order they began.
DetailScope::DetailScope(float pixelsPerUnit) : previous_(detailPixelsPerUnit) {
    // Zero, negative and NaN scales all become 0, which makes SegmentsAt fall back to the fixed
    // full-turn count.
    detailPixelsPerUnit = pixelsPerUnit > 0 ? pixelsPerUnit : 0;
}

DetailScope::~DetailScope() {
    detailPixelsPerUnit = previous_;
}

// Earlier notes are dropped at the start, so cuts_ describes just the shapes built during this
// recording. In a nested recording the inner one takes the notes until it ends. Only a pointer is
// held, so choices must outlive the recording.
SegmentChoices::Recording::Recording(SegmentChoices& choices) : previous_(recording) {
    choices.cuts_.clear();
    recording = &choices;
}

SegmentChoices::Recording::~Recording() {
    recording = previous_;
}

void SegmentChoices::Note(float sweepDegrees, float radius, int segments) {
    cuts_.push_back({sweepDegrees, radius, segments});
}

// A full circle noted at a radius of 100 pixels has 50 segments. At 100.5 pixels it still gets 50
// and the mesh can stay; at 200 it reaches the cap of 64 and the answer is false. With nothing
// noted the answer is true.
bool SegmentChoices::SameAt(float pixelsPerUnit) const {
    // The same clamp as in DetailScope, so a scale is compared as it would be used when building.
    const float detail = pixelsPerUnit > 0 ? pixelsPerUnit : 0;
    for (const Cut& c : cuts_)
        if (SegmentsAt(c.sweepDegrees, 0, c.radius, detail) != c.segments) return false;
    return true;
}

void FillPolygon(Mesh& mesh, std::span<const Vec2> points, Color color, bool antiAlias) {
    // A copy, because cleaning and reversing the outline must not touch the caller's points.
    std::vector<Vec2> outline(points.begin(), points.end());
    RemoveRepeatedPoints(outline, true);
    if (outline.size() < 3) return;
    if (SignedArea(outline) < 0) std::reverse(outline.begin(), outline.end());
    size_t first = mesh.vertices.size();
    Rim rim = AddRim(mesh, outline, std::span(&color, 1), antiAlias);
    MarkHalfWidth(mesh, first, HalfOfThinnerSide(outline));
    // Triangulation yields positions in the outline; rim[i] below turns each into the index of its
    // vertex in the mesh, which may already hold other shapes. After a failed triangulation the
    // triangles it did produce are still added.
    std::vector<uint32_t> local;
    if (!TriangulatePolygon(outline, local))
        Log::Warning("polygon outline crosses itself; its fill may overlap");
    mesh.indices.reserve(mesh.indices.size() + local.size());
    for (uint32_t i : local)
        mesh.indices.push_back(rim[i]);
}

void FillConvexPolygon(Mesh& mesh, std::span<const Vec2> points, std::span<const Color> colors,
                       bool antiAlias) {
    // Colours must be one for all or exactly one per point; anything else draws nothing.
    if (colors.empty() || (colors.size() > 1 && colors.size() != points.size())) return;
    std::vector<Vec2> outline(points.begin(), points.end());
    // A clockwise outline with a colour per point is reversed here along with its colours, so each
    // colour stays with its point. FillConvexOutline would turn the points alone.
    if (colors.size() > 1 && SignedArea(outline) < 0) {
        std::vector<Color> reversed(colors.rbegin(), colors.rend());
        std::reverse(outline.begin(), outline.end());
        FillConvexOutline(mesh, outline, reversed, antiAlias);
        return;
    }
    FillConvexOutline(mesh, outline, colors, antiAlias);
}

namespace {
// An axis-aligned rectangle's rim written out: the edge normals are exact axes, so every
// corner's mitre is exactly (±1, ±1) and the vertices are the ones AddRim makes, bit for bit.
// Particles are drawn as thousands of these a second.
void FillAxisRect(Mesh& mesh, const Bounds2& rect, Color color) {
    // Vertices go in pairs per corner: f + 2i is the solid one and f + 2i + 1 the clear one. The
    // index table below relies on that order.
    const uint32_t f = static_cast<uint32_t>(mesh.vertices.size());
    const Vec2 corner[4] = {rect.min, {rect.max.x, rect.min.y}, rect.max, {rect.min.x, rect.max.y}};
    const Vec2 miter[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    const float halfWidth = 0.5f * std::min(rect.max.x - rect.min.x, rect.max.y - rect.min.y);
    const Color clear = color.WithAlpha(0);
    // Written in place: particles draw thousands of these a frame.
    mesh.vertices.resize(mesh.vertices.size() + 8);
    MeshVertex* out = mesh.vertices.data() + f;
    for (int i = 0; i < 4; ++i) {
        // Both vertices of a corner share its position; they differ in alpha and in the offset,
        // half a mitre inward for the solid one and outward for the clear one.
        out[2 * i] = {corner[i], color, {}, miter[i] * -0.5f, halfWidth};
        out[2 * i + 1] = {corner[i], clear, {}, miter[i] * 0.5f, halfWidth};
    }
    // Four fringe bands of two triangles, one along each side, then two triangles for the inside:
    // 4 * 6 + 6 = 30 indices. The inside uses the even, solid vertices only.
    static constexpr uint32_t kQuad[30] = {0, 3, 2, 0, 1, 3, 2, 5, 4, 2, 3, 5, 4, 7, 6,
                                           4, 5, 7, 6, 1, 0, 6, 7, 1, 0, 2, 4, 0, 4, 6};
    const size_t first = mesh.indices.size();
    mesh.indices.resize(first + 30);
    uint32_t* idx = mesh.indices.data() + first;
    for (int i = 0; i < 30; ++i)
        idx[i] = f + kQuad[i];
}
} // namespace

void FillRect(Mesh& mesh, const Bounds2& rect, Color color, bool antiAlias) {
    if (rect.IsEmpty()) return;
    const Vec2 size = rect.max - rect.min;
    // Sides long enough that their normals are exact (see Normalized) and short enough that
    // their squares stay finite.
    if (antiAlias && size.x > 1e-6f && size.y > 1e-6f && size.x < 1e18f && size.y < 1e18f)
        return FillAxisRect(mesh, rect, color);
    // The path for no anti-aliasing and for sides outside the range above. The corners run
    // counter-clockwise, so two triangles from corner 0 cover the rect.
    Vec2 pts[4] = {rect.min, {rect.max.x, rect.min.y}, rect.max, {rect.min.x, rect.max.y}};
    size_t first = mesh.vertices.size();
    Rim rim = AddRim(mesh, pts, std::span(&color, 1), antiAlias);
    MarkHalfWidth(mesh, first, HalfOfThinnerSide(pts));
    mesh.AddTriangle(rim[0], rim[1], rim[2]);
    mesh.AddTriangle(rim[0], rim[2], rim[3]);
}

void FillEllipse(Mesh& mesh, Vec2 center, Vec2 radii, Color color, int segments, bool antiAlias) {
    FillEllipseGradient(mesh, center, radii, color, color, segments, antiAlias);
}

void FillCircle(Mesh& mesh, Vec2 center, float radius, Color color, int segments, bool antiAlias) {
    FillEllipseGradient(mesh, center, {radius, radius}, color, color, segments, antiAlias);
}

void FillRadialGradient(Mesh& mesh, Vec2 center, float radius, Color centerColor, Color edgeColor,
                        int segments, bool antiAlias) {
    FillEllipseGradient(mesh, center, {radius, radius}, centerColor, edgeColor, segments,
                        antiAlias);
}

void FillRoundedRect(Mesh& mesh, const Bounds2& rect, float radius, Color color, int cornerSegments,
                     bool antiAlias) {
    if (rect.IsEmpty()) return;
    Vec2 size = rect.Size();
    // At most half the shorter side, so opposite corners cannot overlap: a 20 by 10 rect with
    // radius 8 gets 5, and its short ends become half circles.
    radius = Clamp(radius, 0.0f, std::min(size.x, size.y) * 0.5f);
    if (radius <= 0) return FillRect(mesh, rect, color, antiAlias);
    int k = SegmentsFor(90, cornerSegments, radius);
    std::vector<Vec2> outline;
    // The arcs follow each other counter-clockwise from the bottom right corner. The straight
    // sides are the edges between one arc's end and the next one's start, so the order matters.
    // Where a side has shrunk to nothing the repeated points are removed in FillConvexOutline.
    AppendArc(outline, {rect.max.x - radius, rect.min.y + radius}, {radius, radius}, -90, 0, k);
    AppendArc(outline, {rect.max.x - radius, rect.max.y - radius}, {radius, radius}, 0, 90, k);
    AppendArc(outline, {rect.min.x + radius, rect.max.y - radius}, {radius, radius}, 90, 180, k);
    AppendArc(outline, {rect.min.x + radius, rect.min.y + radius}, {radius, radius}, 180, 270, k);
    FillConvexOutline(mesh, outline, std::span(&color, 1), antiAlias);
}

void FillCapsule(Mesh& mesh, Vec2 a, Vec2 b, float radius, Color color, int segments,
                 bool antiAlias) {
    if (radius <= 0) return;
    if (a == b) return FillCircle(mesh, a, radius, color, segments, antiAlias);
    float angle = std::atan2(b.y - a.y, b.x - a.x) * kRad2Deg;
    // segments counts the whole outline, so each end gets half. A request for 1 halves to 0, which
    // means automatic and keeps AppendArc from dividing by zero.
    int half = SegmentsFor(180, segments > 0 ? segments / 2 : 0, radius);
    std::vector<Vec2> outline;
    // Round b from the right side of a-b to its left, then round a back to the right, which makes
    // the outline counter-clockwise.
    AppendArc(outline, b, {radius, radius}, angle - 90, angle + 90, half);
    AppendArc(outline, a, {radius, radius}, angle + 90, angle + 270, half);
    FillConvexOutline(mesh, outline, std::span(&color, 1), antiAlias);
}

void FillRing(Mesh& mesh, Vec2 center, float innerRadius, float outerRadius, Color color,
              float startDegrees, float endDegrees, int segments, bool antiAlias) {
    if (outerRadius <= 0 || innerRadius >= outerRadius) return;
    // A full turn without a hole is a plain disc.
    if (innerRadius <= 0 && std::fabs(endDegrees - startDegrees) >= 360)
        return FillCircle(mesh, center, outerRadius, color, segments, antiAlias);
    float sweep = Clamp(endDegrees - startDegrees, -360.0f, 360.0f);
    // A backwards sweep is the same arc started from its other end: 90 to 30 degrees becomes 30 to
    // 90.
    if (sweep < 0) startDegrees += sweep, sweep = -sweep;
    if (sweep == 0) return;
    // One count, from the outer radius, serves both arcs, as Bridge needs them to have equally
    // many points.
    int n = SegmentsFor(sweep, segments, outerRadius);
    bool full = sweep >= 360;
    std::vector<Vec2> outer, inner;
    AppendArc(outer, center, {outerRadius, outerRadius}, startDegrees, startDegrees + sweep, n);
    // Clamped before the half thickness is taken: radii of -2 and 10 give 5, not 6. At 0 every
    // inner point lies on the centre and the arc is a pie slice.
    innerRadius = std::max(innerRadius, 0.0f);
    AppendArc(inner, center, {innerRadius, innerRadius}, startDegrees, startDegrees + sweep, n);
    std::span<const Color> colors(&color, 1);
    const size_t first = mesh.vertices.size();
    const float halfWidth = 0.5f * (outerRadius - innerRadius);
    if (full) {
        outer.pop_back(), inner.pop_back();
        std::reverse(inner.begin(), inner.end()); // a hole runs clockwise
        Rim o = AddRim(mesh, outer, colors, antiAlias);
        Rim i = AddRim(mesh, inner, colors, antiAlias);
        size_t m = outer.size();
        // The inner rim was made clockwise, so it is read backwards to bring each inner point
        // opposite the outer point at the same angle.
        Bridge(mesh, o, i.Reversed(m), m, true);
        MarkHalfWidth(mesh, first, halfWidth);
        return;
    }
    // One outline: out along the outer arc, back along the inner one.
    size_t m = outer.size();
    std::vector<Vec2> loop(outer);
    loop.insert(loop.end(), inner.rbegin(), inner.rend());
    Rim rim = AddRim(mesh, loop, colors, antiAlias);
    // Read from its end, the loop's inner half faces the outer half: with m = 5, outer point 0
    // pairs with loop point 9, the inner arc's first point. Without wrapping, the butt ends stay
    // open.
    Bridge(mesh, rim, rim.Reversed(2 * m), m, false);
    MarkHalfWidth(mesh, first, halfWidth);
}

void FillRectWithHole(Mesh& mesh, const Bounds2& rect, Vec2 center, float holeRadius, Color color,
                      int segments, bool antiAlias) {
    if (rect.IsEmpty()) return;
    // The distance from the centre to the nearest side, less the unit that must remain. In a 100
    // by 60 rect with the centre 20 above the bottom, a radius of 30 is cut to 19. A centre within
    // a unit of a side, or outside, leaves no room and the plain rect is drawn.
    const float room = std::min({center.x - rect.min.x, rect.max.x - center.x,
                                 center.y - rect.min.y, rect.max.y - center.y}) -
                       1.0f;
    const float r = std::min(holeRadius, room);
    if (r <= 0) return FillRect(mesh, rect, color, antiAlias);
    const size_t first = mesh.vertices.size();
    std::span<const Color> colors(&color, 1);
    // Grid lines: the rect's sides and the hole's square.
    const float xs[4] = {rect.min.x, center.x - r, center.x + r, rect.max.x};
    const float ys[4] = {rect.min.y, center.y - r, center.y + r, rect.max.y};
    // The rect's outline counter-clockwise through the grid lines, so no edge meets a corner.
    const int ring[12][2] = {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {3, 1}, {3, 2},
                             {3, 3}, {2, 3}, {1, 3}, {0, 3}, {0, 2}, {0, 1}};
    Vec2 outline[12];
    for (int k = 0; k < 12; ++k)
        outline[k] = {xs[ring[k][0]], ys[ring[k][1]]};
    const Rim outer = AddRim(mesh, outline, colors, antiAlias);
    // Indexed by column, then row. The outline's twelve points fill the border; the four inner
    // corners are added separately because they lie inside the shape and need no fringe.
    uint32_t grid[4][4] = {};
    for (int k = 0; k < 12; ++k)
        grid[ring[k][0]][ring[k][1]] = outer[size_t(k)];
    for (int i = 1; i <= 2; ++i)
        for (int j = 1; j <= 2; ++j)
            grid[i][j] = mesh.AddVertex({xs[i], ys[j]}, color);
    // The hole, a quarter of its points per corner of the square; the four points where it
    // touches the square are exact, as the cells beside it share them.
    const int n = (SegmentsFor(360, segments, r) + 3) / 4 * 4;
    std::vector<Vec2> hole(static_cast<size_t>(n));
    for (int k = 0; k < n; ++k) {
        // Position k holds step n - k of the counter-clockwise count: with n = 8, position 1 is
        // step 7, at 315 degrees.
        const int i = (n - k) % n; // clockwise: a hole
        const float a = 360.0f * float(i) / float(n) * kDeg2Rad;
        hole[size_t(k)] = center + Vec2{std::cos(a), std::sin(a)} * r;
    }
    // n was rounded up to a multiple of four, so the quarters are equal and start exactly on the
    // touching points: 50 segments become 52, and q is 13.
    const int q = n / 4;
    const Vec2 touch[4] = {
        {xs[2], center.y}, {center.x, ys[2]}, {xs[1], center.y}, {center.x, ys[1]}};
    for (int s = 0; s < 4; ++s)
        hole[size_t((n - s * q) % n)] = touch[s];
    const Rim inner = AddRim(mesh, hole, colors, antiAlias);
    // Undoes the clockwise storage, so that at(i) is the point at step i. The modulo lets the last
    // fan ask for at(n) and get at(0).
    auto at = [&](int i) { return inner[size_t((n - i % n) % n)]; }; // counter-clockwise
    // Corners from 45 degrees on, counter-clockwise; each fans over the quarter it faces.
    const uint32_t corner[4] = {grid[2][2], grid[1][2], grid[1][1], grid[2][1]};
    for (int s = 0; s < 4; ++s)
        for (int i = s * q; i < (s + 1) * q; ++i)
            mesh.AddTriangle(corner[s], at(i), at(i + 1));
    auto quad = [&](uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
        mesh.AddTriangle(a, b, c);
        mesh.AddTriangle(a, c, d);
    };
    // The four corner cells of the grid, which the hole does not touch.
    for (int i : {0, 2})
        for (int j : {0, 2})
            quad(grid[i][j], grid[i + 1][j], grid[i + 1][j + 1], grid[i][j + 1]);
    // The side cells, each through the point where the hole touches it.
    const uint32_t right = at(0), top = at(q), left = at(2 * q), bottom = at(3 * q);
    // Three triangles a cell rather than two, because the touching point splits the side shared
    // with the hole's square. A plain quad would leave that point in the middle of an edge, where
    // a crack can show.
    mesh.AddTriangle(grid[2][1], grid[3][1], right);
    mesh.AddTriangle(right, grid[3][1], grid[3][2]);
    mesh.AddTriangle(right, grid[3][2], grid[2][2]);
    mesh.AddTriangle(grid[1][2], top, grid[1][3]);
    mesh.AddTriangle(top, grid[2][3], grid[1][3]);
    mesh.AddTriangle(top, grid[2][2], grid[2][3]);
    mesh.AddTriangle(grid[0][1], grid[1][1], left);
    mesh.AddTriangle(grid[0][1], left, grid[0][2]);
    mesh.AddTriangle(grid[0][2], left, grid[1][2]);
    mesh.AddTriangle(grid[1][0], grid[2][0], bottom);
    mesh.AddTriangle(grid[1][0], bottom, grid[1][1]);
    mesh.AddTriangle(grid[2][0], grid[2][1], bottom);
    // The narrowest strip between hole and side, which the limit on r keeps at about a unit or
    // more.
    const float band = std::min({xs[1] - xs[0], xs[3] - xs[2], ys[1] - ys[0], ys[3] - ys[2]});
    MarkHalfWidth(mesh, first, 0.5f * band);
}

void FillRingGradient(Mesh& mesh, Vec2 center, float innerRadius, float outerRadius,
                      Color innerColor, Color outerColor, int segments) {
    innerRadius = std::max(innerRadius, 0.0f);
    if (outerRadius <= innerRadius) return;
    const int n = SegmentsFor(360, segments, outerRadius);
    std::vector<Vec2> outer, inner;
    // The repeated point at 360 degrees is kept here: the strip ends on it, so the quads need no
    // wrapping.
    AppendArc(outer, center, {outerRadius, outerRadius}, 0, 360, n);
    AppendArc(inner, center, {innerRadius, innerRadius}, 0, 360, n);
    const uint32_t first = uint32_t(mesh.vertices.size());
    for (size_t i = 0; i < outer.size(); ++i) {
        mesh.AddVertex(inner[i], innerColor);
        mesh.AddVertex(outer[i], outerColor);
    }
    for (uint32_t i = 0; i + 1 < uint32_t(outer.size()); ++i) {
        // Vertices alternate inner, outer, so a and b are this step's pair and c and d the next
        // one's.
        const uint32_t a = first + 2 * i, b = a + 1, c = a + 2, d = a + 3;
        mesh.AddTriangle(a, b, d);
        mesh.AddTriangle(a, d, c);
    }
}

void StrokePolyline(Mesh& mesh, std::span<const Vec2> points, float width, Color color, LineCap cap,
                    bool closed, bool antiAlias) {
    std::vector<Vec2> path(points.begin(), points.end());
    // A repeated point would make a segment of zero length, which has no direction to take a
    // normal from.
    RemoveRepeatedPoints(path, closed);
    const float h = width * 0.5f;
    if (h <= 0 || path.empty()) return;
    // A single point has no direction either: with round caps it becomes a dot, with other caps
    // nothing is drawn.
    if (path.size() == 1) {
        if (cap == LineCap::Round) FillCircle(mesh, path[0], h, color, kAutoSegments, antiAlias);
        return;
    }
    // Two points enclose nothing, so they are drawn as an open line with its caps.
    if (path.size() == 2) closed = false;
    if (closed) {
        AddClosedStroke(mesh, path, h, color, antiAlias);
        return;
    }
    const size_t n = path.size();
    const size_t segs = n - 1;
    std::vector<Vec2> dir(segs);
    for (size_t i = 0; i < segs; ++i)
        dir[i] = (path[i + 1] - path[i]).Normalized();
    auto leftOf = [](Vec2 d) { return Vec2{-d.y, d.x}; };
    // Square ends are made by lengthening the first and last segments by half the width. This has
    // to precede the side offsets, which start from the moved points; the directions do not
    // change.
    if (cap == LineCap::Square) {
        path[0] -= dir[0] * h;
        path[n - 1] += dir[segs - 1] * h;
    }
    // Mitre offsets: the mean of the two left normals, lengthened to keep the width.
    std::vector<Vec2> left(n), right(n);
    for (size_t i = 0; i < n; ++i) {
        Vec2 m;
        if (i == 0)
            m = leftOf(dir[0]);
        else if (i == n - 1)
            m = leftOf(dir[segs - 1]);
        else {
            m = (leftOf(dir[i - 1]) + leftOf(dir[i])) * 0.5f;
            float d2 = m.LengthSquared();
            // Dividing by the squared length puts the corner at distance h from both segments. At
            // a right angle the normals (0, 1) and (-1, 0) average to (-0.5, 0.5), d2 is 0.5, and
            // m becomes (-1, 1), about 1.41 long. The floor of 1/16 on d2 holds the length to
            // kMaxMiter. Where the line doubles straight back, m is almost zero and stays
            // unscaled.
            if (d2 > 1e-6f) m *= 1.0f / std::max(d2, 1.0f / (kMaxMiter * kMaxMiter));
        }
        left[i] = path[i] + m * h;
        right[i] = path[i] - m * h;
    }
    std::span<const Color> colors(&color, 1);
    const size_t first = mesh.vertices.size();
    // One outline: along the right side, round the end, back along the left, round the start.
    std::vector<Vec2> loop(right);
    std::vector<Vec2> endCap, startCap;
    if (cap == LineCap::Round) {
        int k = SegmentsFor(180, 0, h);
        Vec2 de = dir[segs - 1], ds = dir[0];
        // The end cap starts at the right side and turns 180 degrees counter-clockwise to the
        // left; the start cap goes from left to right. For a line along +x that is -90 to 90 and
        // 90 to 270.
        float ae = std::atan2(-leftOf(de).y, -leftOf(de).x) * kRad2Deg;
        float as = std::atan2(leftOf(ds).y, leftOf(ds).x) * kRad2Deg;
        AppendArc(endCap, path[n - 1], {h, h}, ae, ae + 180, k);
        AppendArc(startCap, path[0], {h, h}, as, as + 180, k);
        // The arc's first and last points are already in the loop as ends of the two sides, so
        // they are left out to avoid repeats.
        endCap = {endCap.begin() + 1, endCap.end() - 1};
        startCap = {startCap.begin() + 1, startCap.end() - 1};
    }
    loop.insert(loop.end(), endCap.begin(), endCap.end());
    loop.insert(loop.end(), left.rbegin(), left.rend());
    loop.insert(loop.end(), startCap.begin(), startCap.end());
    Rim rim = AddRim(mesh, loop, colors, antiAlias);
    // The loop holds n right points, the end cap, n left points backwards, then the start cap.
    // With n = 3 and 3 points a cap, the left side starts at 6 and path point 0's left vertex is
    // at 8. Stepping back from there pairs the sides in path order.
    const size_t leftStart = n + endCap.size();
    Rim leftForward{rim[leftStart + n - 1], -rim.stride};
    Bridge(mesh, rim, leftForward, n, false);
    // Caps are convex fans from a side corner.
    auto fanCap = [&](uint32_t pivot, size_t from, size_t count, uint32_t last) {
        for (size_t i = 0; i < count; ++i) {
            uint32_t next = i + 1 < count ? rim[from + i + 1] : last;
            mesh.AddTriangle(pivot, rim[from + i], next);
        }
    };
    // Each fan pivots on the side corner where its arc begins and finishes on the opposite side's
    // corner, so three cap points make three triangles.
    if (!endCap.empty()) fanCap(rim[n - 1], n, endCap.size(), rim[leftStart]);
    if (!startCap.empty()) fanCap(rim[leftStart + n - 1], leftStart + n, startCap.size(), rim[0]);
    MarkHalfWidth(mesh, first, h);
}

} // namespace Shapes
