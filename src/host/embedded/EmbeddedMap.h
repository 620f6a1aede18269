#pragma once

#include "host/Map.h"

#include <memory>

namespace tarvio::embedded {

class EmbeddedHost;

/// The embedded host's map: its properties come from the current view; drawing adds to the
/// world's drawings and raises no event.
class EmbeddedMap final : public host::Map {
public:
    explicit EmbeddedMap(std::shared_ptr<EmbeddedHost> host) : host_(std::move(host)) {}

    std::int16_t PixelHeight() override;
    std::int16_t PixelWidth() override;
    float LatSpan() override;
    float LonSpan() override;
    float WestLon() override;
    void SetDrawWidth(std::int16_t width) override;
    void SetFillStyle(std::int16_t style) override;
    void SetFillColour(std::int32_t colour) override;
    void DrawLine(float x1, float y1, float x2, float y2, std::int32_t colour, std::int16_t option) override;
    void DrawCircle(float x, float y, float radius, std::int32_t colour, double start, double end,
                    double aspect) override;
    void Advise(host::MapEvents* sink) override;

private:
    std::shared_ptr<EmbeddedHost> host_;
};

} // namespace tarvio::embedded
