/*
 * Holds the table of named icons and the drawing code of the built-in ones. Registry makes the
 * table on first use; Register adds or replaces an entry, and Build finds a builder by name and
 * lets it add triangles to the caller's mesh. The built-in icons are drawn in a unit square, and
 * Unit turns those coordinates into the box's pixels, so one drawing serves every size. Later
 * shapes lie over earlier ones, which is why facets in kShade come after the shape they darken.
 */
#include "engine/ui/Pictures.hpp"

#include "engine/render/Shapes.hpp"

#include <algorithm>
#include <map>
#include <vector>

namespace {

// Maps the picture's unit square (y down) into its box.
struct Unit {
    Bounds2 box;
    Vec2 operator()(float x, float y) const {
        return {box.min.x + x * (box.max.x - box.min.x), box.min.y + y * (box.max.y - box.min.y)};
    }
    // Lengths scale by the box's width alone, which matches the points in both directions only
    // when the box is square. In a box 200 wide, 0.07 becomes 14.
    float operator()(float length) const { return length * (box.max.x - box.min.x); }
};

constexpr Color kInk = Color::White();
constexpr Color kShade{0, 0, 0, 0.28f}; // darker facets, tinted with the rest

// Points of an arc about c (unit square), angles in degrees, 0 to the right, clockwise on screen.
std::vector<Vec2> Arc(const Unit& u, Vec2 c, float radius, float from, float to, int steps = 24) {
    // Gives steps + 1 points, both ends included. Since y points down, 180 to 360 passes through
    // the top.
    std::vector<Vec2> points;
    for (int i = 0; i <= steps; ++i) {
        float a = (from + (to - from) * float(i) / float(steps)) * kDeg2Rad;
        points.push_back(u(c.x + radius * std::cos(a), c.y + radius * std::sin(a)));
    }
    return points;
}

void Stroke(Mesh& m, const Unit& u, std::initializer_list<Vec2> unitPoints, float width) {
    std::vector<Vec2> p;
    for (Vec2 q : unitPoints)
        p.push_back(u(q.x, q.y));
    Shapes::StrokePolyline(m, p, u(width), kInk, Shapes::LineCap::Round);
}

void Poly(Mesh& m, const Unit& u, std::initializer_list<Vec2> unitPoints, Color c = kInk) {
    std::vector<Vec2> p;
    for (Vec2 q : unitPoints)
        p.push_back(u(q.x, q.y));
    Shapes::FillPolygon(m, p, c);
}

void Round(Mesh& m, const Unit& u, float x0, float y0, float x1, float y1, float r,
           Color c = kInk) {
    Shapes::FillRoundedRect(m, Bounds2::FromMinMax(u(x0, y0), u(x1, y1)), u(r), c);
}

void Cross(Mesh& m, const Unit& u, Vec2 c, float half, float width) {
    Stroke(m, u, {{c.x - half, c.y - half}, {c.x + half, c.y + half}}, width);
    Stroke(m, u, {{c.x + half, c.y - half}, {c.x - half, c.y + half}}, width);
}

void Speaker(Mesh& m, const Unit& u) {
    Poly(
        m, u,
        {{0.12f, 0.38f}, {0.3f, 0.38f}, {0.5f, 0.2f}, {0.5f, 0.8f}, {0.3f, 0.62f}, {0.12f, 0.62f}});
}

void Note(Mesh& m, const Unit& u, float shift) {
    float x = shift;
    // Each stem runs from inside the slanted beam to the centre height of its head, so the parts
    // overlap and leave no gap. shift moves the whole note sideways.
    Shapes::FillEllipse(m, u(0.3f + x, 0.73f), {u(0.11f), u(0.085f)}, kInk);
    Shapes::FillEllipse(m, u(0.66f + x, 0.65f), {u(0.11f), u(0.085f)}, kInk);
    Round(m, u, 0.36f + x, 0.3f, 0.42f + x, 0.73f, 0.02f);
    Round(m, u, 0.72f + x, 0.22f, 0.78f + x, 0.65f, 0.02f);
    Poly(m, u, {{0.36f + x, 0.26f}, {0.78f + x, 0.16f}, {0.78f + x, 0.28f}, {0.36f + x, 0.38f}});
}

// An upright phone centred on x, its screen a darker facet.
void Phone(Mesh& m, const Unit& u, float x) {
    Round(m, u, x - 0.17f, 0.14f, x + 0.17f, 0.86f, 0.07f);
    Round(m, u, x - 0.11f, 0.24f, x + 0.11f, 0.68f, 0.025f, kShade);
}

void ArrowHead(Mesh& m, const Unit& u, Vec2 tip, Vec2 dir, float length, float half) {
    // dir must have length 1, or length and half stop being unit-square distances. side is dir
    // turned a quarter, giving the two back corners.
    Vec2 back = tip - dir * length, side{-dir.y * half, dir.x * half};
    Poly(m, u, {tip, back + side, back - side});
}

std::map<std::string, Pictures::Builder, std::less<>>& Registry() {
    // A local static is built the first time it is asked for, so Register works even from another
    // file's static initialiser and finds the built-in pictures already there to replace.
    // std::less<> allows lookup by string_view without making a string.
    static std::map<std::string, Pictures::Builder, std::less<>> pictures = [] {
        std::map<std::string, Pictures::Builder, std::less<>> p;
        auto add = [&](const char* name, void (*draw)(Mesh&, const Unit&)) {
            p[name] = [draw](Mesh& m, const Bounds2& box) { draw(m, Unit{box}); };
        };
        add("Pause", [](Mesh& m, const Unit& u) {
            Round(m, u, 0.25f, 0.2f, 0.42f, 0.8f, 0.06f);
            Round(m, u, 0.58f, 0.2f, 0.75f, 0.8f, 0.06f);
        });
        add("Play", [](Mesh& m, const Unit& u) {
            Poly(m, u, {{0.3f, 0.18f}, {0.82f, 0.5f}, {0.3f, 0.82f}});
        });
        add("ChevronLeft", [](Mesh& m, const Unit& u) {
            Stroke(m, u, {{0.6f, 0.2f}, {0.32f, 0.5f}, {0.6f, 0.8f}}, 0.14f);
        });
        add("ChevronRight", [](Mesh& m, const Unit& u) {
            Stroke(m, u, {{0.4f, 0.2f}, {0.68f, 0.5f}, {0.4f, 0.8f}}, 0.14f);
        });
        add("ArrowLeft", [](Mesh& m, const Unit& u) {
            Stroke(m, u, {{0.82f, 0.5f}, {0.42f, 0.5f}}, 0.15f);
            // The head's base is at 0.12 + 0.36 = 0.48, so the shaft's round end at 0.42 is hidden
            // inside it.
            ArrowHead(m, u, {0.12f, 0.5f}, {-1, 0}, 0.36f, 0.3f);
        });
        add("ArrowRight", [](Mesh& m, const Unit& u) {
            Stroke(m, u, {{0.18f, 0.5f}, {0.58f, 0.5f}}, 0.15f);
            ArrowHead(m, u, {0.88f, 0.5f}, {1, 0}, 0.36f, 0.3f);
        });
        add("Gear", [](Mesh& m, const Unit& u) {
            Shapes::FillRing(m, u(0.5f, 0.5f), u(0.13f), u(0.32f), kInk);
            for (int k = 0; k < 8; ++k) {
                float a = float(k) * 45 * kDeg2Rad;
                // d points outward along the tooth and s across it. The tooth starts at radius
                // 0.28, inside the ring's 0.32 edge, so it joins without a gap, and narrows from
                // 0.17 to 0.12 wide at 0.46. The first, at angle 0, has its outer corners at
                // (0.96, 0.56) and (0.96, 0.44).
                Vec2 d{std::cos(a), std::sin(a)}, s{-d.y, d.x};
                Vec2 c{0.5f, 0.5f};
                Vec2 i0 = c + d * 0.28f + s * 0.085f, i1 = c + d * 0.28f - s * 0.085f;
                Vec2 o0 = c + d * 0.46f + s * 0.06f, o1 = c + d * 0.46f - s * 0.06f;
                Poly(m, u, {i0, o0, o1, i1});
            }
        });
        add("Info", [](Mesh& m, const Unit& u) {
            Shapes::FillCircle(m, u(0.5f, 0.22f), u(0.085f), kInk);
            Shapes::FillCapsule(m, u(0.5f, 0.42f), u(0.5f, 0.8f), u(0.07f), kInk);
        });
        add("Close", [](Mesh& m, const Unit& u) { Cross(m, u, {0.5f, 0.5f}, 0.25f, 0.13f); });
        add("Check", [](Mesh& m, const Unit& u) {
            Stroke(m, u, {{0.2f, 0.52f}, {0.42f, 0.74f}, {0.82f, 0.3f}}, 0.13f);
        });
        add("SoundOn", [](Mesh& m, const Unit& u) {
            Speaker(m, u);
            Shapes::StrokePolyline(m, Arc(u, {0.5f, 0.5f}, 0.16f, -45, 45), u(0.07f), kInk,
                                   Shapes::LineCap::Round);
            Shapes::StrokePolyline(m, Arc(u, {0.5f, 0.5f}, 0.31f, -50, 50), u(0.07f), kInk,
                                   Shapes::LineCap::Round);
        });
        add("SoundOff", [](Mesh& m, const Unit& u) {
            Speaker(m, u);
            Cross(m, u, {0.74f, 0.5f}, 0.12f, 0.08f);
        });
        add("MusicOn", [](Mesh& m, const Unit& u) { Note(m, u, 0.02f); });
        add("MusicOff", [](Mesh& m, const Unit& u) {
            // Shrinks the note to 76 percent in both directions, keeping its shape, and centres it
            // vertically so that the cross fits on its right.
            Unit left{Bounds2::FromMinMax(u(0, 0.12f), u(0.76f, 0.88f))};
            Note(m, left, -0.04f);
            Cross(m, u, {0.8f, 0.5f}, 0.1f, 0.08f);
        });
        // Motion: three speed lines behind a dot; reduced, the lines give way to a calm wave.
        add("MotionFull", [](Mesh& m, const Unit& u) {
            Shapes::FillCircle(m, u(0.68f, 0.5f), u(0.17f), kInk);
            Stroke(m, u, {{0.14f, 0.3f}, {0.42f, 0.3f}}, 0.07f);
            Stroke(m, u, {{0.08f, 0.5f}, {0.42f, 0.5f}}, 0.07f);
            Stroke(m, u, {{0.14f, 0.7f}, {0.42f, 0.7f}}, 0.07f);
        });
        add("MotionReduced", [](Mesh& m, const Unit& u) {
            Shapes::FillCircle(m, u(0.5f, 0.38f), u(0.15f), kInk);
            std::vector<Vec2> wave;
            for (int i = 0; i <= 24; ++i) {
                float x = 0.14f + 0.72f * float(i) / 24;
                // One full sine wave between x 0.14 and 0.86; y points down, so it dips first: at
                // i = 6, x is 0.32 and y is 0.79.
                wave.push_back(u(x, 0.74f + 0.05f * std::sin((x - 0.14f) / 0.72f * 2 * kPi)));
            }
            Shapes::StrokePolyline(m, wave, u(0.07f), kInk, Shapes::LineCap::Round);
        });
        // Vibration: a phone between two buzz marks; off, the phone beside a cross.
        add("VibrationOn", [](Mesh& m, const Unit& u) {
            Phone(m, u, 0.5f);
            Stroke(m, u, {{0.2f, 0.3f}, {0.12f, 0.4f}, {0.2f, 0.5f}, {0.12f, 0.6f}, {0.2f, 0.7f}},
                   0.06f);
            // The left mark mirrored: each x becomes 1 - x.
            Stroke(m, u, {{0.8f, 0.3f}, {0.88f, 0.4f}, {0.8f, 0.5f}, {0.88f, 0.6f}, {0.8f, 0.7f}},
                   0.06f);
        });
        add("VibrationOff", [](Mesh& m, const Unit& u) {
            Phone(m, u, 0.4f);
            Cross(m, u, {0.78f, 0.5f}, 0.1f, 0.08f);
        });
        add("Bit", [](Mesh& m, const Unit& u) {
            Poly(m, u, {{0.5f, 0.06f}, {0.94f, 0.5f}, {0.5f, 0.94f}, {0.06f, 0.5f}});
            // The lower right quarter, then the inner diamond; where they overlap, both shades add
            // up.
            Poly(m, u, {{0.5f, 0.5f}, {0.94f, 0.5f}, {0.5f, 0.94f}}, kShade);
            Poly(m, u, {{0.5f, 0.3f}, {0.7f, 0.5f}, {0.5f, 0.7f}, {0.3f, 0.5f}}, kShade);
        });
        add("Lock", [](Mesh& m, const Unit& u) {
            // The upper half circle, from x 0.31 to 0.69; the two legs carry it down into the
            // body, which starts at 0.46.
            Shapes::StrokePolyline(m, Arc(u, {0.5f, 0.44f}, 0.19f, 180, 360), u(0.09f), kInk);
            Stroke(m, u, {{0.31f, 0.44f}, {0.31f, 0.5f}}, 0.09f);
            Stroke(m, u, {{0.69f, 0.44f}, {0.69f, 0.5f}}, 0.09f);
            Round(m, u, 0.2f, 0.46f, 0.8f, 0.9f, 0.08f);
            Shapes::FillCircle(m, u(0.5f, 0.64f), u(0.07f), kShade);
        });
        add("Home", [](Mesh& m, const Unit& u) {
            Poly(m, u,
                 {{0.5f, 0.12f},
                  {0.9f, 0.48f},
                  {0.78f, 0.48f},
                  {0.78f, 0.86f},
                  {0.22f, 0.86f},
                  {0.22f, 0.48f},
                  {0.1f, 0.48f}});
            Round(m, u, 0.42f, 0.6f, 0.58f, 0.86f, 0.03f, kShade);
        });
        add("Replay", [](Mesh& m, const Unit& u) {
            Shapes::StrokePolyline(m, Arc(u, {0.5f, 0.52f}, 0.28f, -60, 215, 40), u(0.12f), kInk,
                                   Shapes::LineCap::Round);
            float a = -60 * kDeg2Rad;
            Vec2 end{0.5f + 0.28f * std::cos(a), 0.52f + 0.28f * std::sin(a)};
            // The head sits on the arc's -60 degree end and points anticlockwise, away from the
            // stroke. Its tip is 0.16 past that end and it is 0.26 long, so its base reaches 0.1
            // back over the stroke and hides the round cap.
            Vec2 tangent{std::sin(a), -std::cos(a)};
            ArrowHead(m, u, end + tangent * 0.16f, tangent, 0.26f, 0.17f);
        });
        add("Star", [](Mesh& m, const Unit& u) {
            std::vector<Vec2> p;
            for (int i = 0; i < 10; ++i) {
                // Even points are tips at radius 0.46, odd ones notches at 0.2, the first straight
                // up at (0.5, 0.07). The centre at 0.53 evens out the margins, since the lower
                // tips reach only about 0.37 below it.
                float a = (-90 + 36 * float(i)) * kDeg2Rad, r = i % 2 ? 0.2f : 0.46f;
                p.push_back(u(0.5f + r * std::cos(a), 0.53f + r * std::sin(a)));
            }
            Shapes::FillPolygon(m, p, kInk);
        });
        add("Video", [](Mesh& m, const Unit& u) {
            Round(m, u, 0.1f, 0.27f, 0.64f, 0.73f, 0.08f);
            Poly(m, u, {{0.68f, 0.5f}, {0.92f, 0.3f}, {0.92f, 0.7f}});
        });
        add("Dot",
            [](Mesh& m, const Unit& u) { Shapes::FillCircle(m, u(0.5f, 0.5f), u(0.5f), kInk); });
        return p;
    }();
    return pictures;
}

} // namespace

namespace Pictures {

void Register(const std::string& name, Builder builder) {
    // Image keeps its built mesh under the picture's name, so register before the name is first
    // drawn; a replacement shows up only at the image's next rebuild.
    Registry()[name] = std::move(builder);
}

bool Has(std::string_view name) {
    return Registry().find(name) != Registry().end();
}

bool Build(std::string_view name, Mesh& mesh, const Bounds2& box) {
    auto it = Registry().find(name);
    if (it == Registry().end()) return false;
    // mesh is not cleared first, so a caller wanting only this picture passes an empty one, as
    // Image does.
    it->second(mesh, box);
    return true;
}

std::vector<std::string> Names() {
    std::vector<std::string> names;
    for (auto& [name, builder] : Registry())
        names.push_back(name);
    return names;
}

} // namespace Pictures
