#include "EmbeddedMap.h"

#include "EmbeddedHost.h"

namespace tarvio::embedded {

std::int16_t EmbeddedMap::PixelHeight()
{
    const std::int16_t result = host_->GetWorld().View().pixelHeight;
    host_->Record([&] { return JsonLine().Text("op", "PixelHeight").Int("result", result); });
    return result;
}

std::int16_t EmbeddedMap::PixelWidth()
{
    const std::int16_t result = host_->GetWorld().View().pixelWidth;
    host_->Record([&] { return JsonLine().Text("op", "PixelWidth").Int("result", result); });
    return result;
}

float EmbeddedMap::LatSpan()
{
    const float result = host_->GetWorld().View().latSpan;
    host_->Record([&] { return JsonLine().Text("op", "LatSpan").Float("result", result); });
    return result;
}

float EmbeddedMap::LonSpan()
{
    const float result = host_->GetWorld().View().lonSpan;
    host_->Record([&] { return JsonLine().Text("op", "LonSpan").Float("result", result); });
    return result;
}

float EmbeddedMap::WestLon()
{
    const float result = host_->GetWorld().View().westLon;
    host_->Record([&] { return JsonLine().Text("op", "WestLon").Float("result", result); });
    return result;
}

void EmbeddedMap::SetDrawWidth(std::int16_t width)
{
    host_->GetWorld().SetDrawWidth(width);
    host_->Record([&] { return JsonLine().Text("op", "SetDrawWidth").Int("width", width); });
}

void EmbeddedMap::SetFillStyle(std::int16_t style)
{
    host_->GetWorld().SetFillStyle(style);
    host_->Record([&] { return JsonLine().Text("op", "SetFillStyle").Int("style", style); });
}

void EmbeddedMap::SetFillColour(std::int32_t colour)
{
    host_->GetWorld().SetFillColour(colour);
    host_->Record([&] { return JsonLine().Text("op", "SetFillColour").Int("colour", colour); });
}

void EmbeddedMap::DrawLine(float x1, float y1, float x2, float y2, std::int32_t colour, std::int16_t option)
{
    host_->GetWorld().AddLine(x1, y1, x2, y2, colour, option);
    host_->Record([&] {
        return JsonLine()
            .Text("op", "DrawLine")
            .Float("x1", x1)
            .Float("y1", y1)
            .Float("x2", x2)
            .Float("y2", y2)
            .Int("colour", colour)
            .Int("option", option);
    });
    host_->Changed();
}

void EmbeddedMap::DrawCircle(float x, float y, float radius, std::int32_t colour, double start, double end,
                             double aspect)
{
    host_->GetWorld().AddCircle(x, y, radius, colour, start, end, aspect);
    host_->Record([&] {
        return JsonLine()
            .Text("op", "DrawCircle")
            .Float("x", x)
            .Float("y", y)
            .Float("radius", radius)
            .Int("colour", colour)
            .WidenedSingle("start", start)
            .WidenedSingle("end", end)
            .WidenedSingle("aspect", aspect);
    });
    host_->Changed();
}

void EmbeddedMap::Advise(host::MapEvents* sink) { host_->AdviseMap(sink); }

} // namespace tarvio::embedded
