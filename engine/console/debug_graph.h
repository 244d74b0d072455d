#pragma once
// A small line graph for the statistics overlay: a translucent box with its title above,
// the minimum and maximum at its left edge, one line per data series, and a legend at its
// right when it holds more than one series. Each series keeps a sliding window of values.
#include "platform/object.h"

#include <array>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

class TDataPoint : public TObject {
public:
    float Value = 0;
};

class TDataSeries : public TObject {
public:
    std::string Name;
    int Red = 0, Green = 0, Blue = 0;
    std::deque<Ref<TDataPoint>> Points;  // oldest first
    int MaxDataPoints = 120;
    Ref<TObject> MetaData;
    int PointAddedThisFrame = 0;

    // Red, green, blue, magenta, yellow, cyan, white, packed as red * 65536 + green * 256 + blue.
    static const std::array<int32_t, 7> SeriesColours;

    void SetColour(int32_t packed);
    // Appends a point, marks the series as fed this frame and drops points beyond the window.
    Ref<TDataPoint> Append(float value);
};

class TDebugGraph : public TObject {
public:
    std::string Title = "Untitled";
    std::vector<Ref<TDataSeries>> _series;
    int _maxLegendWidth = 0;

    void Render(float x, float y, float width, float height);
    void DrawSeries(const TDataSeries& series, float x, float y, float width, float height, float min, float max,
                    float range);
    // Index -1 is the first series, made as "Default Series" when there is none; an index
    // with no series adds nothing and returns null.
    Ref<TDataPoint> AddDataPoint(float value, int index);
    Ref<TDataSeries> AddDataSeries(const std::string& name);
};
