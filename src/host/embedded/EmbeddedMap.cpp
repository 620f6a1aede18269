#include "EmbeddedMap.h"

#include "EmbeddedHost.h"

namespace tarvio::embedded {

std::int16_t EmbeddedMap::PixelHeight()
{
    return host_->GetWorld().View().pixelHeight;
}

std::int16_t EmbeddedMap::PixelWidth()
{
    return host_->GetWorld().View().pixelWidth;
}

float EmbeddedMap::LatSpan()
{
    return host_->GetWorld().View().latSpan;
}

float EmbeddedMap::LonSpan()
{
    return host_->GetWorld().View().lonSpan;
}

float EmbeddedMap::WestLon()
{
    return host_->GetWorld().View().westLon;
}

void EmbeddedMap::SetDrawWidth(std::int16_t width)
{
    host_->GetWorld().SetDrawWidth(width);
}

void EmbeddedMap::SetFillStyle(std::int16_t style)
{
    host_->GetWorld().SetFillStyle(style);
}

void EmbeddedMap::SetFillColour(std::int32_t colour)
{
    host_->GetWorld().SetFillColour(colour);
}

void EmbeddedMap::DrawLine(float x1, float y1, float x2, float y2, std::int32_t colour, std::int16_t option)
{
    host_->GetWorld().AddLine(x1, y1, x2, y2, colour, option);
    host_->Changed();
}

void EmbeddedMap::DrawCircle(float x, float y, float radius, std::int32_t colour, double start, double end,
                             double aspect)
{
    host_->GetWorld().AddCircle(x, y, radius, colour, start, end, aspect);
    host_->Changed();
}

void EmbeddedMap::Advise(host::MapEvents* sink) { host_->AdviseMap(sink); }

} // namespace tarvio::embedded
