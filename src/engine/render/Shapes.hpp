#pragma once
// Shape builders: tessellate vector shapes once into a Mesh (local units, y up), with the
// anti-aliasing fringe on their outer edges. Each call appends, so one mesh can hold a whole look.

#include "engine/render/Mesh.hpp"

#include <span>
#include <vector>

namespace Shapes {

enum class LineCap { Butt, Round, Square };

// segments = 0 picks a count from the sweep: 64 for a full turn, or inside a DetailScope as
// few as keep every chord within kMaxChordError pixels of the curve (at least
// kMinFullTurnSegments a turn). The fringe then hides what is left.
constexpr int kAutoSegments = 0;
constexpr float kMaxChordError = 0.2f; // pixels
constexpr int kMinFullTurnSegments = 8;

// While one is alive on this thread, shapes are tessellated for this many output pixels per
// local unit (the largest scale they will be drawn at).
class DetailScope {
  public:
    explicit DetailScope(float pixelsPerUnit);
    ~DetailScope();
    DetailScope(const DetailScope&) = delete;
    DetailScope& operator=(const DetailScope&) = delete;

  private:
    float previous_;
};

// The segment counts curves were cut into while a Recording was alive on this thread. Nothing
// else of a shape depends on its size on screen, so shapes built again at a size where SameAt
// holds come out the same: a widget scaled by an animation keeps its mesh.
class SegmentChoices {
  public:
    class Recording {
      public:
        explicit Recording(SegmentChoices& choices); // forgets what was noted before
        ~Recording();
        Recording(const Recording&) = delete;
        Recording& operator=(const Recording&) = delete;

      private:
        SegmentChoices* previous_;
    };
    // Whether every curve noted would get the same count at this many pixels per unit.
    bool SameAt(float pixelsPerUnit) const;
    void Note(float sweepDegrees, float radius, int segments);

  private:
    struct Cut {
        float sweepDegrees, radius;
        int segments;
    };
    std::vector<Cut> cuts_;
};

// Any simple polygon, convex or concave, either winding (ear clipping).
void FillPolygon(Mesh& mesh, std::span<const Vec2> points, Color color, bool antiAlias = true);
// Convex polygon, fanned from its centroid; colors: one, or one per point.
void FillConvexPolygon(Mesh& mesh, std::span<const Vec2> points, std::span<const Color> colors,
                       bool antiAlias = true);
void FillRect(Mesh& mesh, const Bounds2& rect, Color color, bool antiAlias = true);
void FillCircle(Mesh& mesh, Vec2 center, float radius, Color color, int segments = kAutoSegments,
                bool antiAlias = true);
void FillEllipse(Mesh& mesh, Vec2 center, Vec2 radii, Color color, int segments = kAutoSegments,
                 bool antiAlias = true);
// Centre colour fading to the edge colour.
void FillRadialGradient(Mesh& mesh, Vec2 center, float radius, Color centerColor, Color edgeColor,
                        int segments = kAutoSegments, bool antiAlias = true);
void FillRoundedRect(Mesh& mesh, const Bounds2& rect, float radius, Color color,
                     int cornerSegments = kAutoSegments, bool antiAlias = true);
// A stadium: the segment a-b thickened by radius with round ends.
void FillCapsule(Mesh& mesh, Vec2 a, Vec2 b, float radius, Color color,
                 int segments = kAutoSegments, bool antiAlias = true);
// Annulus, or an arc of one from startDegrees counter-clockwise to endDegrees (butt ends).
void FillRing(Mesh& mesh, Vec2 center, float innerRadius, float outerRadius, Color color,
              float startDegrees = 0, float endDegrees = 360, int segments = kAutoSegments,
              bool antiAlias = true);
// A whole annulus shading from the inner colour at the inner radius to the outer colour at the
// outer one (a soft edge: no fringe).
void FillRingGradient(Mesh& mesh, Vec2 center, float innerRadius, float outerRadius,
                      Color innerColor, Color outerColor, int segments = kAutoSegments);
// The rect with a round hole around center (a spotlight's darkening). The rect is cut in
// three by three at the hole's square, so most of it is a few big quads; inside the square the
// hole's rim fans out to the corners. The hole keeps at least a unit of the rect around it.
void FillRectWithHole(Mesh& mesh, const Bounds2& rect, Vec2 center, float holeRadius, Color color,
                      int segments = kAutoSegments, bool antiAlias = true);
// A line of the given width (local units) through the points, mitred at the joins.
void StrokePolyline(Mesh& mesh, std::span<const Vec2> points, float width, Color color,
                    LineCap cap = LineCap::Butt, bool closed = false, bool antiAlias = true);

} // namespace Shapes
