/*
 * Reads character looks from scene data and turns their shapes into meshes. The Describe methods
 * declare, check and fill the fields, from LookData down through looks and parts to single shapes.
 * When a part is drawn, BuildLevels gathers the shapes it borrows from another part and its own,
 * and asks a shared, locked cache for mesh levels; a miss creates levels that call
 * TessellateShapes on demand. References between parts point only backwards in the list, so a part
 * must be described after those it names.
 */
#include "game/looks/LookData.hpp"

#include "engine/render/Mesh.hpp"
#include "engine/scenedata/Schema.hpp"
#include "game/data/PlayerData.hpp"

#include <algorithm>
#include <mutex>

// Look sizes and offsets are in body radii; anything beyond this is not a look.
static constexpr float kLookExtent = 20.0f;

namespace {
// Reads x, y pairs; a leftover last number is dropped, so {1, 2, 3} gives the one point (1, 2).
std::vector<Vec2> Points(const std::vector<float>& xy) {
    std::vector<Vec2> out;
    for (size_t i = 0; i + 1 < xy.size(); i += 2)
        out.push_back({xy[i], xy[i + 1]});
    return out;
}

// Narrows a polygon by d on each side by scaling it about its box's centre: an inset of the
// outline itself would turn small lobes inside out.
std::vector<Vec2> Inset(std::vector<Vec2> p, float d) {
    Bounds2 box;
    for (Vec2 v : p)
        box.Add(v);
    Vec2 c = box.Center(), half = box.Size() * 0.5f;
    // Scales each axis on its own: with a half width of 2 and d of 0.5, k.x is 0.75 and the half
    // width becomes 1.5. Where d reaches the half size the factor is 0, so the polygon flattens
    // onto its centre instead of turning inside out.
    Vec2 k{half.x > d ? (half.x - d) / half.x : 0.0f, half.y > d ? (half.y - d) / half.y : 0.0f};
    for (Vec2& v : p)
        v = c + Vec2{(v.x - c.x) * k.x, (v.y - c.y) * k.y};
    return p;
}

// One shape into its own mesh, before it is turned and mirrored.
void TessellateOne(Mesh& mesh, const ShapeSpec& s, float g, Color fill) {
    // A shape narrowed to nothing is left out.
    float grownRadius = s.radius + g, grownWidth = s.width + 2 * g;
    // Sizes and stroke widths span both sides, so they grow by 2g, while radii grow by g. A size
    // of 2 with g of -0.25 becomes 1.5.
    Vec2 grownSize = s.size + Vec2{2 * g, 2 * g}, grownRadii = s.radii + Vec2{g, g};
    using K = ShapeSpec::Kind;
    bool round =
        s.kind == K::Circle || s.kind == K::Capsule || s.kind == K::Ring || s.kind == K::Gradient;
    // Polygons are not tested here, since Inset handles their narrowing. A capsule counts as round
    // because its radius is what grows.
    if ((round && grownRadius <= 0) || (s.kind == K::Stroke && grownWidth <= 0) ||
        (s.kind == K::Rect && (grownSize.x <= 0 || grownSize.y <= 0)) ||
        (s.kind == K::Ellipse && (grownRadii.x <= 0 || grownRadii.y <= 0)))
        return;
    // A fill with any alpha replaces both the colour and the edge colour, so a gradient becomes
    // one flat colour; zero alpha means the shape keeps its own.
    bool override = fill.a > 0;
    Color color = override ? fill : s.color, edge = override ? fill : s.edgeColor;
    switch (s.kind) {
    case K::Circle:
        Shapes::FillCircle(mesh, s.center, grownRadius, color);
        break;
    case K::Ellipse:
        Shapes::FillEllipse(mesh, s.center, grownRadii, color);
        break;
    case K::Rect: {
        Bounds2 box = Bounds2::FromCenterSize(s.center, grownSize);
        // The corner follows the growth so the outline keeps its distance round the bend. A corner
        // of 0.2 with g of -0.3 would be negative, so it is held at 0 and the plain rectangle is
        // used.
        float corner = std::max(s.corner + g, 0.0f);
        if (corner > 0)
            Shapes::FillRoundedRect(mesh, box, corner, color);
        else
            Shapes::FillRect(mesh, box, color);
        break;
    }
    case K::Capsule: {
        auto p = Points(s.points);
        // Only the first two points count; with fewer, nothing is drawn.
        if (p.size() >= 2) Shapes::FillCapsule(mesh, p[0], p[1], grownRadius, color);
        break;
    }
    case K::Ring:
        // Growth widens the band both ways: radii 0.5 and 1 with g of 0.1 become 0.4 and 1.1. The
        // inner radius stops at 0.
        Shapes::FillRing(mesh, s.center, std::max(s.innerRadius - g, 0.0f), grownRadius, color,
                         s.degrees.x, s.degrees.y);
        break;
    case K::Polygon: {
        std::vector<Vec2> points = Points(s.points);
        if (g > 0) {
            // Widened as the fill plus a band around it: offsetting the outline itself would
            // fold it over at the inner corners.
            Shapes::FillPolygon(mesh, points, color);
            Shapes::StrokePolyline(mesh, points, 2 * g, color, Shapes::LineCap::Butt, true);
        } else {
            // Here g is zero or negative, so -g is a distance of zero or more, as Inset expects;
            // at zero the points keep their place.
            Shapes::FillPolygon(mesh, Inset(std::move(points), -g), color);
        }
        break;
    }
    case K::Stroke:
        Shapes::StrokePolyline(mesh, Points(s.points), grownWidth, color, s.cap, s.closed);
        break;
    case K::Gradient:
        Shapes::FillRadialGradient(mesh, s.center, grownRadius, color, edge);
        break;
    }
}

void Transform(Mesh& mesh, Vec2 pivot, float degrees, Vec2 shift, bool mirror) {
    for (MeshVertex& v : mesh.vertices) {
        // Turns about the pivot first and shifts afterwards, so the shift is not turned. The
        // fringe is a direction, so it is rotated and mirrored but never moved. The mirror comes
        // last and flips about x = 0, not about the pivot.
        v.position = Rotate(v.position - pivot, degrees) + pivot + shift;
        v.fringe = Rotate(v.fringe, degrees);
        if (mirror) {
            v.position.x = -v.position.x;
            v.fringe.x = -v.fringe.x;
        }
    }
}

// Returns the first part of that name, or null. The pointer leads into the look's own list and
// holds only as long as that list is not changed.
const PartSpec* FindPart(const std::vector<PartSpec>& look, const std::string& name) {
    for (const PartSpec& p : look)
        if (p.name == name) return &p;
    return nullptr;
}

bool Contains(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// Passes the role through its name: the present role gives the starting text, the check accepts
// only names that LookRoleFromName knows, and the final text is turned back into the role.
void RoleField(Schema& s, const char* key, LookRole& role) {
    std::string name = LookRoleName(role);
    s.Field(key, name).Check(
        [](const std::string& n) {
            LookRole r;
            return LookRoleFromName(n, r);
        },
        "must name a look role (PlayerMain, EnemyMain, Eye ...)");
    LookRoleFromName(name, role);
}

void ShapesField(Schema& s, const char* key, std::vector<ShapeSpec>& shapes) {
    s.Field(key, shapes)
        .Check([](const std::vector<ShapeSpec>& v) { return v.size() <= 64; },
               "must have at most 64 shapes");
}

// A part without settings holds std::monostate, which has no Describe; the compile-time test drops
// the call for it.
template <class T> void DescribeSettings(Schema& s, T& settings) {
    if constexpr (!std::is_same_v<T, std::monostate>) settings.Describe(s);
}
} // namespace

void TessellateShapes(Mesh& mesh, const std::vector<ShapeSpec>& shapes, float grow, Vec2 shift,
                      Color fill) {
    for (const ShapeSpec& s : shapes) {
        // Each shape gets a mesh of its own, so turning it about its centre leaves the shapes
        // already appended untouched.
        Mesh one;
        TessellateOne(one, s, grow, fill);
        Transform(one, s.center, s.rotation, shift, false);
        mesh.Append(one);
        if (!s.mirror) continue;
        // The first copy is already in the output, so this only flips the same mesh for a second
        // one. The shift is included: a centre at x = 1 shifted by 0.5 gives copies at 1.5 and
        // -1.5.
        Transform(one, {}, 0, {}, true);
        mesh.Append(one);
    }
}

void ShapeSpec::Describe(Schema& s) {
    using K = Kind;
    // The kind is read before the points, because the rule for points depends on it.
    s.Enum("kind", kind,
           {{"circle", K::Circle},
            {"ellipse", K::Ellipse},
            {"rect", K::Rect},
            {"capsule", K::Capsule},
            {"ring", K::Ring},
            {"polygon", K::Polygon},
            {"stroke", K::Stroke},
            {"gradient", K::Gradient}});
    // Sizes in body radii: far larger ones only make the tessellation huge.
    s.Field("center", center).Between(-kLookExtent, kLookExtent);
    s.Field("radius", radius).Between(0, kLookExtent);
    s.Field("radii", radii).Between(0, kLookExtent);
    s.Field("size", size).Between(0, kLookExtent);
    s.Field("corner", corner).Between(0, kLookExtent);
    s.Field("innerRadius", innerRadius).Between(0, kLookExtent);
    s.Field("degrees", degrees);
    auto pointRule = [this](const std::vector<float>& p) {
        // Counts numbers, not points: 6 are the three corners a polygon needs, 4 the two ends of a
        // capsule or stroke. The limit of 512 below is likewise 256 points.
        size_t least = kind == K::Polygon ? 6 : 4;
        return p.size() % 2 == 0 && p.size() >= least;
    };
    s.Field("points", points)
        .Check(pointRule, "must be x, y pairs: two points at least, three for a polygon")
        .Check([](const std::vector<float>& p) { return p.size() <= 512; },
               "must hold at most 256 points")
        .Between(-kLookExtent, kLookExtent);
    s.Field("width", width).Between(0, kLookExtent);
    s.Enum("cap", cap,
           {{"butt", Shapes::LineCap::Butt},
            {"round", Shapes::LineCap::Round},
            {"square", Shapes::LineCap::Square}});
    s.Field("closed", closed);
    s.Field("color", color);
    s.Field("edgeColor", edgeColor);
    s.Field("rotation", rotation);
    s.Field("mirror", mirror);
}

void PartSpec::Describe(Schema& s, std::vector<std::string>& earlier) {
    // Names first, so the references below can be checked against the parts before.
    s.Field("name", name)
        .NonEmpty()
        .Check([&earlier](const std::string& n) { return !Contains(earlier, n); },
               "must differ from the look's other parts");
    // An empty name means no reference. Any other must already be in the list, which holds only
    // the parts described before this one.
    auto known = [&earlier](const std::string& n) { return n.empty() || Contains(earlier, n); };
    s.Field("parent", parent).Check(known, "must name an earlier part of the look");
    s.Field("shapesOf", shapesOf).Check(known, "must name an earlier part of the look");
    s.Field("position", position).Between(-kLookExtent, kLookExtent);
    s.Field("rotation", rotation);
    s.Field("scale", scale).Between(-kLookExtent, kLookExtent);
    s.Field("order", order).Between(-10000, 10000);
    RoleField(s, "role", role);
    s.Field("active", active);
    ShapesField(s, "shapes", shapes);
    s.Field("grow", grow);
    s.Field("shift", shift);
    s.Field("fill", fill);
    s.Field("count", count).Between(1, 64);
    s.Field("radii", radii).Between(0, kLookExtent);
    s.Field("startDegrees", startDegrees);
    s.Field("stepDegrees", stepDegrees);
    s.Field("step", step).Between(-kLookExtent, kLookExtent);
    using C = LookComponent;
    s.Enum("component", component,
           {{"CatEnemy", C::CatEnemy},
            {"Glitch", C::Glitch},
            {"RobotEnemyEye", C::RobotEnemyEye},
            {"Tentacle", C::Tentacle},
            {"SpikeParent", C::SpikeParent},
            {"Mouth", C::Mouth},
            {"CubePlayer", C::CubePlayer}});
    // Puts the matching settings type, with its defaults, into the variant before the table below
    // is read into it. A new component with settings needs a case here, or its table is read as
    // having no fields. CubePlayer has none and takes the default branch.
    switch (component) {
    case C::CatEnemy:
        settings = CatEnemySettings{};
        break;
    case C::Glitch:
        settings = GlitchSettings{};
        break;
    case C::RobotEnemyEye:
        settings = RobotEnemyEyeSettings{};
        break;
    case C::Tentacle:
        settings = TentacleSettings{};
        break;
    case C::SpikeParent:
        settings = SpikeParentSettings{};
        break;
    case C::Mouth:
        settings = MouthSettings{};
        break;
    default:
        settings = std::monostate{};
        break;
    }
    s.Table("settings",
            [this](Schema& t) { std::visit([&t](auto& v) { DescribeSettings(t, v); }, settings); });
    // Added last, so a part can name neither itself as parent nor as the source of its shapes;
    // with links only to earlier parts, no loop can form.
    earlier.push_back(name);
}

namespace {
// Parts tessellated lately, by what they draw: a scene built again (the next round's, a reload)
// takes the levels already made instead of tessellating every size again as its creatures
// grow into view.
struct TessellatedPart {
    // These two lists with grow, shift and fill form the key; they must cover everything the
    // levels are drawn from, or two different parts would share a mesh.
    std::vector<ShapeSpec> followed, own;
    float grow;
    Vec2 shift;
    Color fill;
    std::shared_ptr<const MeshLevels> levels;
    uint64_t lastUse;
};
// Once this many parts are held, a new one pushes out the one unused for longest.
constexpr size_t kRememberedParts = 256;

std::shared_ptr<const MeshLevels> RememberedLevels(std::vector<ShapeSpec> followed,
                                                   const std::vector<ShapeSpec>& own, float grow,
                                                   Vec2 shift, Color fill) {
    static std::mutex mutex;
    static std::vector<TessellatedPart> parts;
    static uint64_t uses = 0;
    // Held through the search and the insertion, so two threads asking for the same part cannot
    // both add it.
    std::lock_guard lock(mutex);
    // Compares the plain values first and the shape lists last, so most mismatches end early.
    for (TessellatedPart& p : parts)
        if (p.grow == grow && p.shift == shift && p.fill == fill && p.own == own &&
            p.followed == followed) {
            p.lastUse = ++uses;
            return p.levels;
        }
    // The lists are captured by copy, as the levels may outlive the part that asked for them. The
    // part's grow, shift and fill go only to the followed shapes; its own are appended after them
    // without these.
    auto levels = std::make_shared<MeshLevels>([followed, own, grow, shift, fill](Mesh& mesh) {
        TessellateShapes(mesh, followed, grow, shift, fill);
        TessellateShapes(mesh, own);
    });
    // Dropping an entry only releases the cache's share; levels still held by a part live on.
    if (parts.size() >= kRememberedParts)
        parts.erase(std::min_element(parts.begin(), parts.end(), [](const auto& a, const auto& b) {
            return a.lastUse < b.lastUse;
        }));
    parts.push_back({std::move(followed), own, grow, shift, fill, levels, ++uses});
    return levels;
}
} // namespace

// Keeps the result in the part, so the first call decides and later calls return it whatever look
// is passed. Only the source's own shapes are followed, not those it borrows in turn, and a name
// that is not found adds none.
std::shared_ptr<const MeshLevels> PartSpec::BuildLevels(const std::vector<PartSpec>& look) const {
    if (levels_) return levels_;
    std::vector<ShapeSpec> followed;
    if (!shapesOf.empty())
        if (const PartSpec* source = FindPart(look, shapesOf)) followed = source->shapes;
    levels_ = RememberedLevels(std::move(followed), shapes, grow, shift, fill);
    return levels_;
}

std::shared_ptr<const Mesh> PartSpec::BuildMesh(const std::vector<PartSpec>& look) const {
    auto levels = BuildLevels(look);
    // The returned pointer leads to the full mesh but shares ownership of the levels, so the mesh
    // stays valid after the local pointer is gone.
    return std::shared_ptr<const Mesh>(levels, &levels->Full());
}

void LookSpec::Describe(Schema& s) {
    s.Field("layer", layer).NonEmpty();
    s.Field("rotation", rotation);
    s.Field("scale", scale).Positive().Max(kLookExtent);
    // Starts empty for each look, so part names must differ within a look but may recur in
    // another. It fills as the parts are read, which makes their order in the data matter.
    std::vector<std::string> seen;
    s.Field("parts", parts, [&seen](Schema& row, PartSpec& part) { part.Describe(row, seen); })
        .Check([](const std::vector<PartSpec>& p) { return p.size() <= 128; },
               "must have at most 128 parts");
}

void CharacterLooks::Describe(Schema& s) {
    s.Field("name", name).NonEmpty();
    s.Table("player", player);
    s.Table("enemy", enemy);
}

LookData::LookData() {
    // White is the starting colour of every role, kept where the data names no other.
    materials.fill(Color::White());
    bit.layer = energy.layer = "Pickups";
    bit.scale = 1.4f; // drawn larger than their pick-up circles, so they read at phone size
    energy.scale = 1.3f;
}

void LookData::Describe(Schema& s) {
    s.Field("characters", characters)
        .NonEmpty()
        .Check([](const auto& c) { return c.size() <= size_t(kCharacterCount); },
               "must have at most 30 entries (the store's characters)");
    s.Table("bit", bit);
    s.Table("energy", energy);
    s.Table("crunch", crunch);
    BITCAVE_READ_TUNABLES(BITCAVE_LOOK_DATA_TUNABLES, s);
    s.Table("materials", [this](Schema& t) {
        // The keys come from the role names and the index is the role's enum value, so materials
        // must have a slot for each role up to kLookRoleCount.
        for (int i = 0; i < kLookRoleCount; ++i)
            t.Field(LookRoleName(LookRole(i)), materials[i]);
    });
}
