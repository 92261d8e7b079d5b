/*
 * Draws one histogram panel per group and measured value and saves the picture as a PNG.
 * WriteBalanceChart first fixes the bin width of each value over all the groups, then builds an
 * ordinary scene in which Chart turns each bar, line and label into a node of its own. After a
 * single tick the software rasterizer renders that scene and the frame is written out. The order
 * matters: the bins must be known before the first panel is drawn, and the panels must exist
 * before the render.
 */
#include "tools/BalanceChart.hpp"

#include "engine/Engine.hpp"
#include "engine/Node.hpp"
#include "engine/render/CameraComponent.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/render/PngWriter.hpp"
#include "engine/render/SceneRenderer.hpp"
#include "engine/render/Shapes.hpp"
#include "engine/render/SoftwareRasterizer.hpp"
#include "engine/render/TextRenderer.hpp"
#include "game/flow/GameView.hpp"
#include "tools/BalanceReport.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>

namespace {
// One world unit is one pixel, y up, origin at the bottom left.
constexpr int kWidth = 1200;
constexpr int kRowHeight = 250;
// Histogram counts into this many bins and WriteBalanceChart derives the bin width from it, so
// both follow a change here.
constexpr int kBins = 30;
constexpr float kGap = 20;

const Color kPaper{0.085f, 0.095f, 0.12f};
const Color kPanel{0.15f, 0.17f, 0.215f};
const Color kInk{0.88f, 0.9f, 0.94f};
const Color kFaint{0.52f, 0.56f, 0.64f};
const Color kSeries[] = {
    {0.36f, 0.78f, 0.98f}, {0.98f, 0.55f, 0.32f}, {0.52f, 0.92f, 0.52f}, {0.95f, 0.42f, 0.72f}};

class Chart {
  public:
    explicit Chart(Scene& scene) : scene_(scene) {}

    // Bars, axis and median line go on the default layer, panels on Background and text on
    // Overlay, so what covers what is a matter of the layers set before the render, not of the
    // order of these calls.
    void Rect(Bounds2 r, Color c, const char* layer = "Cave") {
        auto mesh = std::make_shared<Mesh>();
        Shapes::FillRect(*mesh, r, c);
        scene_.CreateNode("rect").AddComponent<MeshRenderer>(mesh).SetLayer(layer);
    }
    void Text(Vec2 at, const std::string& text, float size, Color c,
              TextAlign align = TextAlign::Center) {
        Node& node = scene_.CreateNode("text");
        node.position = Vec3(at, 0);
        auto& t = node.AddComponent<TextRenderer>(text, size);
        t.color = c;
        t.align = align;
        t.SetLayer("Overlay");
    }

    // One group's histogram of one value, over the bins every group shares, with its median.
    void Histogram(Bounds2 box, const std::string& title, const BalanceGroup& group, Color color,
                   double lo, double width, const std::function<double(const BotRound&)>& value,
                   int precision) {
        Rect(box, kPanel, "Background");
        // The margins leave room around the plot: counts on the left, tick labels below, title and
        // median above.
        const float left = box.min.x + 56, right = box.max.x - 16, bottom = box.min.y + 36;
        const float plotTop = box.max.y - 56;
        Text({(box.min.x + box.max.x) / 2, box.max.y - 20}, title, 18, kInk);
        if (group.rounds.empty()) {
            Text({(left + right) / 2, (plotTop + bottom) / 2}, "no rounds", 16, kFaint);
            return;
        }
        std::vector<int> counts(kBins, 0);
        std::vector<double> values;
        int most = 1;
        for (auto& r : group.rounds) {
            values.push_back(value(r));
            // The largest value falls one past the end and is clamped back: with lo 0, width 2 and
            // a top value of 60, 60 / 2 gives bin 30, which becomes 29.
            int bin = std::clamp(int((value(r) - lo) / width), 0, kBins - 1);
            most = std::max(most, ++counts[size_t(bin)]);
        }
        const float binWidth = (right - left) / kBins;
        for (int b = 0; b < kBins; ++b) {
            if (!counts[size_t(b)]) continue;
            float x = left + b * binWidth;
            // Bars scale to this panel's own fullest bin, so equal heights in two panels can stand
            // for different counts. The number at the top left of the plot tells which.
            float h = (plotTop - bottom) * float(counts[size_t(b)]) / float(most);
            Rect(Bounds2::FromMinMax({x + 1, bottom}, {x + binWidth - 1, bottom + h}), color);
        }
        double median = Spread(values).median;
        // The line sits at the median's own place, not at its bin: with lo 0 and width 2 the axis
        // spans 60, so a median of 15 lies a quarter of the way along.
        float mx = left + float((median - lo) / (width * kBins)) * (right - left);
        Rect(Bounds2::FromMinMax({mx - 1, bottom}, {mx + 1, plotTop + 4}), kInk);
        char text[48];
        std::snprintf(text, sizeof text, "median %.*f", precision, median);
        Text({std::min(mx + 6, right - 60), plotTop + 10}, text, 14, kInk, TextAlign::Left);
        Rect(Bounds2::FromMinMax({left, bottom - 2}, {right, bottom}), kFaint);
        // The step is 30 / 4 = 7 in whole numbers, so ticks fall on bins 0, 7, 14, 21 and 28 and
        // the right end has none. A width of 2 labels them 0, 14, 28, 42 and 56.
        for (int tick = 0; tick <= kBins; tick += kBins / 4) {
            float x = left + tick * binWidth;
            char label[32];
            std::snprintf(label, sizeof label, "%.*f", precision, lo + tick * width);
            Rect(Bounds2::FromMinMax({x - 1, bottom - 6}, {x + 1, bottom}), kFaint);
            Text({x, bottom - 18}, label, 13, kFaint);
        }
        Text({left - 8, plotTop - 4}, std::to_string(most), 13, kFaint, TextAlign::Right);
        Text({left - 8, bottom + 6}, "0", 13, kFaint, TextAlign::Right);
    }

  private:
    Scene& scene_;
};
} // namespace

Result<void> WriteBalanceChart(const std::vector<BalanceGroup>& groups, const std::string& path) {
    struct Column {
        const char* title;
        std::function<double(const BotRound&)> value;
        int precision;
        double lo = 0, width = 1;
    };
    std::vector<Column> columns{
        {"round length (s)", [](const BotRound& r) { return r.seconds; }, 0},
        {"score", [](const BotRound& r) { return double(r.score); }, 0}};
    // Shared bins per value, so the groups' histograms line up under each other.
    for (Column& c : columns) {
        // Starting at 1 keeps the width above zero when there are no rounds or all values are 0,
        // as Histogram divides by it.
        double hi = 1;
        for (auto& g : groups)
            for (auto& r : g.rounds)
                hi = std::max(hi, c.value(r));
        c.width = hi / kBins;
    }
    const int rows = std::max<int>(1, int(groups.size()));
    // The 70 pixels hold the title strip and the bottom margin: one group gives a height of 334,
    // with its panel from 274 down to 24.
    const int height = 70 + rows * (kRowHeight + 14);
    Engine engine;
    engine.RegisterScene("BalanceChart", [](Scene&) {});
    Scene& scene = engine.LoadSceneNow(0);
    Node& cameraNode = scene.CreateNode("camera");
    cameraNode.position = {kWidth / 2.0f, height / 2.0f, 0};
    auto& camera = cameraNode.AddComponent<CameraComponent>();
    // Half the height, seen from the centre, shows the picture's full height, which makes one
    // world unit one pixel.
    camera.orthographicSize = height / 2.0f;
    camera.background = kPaper;

    Chart chart(scene);
    chart.Text({kWidth / 2.0f, height - 30.0f}, "Balance: rounds by length and by score", 22, kInk);
    // Three gaps go with two columns, one at each side and one between: (1200 - 60) / 2 = 570
    // pixels a panel. A third column would need a fourth gap.
    const float panelWidth = (kWidth - 3 * kGap) / float(columns.size());
    for (size_t g = 0; g < groups.size(); ++g) {
        float top = height - 60.0f - float(g) * (kRowHeight + 14);
        // A fifth group starts the colours over.
        Color color = kSeries[g % std::size(kSeries)];
        for (size_t c = 0; c < columns.size(); ++c) {
            float x = kGap + float(c) * (panelWidth + kGap);
            Bounds2 box = Bounds2::FromMinMax({x, top - kRowHeight}, {x + panelWidth, top});
            std::string title = groups[g].name + " (" + std::to_string(groups[g].rounds.size()) +
                                " rounds): " + columns[c].title;
            chart.Histogram(box, title, groups[g], color, columns[c].lo, columns[c].width,
                            columns[c].value, columns[c].precision);
        }
    }
    engine.Tick(1.0 / 60.0);

    SoftwareRasterizer device(kWidth, height);
    SceneRenderer renderer;
    renderer.layers.Set(GameDrawingLayers());
    renderer.Render(device, {&scene});
    return WriteFramePng(device, path);
}
