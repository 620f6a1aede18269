#include "World.h"

#include <algorithm>

namespace tarvio::embedded {

void World::SetView(const MapView& view)
{
    view_ = view;
    drawings_.clear();
}

const HostStation* World::FindStation(const std::string& call) const
{
    const auto found = stations_.find(call);
    return found == stations_.end() ? nullptr : &found->second;
}

void World::SetStation(const HostStation& station) { stations_[station.call] = station; }

bool World::RemoveStation(const std::string& call) { return stations_.erase(call) > 0; }

std::vector<std::string> World::ObjectList() const
{
    std::vector<std::string> list{std::string()};
    for (const auto& object : objects_)
        list.push_back(object.text);
    return list;
}

void World::CreateObject(const HostObject& object)
{
    const std::string name = object.Name();
    const auto same = std::find_if(objects_.begin(), objects_.end(),
                                   [&](const HostObject& listed) { return !name.empty() && listed.Name() == name; });
    if (same != objects_.end())
        *same = object;
    else
        objects_.push_back(object);
}

void World::RemoveObject(const std::string& name)
{
    if (name.empty())
        return;
    std::erase_if(objects_, [&](const HostObject& listed) { return listed.Name() == name; });
}

void World::AddLine(float x1, float y1, float x2, float y2, std::int32_t colour, std::int16_t option)
{
    Drawing line;
    line.kind = Drawing::Kind::Line;
    line.x1 = x1;
    line.y1 = y1;
    line.x2 = x2;
    line.y2 = y2;
    line.colour = colour;
    line.option = option;
    line.width = drawWidth_;
    drawings_.push_back(line);
}

void World::AddCircle(float x, float y, float radius, std::int32_t colour, double start, double end, double aspect)
{
    Drawing circle;
    circle.kind = Drawing::Kind::Circle;
    circle.x1 = x;
    circle.y1 = y;
    circle.radius = radius;
    circle.colour = colour;
    circle.start = start;
    circle.end = end;
    circle.aspect = aspect;
    circle.width = drawWidth_;
    circle.fillStyle = fillStyle_;
    circle.fillColour = fillColour_;
    drawings_.push_back(circle);
}

} // namespace tarvio::embedded
