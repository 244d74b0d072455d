/*
 * Collects values in per-series windows and draws them as lines on one shared vertical scale.
 * AddDataPoint feeds a series; Render then finds the extremes, lays out labels, title and legend
 * around the plot, and hands each series marked as fed to DrawSeries. That mark is set by Append
 * and is not cleared by drawing, so a series stays visible until its owner resets it.
 */
#include "engine/console/debug_graph.h"

#include "engine/console/console_text.h"
#include "engine/graphics/draw_helpers.h"
#include "engine/graphics/packed_color.h"
#include "platform/graphics/graphics_device.h"

#include <algorithm>

const std::array<int32_t, 7> TDataSeries::SeriesColours = {
    255 * 65536, 255 * 256, 255, 255 * 65536 + 255, 255 * 65536 + 255 * 256, 255 * 256 + 255,
    255 * 65536 + 255 * 256 + 255,
};

namespace {

constexpr float BOX_ALPHA = 0.8f;
constexpr int LEGEND_GAP = 15;
constexpr int LABEL_GAP = 8;

}  // namespace

void TDataSeries::SetColour(int32_t packed)
{
    int alpha = 0;
    SplitColor(packed, Red, Green, Blue, alpha);
}

Ref<TDataPoint> TDataSeries::Append(float value)
{
    auto point = std::make_shared<TDataPoint>();
    point->Value = value;
    Points.push_back(point);
    PointAddedThisFrame = 1;
    while (static_cast<int>(Points.size()) > MaxDataPoints && !Points.empty()) Points.pop_front();
    return point;
}

Ref<TDataSeries> TDebugGraph::AddDataSeries(const std::string& name)
{
    auto series = std::make_shared<TDataSeries>();
    series->Name = name;
    // The size before the insertion is the new series' index, so colours repeat after seven: the
    // eighth series gets 7 % 7 = 0, the first colour again.
    series->SetColour(TDataSeries::SeriesColours[_series.size() % TDataSeries::SeriesColours.size()]);
    _series.push_back(series);
    return series;
}

Ref<TDataPoint> TDebugGraph::AddDataPoint(float value, int index)
{
    Ref<TDataSeries> series;
    if (index == -1) {
        if (_series.empty()) AddDataSeries("Default Series");
        series = _series.front();
    } else if (index >= 0 && index < static_cast<int>(_series.size())) {
        series = _series[index];
    }
    return series ? series->Append(value) : nullptr;
}

void TDebugGraph::Render(float x, float y, float w, float h)
{
    TGraphicsDevice& device = CurrentGraphics();
    device.SetColor(0, 0, 0);
    device.SetAlpha(BOX_ALPHA);
    device.DrawRect(x, y, w, h);
    device.SetColor(255, 255, 255);
    DrawHollowRect(static_cast<int>(x), static_cast<int>(y), static_cast<int>(w), static_cast<int>(h));
    device.SetAlpha(1);

    float min = -1, max = -1;
    // Every series counts towards the scale, including those not fed this frame, whose lines and
    // legend entries are left out below.
    for (const auto& series : _series)
        for (const auto& point : series->Points) {
            if (point->Value < min || min == -1) min = point->Value;
            if (point->Value > max || max == -1) max = point->Value;
        }
    // DrawSeries divides by this. The floor of 1 avoids a division by zero when all values are
    // equal.
    const float range = std::max(1.0f, max - min);

    if (_series.size() > 1) {
        int widest = 0;
        for (const auto& series : _series)
            if (series->PointAddedThisFrame) widest = std::max(widest, ConsoleTextWidth(series->Name));
        // The width only grows, so the plot does not jump sideways when a series with a long name
        // stops being fed. A widest name of 60 reserves 75.
        _maxLegendWidth = std::max(_maxLegendWidth, widest + LEGEND_GAP);
    }
    const int legendWidth = _maxLegendWidth;

    const std::string minText = std::to_string(static_cast<int>(min));
    const std::string maxText = std::to_string(static_cast<int>(max));
    const int labelWidth = std::max(ConsoleTextWidth(minText) + LABEL_GAP, ConsoleTextWidth(maxText) + LABEL_GAP);

    const float plotLeft = x + labelWidth;
    const float plotTop = y + 5;
    // What remains beside the labels and the legend: a width of 300 with 30 for labels and 75 for
    // the legend leaves 300 - 30 - 80 = 190.
    const float plotWidth = w - labelWidth - (legendWidth + 5);
    const float plotHeight = h - 10;

    // Both labels are right-aligned, ending 2 pixels left of the plot.
    DrawConsoleText(maxText, plotLeft - ConsoleTextWidth(maxText) - 2, plotTop - 2);
    DrawConsoleText(minText, plotLeft - ConsoleTextWidth(minText) - 2, plotTop + plotHeight - ConsoleTextHeight(maxText) + 3);

    const std::string title = "[o]" + Title + "[/o]";
    DrawConsoleText(title, x, y - ConsoleTextHeight(title) - 2);
    device.SetAlpha(1);

    if (_series.size() > 1) {
        const int column = static_cast<int>(plotLeft + plotWidth + LEGEND_GAP);
        int rowY = static_cast<int>(plotTop);
        for (const auto& series : _series) {
            if (!series->PointAddedThisFrame) continue;
            const int textHeight = ConsoleTextHeight(series->Name);
            device.SetColor(series->Red, series->Green, series->Blue);
            device.DrawRect(static_cast<float>(column - 8), static_cast<float>(rowY + textHeight / 2 - 2), 5, 5);
            device.SetColor(255, 255, 255);
            DrawConsoleText(series->Name, static_cast<float>(column), static_cast<float>(rowY));
            rowY += textHeight;
        }
    }

    // The plot is inset by one pixel at top and bottom, so lines at the extremes stay clear of the
    // frame drawn last.
    for (const auto& series : _series)
        if (series->PointAddedThisFrame) DrawSeries(*series, plotLeft, plotTop + 1, plotWidth, plotHeight - 2, min, max, range);

    device.SetAlpha(1);
    device.SetColor(255, 255, 255);
    DrawHollowRect(static_cast<int>(plotLeft), static_cast<int>(plotTop - 1), static_cast<int>(plotWidth),
                   static_cast<int>(plotHeight + 2));
}

// Draws one segment per point, from left to right. The maximum is unnamed because the minimum and
// the range are enough to place a value.
void TDebugGraph::DrawSeries(const TDataSeries& series, float x, float y, float w, float h, float min, float,
                             float range)
{
    if (series.Points.empty()) return;
    TGraphicsDevice& device = CurrentGraphics();
    // Divides by the points present, not by the window size, so a series that is still filling
    // already spans the full width: 10 points across 190 are 19 apart.
    const float step = w / static_cast<float>(series.Points.size());
    float previousOffset = 0;
    float previousFraction = 0;
    bool hasPrevious = false;
    for (const auto& point : series.Points) {
        const float offset = previousOffset + step;
        // Screen y grows downwards, so the fraction is turned over: with a minimum of 20 and a
        // range of 30, 50 gives 0 (top), 35 gives 0.5 and 20 gives 1 (bottom).
        const float fraction = 1 - (point->Value - min) / range;
        // The first point has no predecessor, so its segment runs flat at its own height.
        if (!hasPrevious) previousFraction = fraction, hasPrevious = true;
        device.SetColor(series.Red, series.Green, series.Blue);
        device.DrawLine(x + previousOffset, y + h * previousFraction, x + offset, y + h * fraction, true);
        device.SetColor(255, 255, 255);
        previousOffset = offset;
        previousFraction = fraction;
    }
}
