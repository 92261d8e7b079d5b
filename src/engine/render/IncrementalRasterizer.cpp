/*
 * Redraws a frame by tiles, touching only those whose hash of clear colour and triangles differs
 * from the last frame's. DrawTriangles copies its input into a queue with the clip and texture
 * contents of that moment; Bin boxes the queued triangles, lists them by tile row and folds them
 * into hashes_. Finish compares these with lastHashes_, draws the differing tiles in runs and
 * fills changed_; the next BeginFrame swaps the two hash sets. A second Finish in a frame draws
 * its triangles over the picture without comparing. Texture changes first pass through
 * KeepForQueuedDraws, so queued draws keep the old pixels.
 */
#include "engine/render/IncrementalRasterizer.hpp"

#include <algorithm>
#include <bit>
#include <cstring>

namespace {

constexpr int kTile = IncrementalRasterizer::kTileSize;

// One step of an order-sensitive hash: a different word, or the same words in another order,
// leaves a different value (but for chance, one in 2^64).
inline uint64_t Step(uint64_t h, uint64_t word) {
    // The multiplier is odd, so from one h two different words cannot give the same result; the
    // rotation carries earlier words along, which makes order count.
    return (std::rotl(h, 23) ^ word) * 0x9E3779B97F4A7C15ull;
}

// Compares values by their bytes: 0.0f and -0.0f hash apart, which costs a redraw but never a
// stale tile. b starts at zero so that a type under 8 bytes leaves no stray bits.
template <typename T> uint64_t Bits(const T& v) {
    static_assert(sizeof(T) <= 8);
    uint64_t b = 0;
    std::memcpy(&b, &v, sizeof(T));
    return b;
}

// Packs a rect into one hash word, 16 bits a field; the casts keep one field from spilling into
// the next.
uint64_t RectBits(const PixelRect& r) {
    return uint64_t(uint16_t(r.x)) | uint64_t(uint16_t(r.y)) << 16 | uint64_t(uint16_t(r.w)) << 32 |
           uint64_t(uint16_t(r.h)) << 48;
}

// Rects that do not meet give a width or height of 0, never a negative one: x spans [0, 10) and
// [20, 25) give x0 = 20, x1 = 10 and so w = 0.
PixelRect Intersect(const PixelRect& a, const PixelRect& b) {
    const int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const int x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
    return {x0, y0, std::max(x1 - x0, 0), std::max(y1 - y0, 0)};
}

} // namespace

IncrementalRasterizer::IncrementalRasterizer(int width, int height) : raster_(width, height) {
    Resize(width, height);
}

void IncrementalRasterizer::Resize(int width, int height) {
    raster_.Resize(width, height);
    const Vec2i size = raster_.OutputSize();
    // Rounds up so that a partial tile at the right or bottom edge counts: a width of 100 gives 4
    // tiles, 96 gives 3.
    tilesX_ = (size.x + kTile - 1) / kTile;
    tilesY_ = (size.y + kTile - 1) / kTile;
    const size_t tiles = size_t(tilesX_) * size_t(tilesY_);
    hashes_.assign(tiles, 0);
    lastHashes_.assign(tiles, 0);
    redrawn_.assign(tiles, 0);
    rows_.resize(size_t(tilesY_));
    // The stored hashes belong to the old grid, so nothing may be compared until a frame has been
    // finished at the new size.
    kept_ = finished_ = false;
    changed_.clear();
}

void IncrementalRasterizer::BeginFrame(Color clear) {
    if (finished_) { // the frame shown is the one just hashed
        std::swap(hashes_, lastHashes_);
        kept_ = true;
    }
    // Must follow the swap above, which sets kept_ again. A frame begun but never finished skips
    // that swap, so lastHashes_ still matches the picture shown.
    if (forget_) kept_ = forget_ = false;
    finished_ = false;
    ++frameNumber_;
    clear_ = clear;
    clip_ = raster_.Clamped(nullptr);
    vertices_.clear();
    indices_.clear();
    draws_.clear();
    std::fill(redrawn_.begin(), redrawn_.end(), uint8_t(0));
    changed_.clear();
    // Every tile starts from the clear colour, as the frame does.
    const uint64_t start = Step(Step(0, 1), Bits(ToRgba8(clear)));
    std::fill(hashes_.begin(), hashes_.end(), start);
}

// Grows the table to reach id, which must not be kNoTexture. A later growth may move the entries,
// so don't hold the reference across another call.
IncrementalRasterizer::TextureState& IncrementalRasterizer::State(TextureId id) {
    if (id > textures_.size()) textures_.resize(id);
    return textures_[id - 1];
}

TextureId IncrementalRasterizer::CreateTexture(int width, int height, TextureFormat format,
                                               const uint8_t* pixels) {
    const TextureId id = raster_.CreateTexture(width, height, format, pixels);
    // A fresh contents number, so that an id handed out a second time does not hash like the
    // texture that had it before.
    if (id != kNoTexture) State(id) = {nextContents_++, 0};
    return id;
}

// Points the queued draws that use id at one shared copy, made only when the first such draw is
// found. Clearing queuedInFrame lets further changes to the texture skip the search until it is
// drawn with again.
void IncrementalRasterizer::KeepForQueuedDraws(TextureId id) {
    if (id == kNoTexture || id > textures_.size() || State(id).queuedInFrame != frameNumber_)
        return;
    State(id).queuedInFrame = 0;
    TextureId copy = kNoTexture;
    for (Draw& d : draws_)
        if (d.texture == id) {
            if (copy == kNoTexture) copy = raster_.CopyTexture(id);
            d.texture = copy;
        }
    if (copy != kNoTexture) copies_.push_back(copy);
}

void IncrementalRasterizer::UpdateTexture(TextureId id, const PixelRect& rect,
                                          const uint8_t* pixels, int pitch) {
    if (id == kNoTexture || id > textures_.size() || State(id).contents == 0) return;
    // Must come before the pixels change, or draws queued earlier would show the new ones.
    KeepForQueuedDraws(id);
    raster_.UpdateTexture(id, rect, pixels, pitch);
    // A new number for each update, even one that writes the same pixels: tiles drawn with this
    // texture afterwards count as changed.
    State(id).contents = nextContents_++;
}

void IncrementalRasterizer::DestroyTexture(TextureId id) {
    if (id == kNoTexture || id > textures_.size()) return;
    KeepForQueuedDraws(id);
    raster_.DestroyTexture(id);
    // Contents of 0 mark the id as gone: later draws with it are queued as untextured, and updates
    // to it are ignored.
    State(id) = {};
}

void IncrementalRasterizer::SetClipRect(const PixelRect* clip) {
    clip_ = raster_.Clamped(clip);
}

void IncrementalRasterizer::DrawTriangles(const RenderVertex* vertices, int vertexCount,
                                          const uint32_t* indices, int indexCount,
                                          TextureId texture) {
    // With an empty clip nothing could show, so the draw is not queued and does not enter any
    // hash.
    if (vertexCount <= 0 || clip_.w <= 0 || clip_.h <= 0) return;
    uint64_t contents = 0;
    if (texture != kNoTexture && texture <= textures_.size() && State(texture).contents != 0) {
        // The number is taken now rather than in Bin, since the texture may be updated or
        // destroyed before the queue is drawn.
        contents = State(texture).contents;
        State(texture).queuedInFrame = frameNumber_;
    }
    draws_.push_back({vertices_.size(), indices_.size(), vertexCount,
                      indices ? indexCount : vertexCount, contents ? texture : kNoTexture, texture,
                      contents, clip_});
    vertices_.insert(vertices_.end(), vertices, vertices + vertexCount);
    if (indices) {
        indices_.insert(indices_.end(), indices, indices + indexCount);
    } else {
        // Without indices the vertices are used in order; writing 0, 1, 2... lets the later steps
        // treat both kinds of draw alike. Indices count from the draw's own first vertex.
        for (int i = 0; i < vertexCount; ++i)
            indices_.push_back(uint32_t(i));
    }
}

// Adds to hashes_ without resetting them, so after several Finish calls in a frame they still
// cover all its triangles in order. BeginFrame sets the starting value.
void IncrementalRasterizer::Bin() {
    triangles_.clear();
    for (std::vector<uint32_t>& row : rows_)
        row.clear();
    for (uint32_t di = 0; di < draws_.size(); ++di) {
        const Draw& d = draws_[di];
        const RenderVertex* v = vertices_.data() + d.firstVertex;
        const uint32_t* index = indices_.data() + d.firstIndex;
        const bool textured = d.contents != 0; // without a texture the uvs draw nothing
        // Only contents and clip go into the key, so the same triangles split differently among
        // draws still hash the same.
        const uint64_t key = Step(Step(0, d.contents), RectBits(d.within));
        const uint32_t count = uint32_t(d.vertexCount);
        for (int i = 0; i + 2 < d.indexCount; i += 3) {
            const uint32_t a = index[i], b = index[i + 1], c = index[i + 2];
            if (a >= count || b >= count || c >= count) continue; // the rasterizer skips these
            PixelRect box;
            if (!SoftwareRasterizer::TriangleBox(v[a].position, v[b].position, v[c].position, box))
                continue;
            box = Intersect(box, d.within);
            if (box.w <= 0 || box.h <= 0) continue;
            uint64_t h = key;
            for (uint32_t k : {a, b, c}) {
                h = Step(Step(h, Bits(v[k].position)), Bits(v[k].color));
                if (textured) h = Step(h, Bits(v[k].uv));
            }
            const uint32_t t = uint32_t(triangles_.size());
            triangles_.push_back({di, uint32_t(i), box});
            // The last tile comes from the last pixel inside the box, hence the - 1: x = 30, w = 4
            // covers pixels 30 to 33 and so tiles 0 and 1, while x = 0, w = 32 stays in tile 0.
            const int tx0 = box.x / kTile, tx1 = (box.x + box.w - 1) / kTile;
            const int ty0 = box.y / kTile, ty1 = (box.y + box.h - 1) / kTile;
            for (int ty = ty0; ty <= ty1; ++ty) {
                // Triangles are numbered in drawing order, so each row's list keeps that order,
                // which overlapping triangles depend on.
                rows_[size_t(ty)].push_back(t);
                uint64_t* tile = hashes_.data() + size_t(ty) * size_t(tilesX_);
                for (int tx = tx0; tx <= tx1; ++tx)
                    tile[tx] = Step(tile[tx], h);
            }
        }
    }
}

void IncrementalRasterizer::DrawRun(const Run& run) {
    const Vec2i size = raster_.OutputSize();
    const PixelRect rect = Intersect(
        {run.firstTile * kTile, run.row * kTile, (run.endTile - run.firstTile) * kTile, kTile},
        {0, 0, size.x, size.y});
    raster_.ClearRect(rect, clear_);
    for (uint32_t t : rows_[size_t(run.row)]) {
        const Triangle& tri = triangles_[t];
        // Only columns need a test, as the row's list already holds just the triangles that reach
        // this row.
        if (tri.box.x >= rect.x + rect.w || tri.box.x + tri.box.w <= rect.x) continue;
        const Draw& d = draws_[tri.draw];
        const RenderVertex* v = vertices_.data() + d.firstVertex;
        const uint32_t* corner = indices_.data() + d.firstIndex + tri.firstIndex;
        // Cutting the clip to the run keeps the triangle off neighbouring tiles, which may hold
        // kept pixels or belong to another share.
        raster_.DrawTriangleWithin(Intersect(d.within, rect), v[corner[0]], v[corner[1]],
                                   v[corner[2]], d.texture);
    }
}

// Does not clear: the tiles already hold what this frame's earlier Finish drew, and these
// triangles go on top.
void IncrementalRasterizer::DrawQueuedInFull() {
    for (const Triangle& tri : triangles_) {
        const Draw& d = draws_[tri.draw];
        const RenderVertex* v = vertices_.data() + d.firstVertex;
        const uint32_t* corner = indices_.data() + d.firstIndex + tri.firstIndex;
        raster_.DrawTriangleWithin(d.within, v[corner[0]], v[corner[1]], v[corner[2]], d.texture);
        for (int ty = tri.box.y / kTile; ty <= (tri.box.y + tri.box.h - 1) / kTile; ++ty)
            for (int tx = tri.box.x / kTile; tx <= (tri.box.x + tri.box.w - 1) / kTile; ++tx)
                redrawn_[size_t(ty) * size_t(tilesX_) + size_t(tx)] = 1;
    }
}

void IncrementalRasterizer::Finish(int shares, int64_t pixelsPerShare, const RunShares& run) {
    // With nothing new queued, a repeated Finish leaves changed_ as it is. The first one must go
    // on even without draws, since the clear colour alone can change tiles.
    if (finished_ && draws_.empty()) return;
    Bin();
    if (finished_) {
        DrawQueuedInFull();
    } else {
        runs_.clear();
        int64_t pixels = 0;
        for (int ty = 0; ty < tilesY_; ++ty) {
            const size_t row = size_t(ty) * size_t(tilesX_);
            for (int tx = 0; tx < tilesX_;) {
                auto differs = [&](int x) {
                    // Without a kept frame every tile differs, so the whole output is drawn.
                    return !kept_ || hashes_[row + size_t(x)] != lastHashes_[row + size_t(x)];
                };
                if (!differs(tx)) {
                    ++tx;
                    continue;
                }
                const int first = tx;
                while (tx < tilesX_ && differs(tx))
                    redrawn_[row + size_t(tx++)] = 1;
                runs_.push_back({ty, first, tx});
                pixels += int64_t(tx - first) * kTile * kTile;
            }
        }
        // Stays 1 without run, with a single share or when nothing changed. A pixelsPerShare of 0
        // asks for all the shares.
        int parts = 1;
        if (run && shares > 1 && !runs_.empty())
            parts = int(std::clamp<int64_t>(
                pixelsPerShare > 0 ? (pixels + pixelsPerShare - 1) / pixelsPerShare : shares, 1,
                shares));
        if (parts == 1) {
            for (const Run& r : runs_)
                DrawRun(r);
        } else {
            // Each share takes the runs whose first pixel falls in its part of the changed ones:
            // their tiles are apart, so the shares never write the same pixel.
            std::vector<size_t> bounds(size_t(parts) + 1, runs_.size());
            // Share s draws runs bounds[s] up to bounds[s + 1]. Runs of 4, 1 and 3 tiles in two
            // parts: half of 8 is reached before run 1, so the shares are run 0 and runs 1 to 2. A
            // long run can pass several marks at once, leaving empty shares; marks not reached
            // keep the end value.
            bounds[0] = 0;
            int64_t before = 0;
            int part = 1;
            for (size_t i = 0; i < runs_.size() && part < parts; ++i) {
                while (part < parts && before >= pixels * part / parts)
                    bounds[size_t(part++)] = i;
                before += int64_t(runs_[i].endTile - runs_[i].firstTile) * kTile * kTile;
            }
            // run must return only when every share is done: the job refers to bounds, and the
            // queue and texture copies are released below.
            run(parts, [&](int share) {
                for (size_t i = bounds[size_t(share)]; i < bounds[size_t(share) + 1]; ++i)
                    DrawRun(runs_[i]);
            });
        }
    }
    finished_ = true;
    for (TextureId copy : copies_)
        raster_.DestroyTexture(copy);
    copies_.clear();
    draws_.clear();
    vertices_.clear();
    indices_.clear();
    // redrawn_ is cleared only by BeginFrame, so the list rebuilt here covers all Finish calls of
    // the frame.
    CollectChanged();
}

void IncrementalRasterizer::CollectChanged() {
    changed_.clear();
    const Vec2i size = raster_.OutputSize();
    const PixelRect output{0, 0, size.x, size.y};
    size_t open = 0; // rects ending on the row above start here
    for (int ty = 0; ty < tilesY_; ++ty) {
        const size_t firstOfRow = changed_.size();
        const uint8_t* row = redrawn_.data() + size_t(ty) * size_t(tilesX_);
        for (int tx = 0; tx < tilesX_;) {
            if (!row[tx]) {
                ++tx;
                continue;
            }
            const int first = tx;
            while (tx < tilesX_ && row[tx])
                ++tx;
            const PixelRect r =
                Intersect({first * kTile, ty * kTile, (tx - first) * kTile, kTile}, output);
            // The same columns as a rect of the row above: that one grows down instead.
            auto above = std::find_if(
                changed_.begin() + ptrdiff_t(open), changed_.begin() + ptrdiff_t(firstOfRow),
                [&](const PixelRect& o) { return o.x == r.x && o.w == r.w && o.y + o.h == r.y; });
            // Tiles 2 and 3 changed in rows 0 and 1 give {64, 0, 64, 32}, which grows to {64, 0,
            // 64, 64}. A span of other columns starts its own rect.
            if (above != changed_.begin() + ptrdiff_t(firstOfRow))
                above->h += r.h;
            else
                changed_.push_back(r);
        }
        // Rects of the row above that did not grow are closed; keep the open ones together.
        auto closed = std::stable_partition(
            changed_.begin() + ptrdiff_t(open), changed_.begin() + ptrdiff_t(firstOfRow),
            [&](const PixelRect& o) { return o.y + o.h != std::min((ty + 1) * kTile, size.y); });
        // From here to the end lie the rects whose bottom is this row's: those that grew, then
        // those added for it. Only they can grow in the next row.
        open = size_t(closed - changed_.begin());
    }
}

// A plain sum counts no pixel twice, as each redrawn tile lies in exactly one rect.
int64_t IncrementalRasterizer::changedPixels() const {
    int64_t n = 0;
    for (const PixelRect& r : changed_)
        n += int64_t(r.w) * r.h;
    return n;
}

Result<PixelImage> IncrementalRasterizer::ReadPixels() {
    // Draws the queue first so that the picture includes it; whatever is queued later in this
    // frame goes through DrawQueuedInFull.
    Finish();
    return raster_.ReadPixels();
}
