#include "engine/physics/ChainCollider2D.hpp"

#include "engine/Node.hpp"
#include "engine/physics/Box2DGlue.hpp"

#include <algorithm>

void ChainCollider2D::SetPoints(std::vector<Vec2> points) {
    paths_.clear();
    paths_.push_back(std::move(points));
    ++revision_;
}

void ChainCollider2D::SetPaths(const std::vector<std::vector<Vec2>>& paths) {
    paths_ = paths;
    ++revision_;
}

void ChainCollider2D::AddPath(std::vector<Vec2> points) {
    paths_.push_back(std::move(points));
    ++revision_;
}

void ChainCollider2D::BuildShapes(const ShapeFrame& frame, ShapeSink& sink) const {
    // Box2D rejects edges shorter than its slop: drop points that close to the one before
    // (and, for a loop, a last point repeating the first).
    const float minDistance = 1.5f * b2_linearSlop;
    std::vector<b2Vec2> v;
    size_t longest = 0;
    for (const std::vector<Vec2>& path : paths_)
        longest = std::max(longest, path.size());
    v.reserve(longest); // one allocation for every path, not a doubling series for each
    for (size_t p = 0; p < paths_.size(); ++p) {
        v.clear();
        for (Vec2 point : paths_[p]) {
            b2Vec2 m = ToMeters(frame.toBody.Apply(point + offset), frame.metersPerUnit);
            if (!v.empty() && b2Distance(v.back(), m) < minDistance) continue;
            v.push_back(m);
        }
        if (loop)
            while (v.size() > 1 && b2Distance(v.back(), v.front()) < minDistance)
                v.pop_back();
        size_t least = loop ? 3 : 2;
        if (v.size() < least) {
            WarnOnce("ChainCollider2D on " + node().name + ": path " + std::to_string(p) +
                     " has fewer than " + std::to_string(least) + " distinct points; skipped");
            continue;
        }
        auto chain = std::make_unique<b2ChainShape>();
        if (loop) {
            chain->CreateLoop(v.data(), int32(v.size()));
        } else {
            // Ghost vertices carry the end edges straight on.
            b2Vec2 before = v[0] + (v[0] - v[1]);
            b2Vec2 after = v.back() + (v.back() - v[v.size() - 2]);
            chain->CreateChain(v.data(), int32(v.size()), before, after);
        }
        sink.Add(std::move(chain));
    }
}

void ChainCollider2D::AppendShapeKey(std::vector<float>& key) const {
    key.insert(key.end(), {float(revision_), loop ? 1.0f : 0.0f, offset.x, offset.y});
}
