#include "FakeHost.h"

#include <cmath>
#include <sstream>

namespace tarvio::test {

namespace {

std::string Join(std::initializer_list<std::string> parts)
{
    std::string out;
    for (const auto& part : parts) {
        if (!out.empty())
            out += ' ';
        out += part;
    }
    return out;
}

template <typename T> std::string Num(T value)
{
    std::ostringstream out;
    out.precision(9);
    out << value;
    return out.str();
}

} // namespace

FakeWorld::FakeWorld()
{
    distanceAndBearing = [](double lat1, double lon1, double lat2, double lon2, double& distance, double& bearing) {
        constexpr double kKmPerDegree = 111.2;
        const double north = (lat2 - lat1) * kKmPerDegree;
        const double east = (lon2 - lon1) * kKmPerDegree * std::cos((lat1 + lat2) / 2 * M_PI / 180);
        distance = std::hypot(north, east);
        bearing = std::atan2(east, north) * 180 / M_PI;
        if (bearing < 0)
            bearing += 360;
    };
}

std::vector<std::string> FakeWorld::CallsStartingWith(const std::string& prefix) const
{
    std::vector<std::string> out;
    for (const auto& call : calls)
        if (call.rfind(prefix, 0) == 0)
            out.push_back(call);
    return out;
}

std::int16_t FakeMap::PixelHeight()
{
    world_.Log("PixelHeight");
    return world_.pixelHeight;
}
std::int16_t FakeMap::PixelWidth()
{
    world_.Log("PixelWidth");
    return world_.pixelWidth;
}
float FakeMap::LatSpan()
{
    world_.Log("LatSpan");
    return world_.latSpan;
}
float FakeMap::LonSpan()
{
    world_.Log("LonSpan");
    return world_.lonSpan;
}
float FakeMap::WestLon()
{
    world_.Log("WestLon");
    return world_.westLon;
}
void FakeMap::SetDrawWidth(std::int16_t width) { world_.Log(Join({"SetDrawWidth", Num(width)})); }
void FakeMap::SetFillStyle(std::int16_t style) { world_.Log(Join({"SetFillStyle", Num(style)})); }
void FakeMap::SetFillColour(std::int32_t colour) { world_.Log(Join({"SetFillColour", Num(colour)})); }
void FakeMap::DrawLine(float x1, float y1, float x2, float y2, std::int32_t colour, std::int16_t option)
{
    world_.Log(Join({"DrawLine", Num(x1), Num(y1), Num(x2), Num(y2), Num(colour), Num(option)}));
}
void FakeMap::DrawCircle(float x, float y, float radius, std::int32_t colour, double start, double end, double aspect)
{
    world_.Log(Join({"DrawCircle", Num(x), Num(y), Num(radius), Num(colour), Num(start), Num(end), Num(aspect)}));
}

void FakeStationInfo::SetCallsign(const std::string& callsign)
{
    world_.Log("SetCallsign " + callsign);
    call = callsign;
}
std::string FakeStationInfo::InfoText1()
{
    world_.Log("InfoText1");
    return data.info1;
}
std::string FakeStationInfo::InfoText2()
{
    world_.Log("InfoText2");
    return data.info2;
}
std::string FakeStationInfo::InfoText3()
{
    world_.Log("InfoText3");
    return data.info3;
}
float FakeStationInfo::Latitude()
{
    world_.Log("Latitude");
    return data.latitude;
}
float FakeStationInfo::Longitude()
{
    world_.Log("Longitude");
    return data.longitude;
}

FakeApplication::FakeApplication(FakeWorld& world, std::shared_ptr<FakeMap> map) : world_(world), map_(std::move(map))
{
    ++world_.applicationsCreated;
    ++world_.applicationsAlive;
}
FakeApplication::~FakeApplication() { --world_.applicationsAlive; }

std::shared_ptr<host::Map> FakeApplication::GetMap()
{
    world_.Log("GetMap");
    return map_;
}

bool FakeApplication::GetStationInfo(host::StationInfo& info)
{
    auto& fake = dynamic_cast<FakeStationInfo&>(info);
    const auto found = world_.stations.find(fake.call);
    world_.Log("GetStationInfo " + fake.call + (found != world_.stations.end() ? " true" : " false"));
    if (found == world_.stations.end())
        return false;
    fake.data = found->second;
    return true;
}

void FakeApplication::DistanceAndBearing(double lat1, double lon1, double lat2, double lon2, double& distance,
                                         double& bearing, bool flag)
{
    world_.distanceAndBearing(lat1, lon1, lat2, lon2, distance, bearing);
    world_.Log(Join({"DistanceAndBearing", Num(lat1), Num(lon1), Num(lat2), Num(lon2), flag ? "true" : "false"}));
}

std::vector<std::string> FakeApplication::GetObjectList()
{
    world_.Log("GetObjectList");
    return world_.objectList;
}

std::int16_t FakeApplication::CreateObject(const host::ObjectRecord& record)
{
    world_.Log(Join({"CreateObject", record.Name(), Num(record.Latitude()), Num(record.Longitude()), record.Comment(),
                     std::string(1, record.Symbol1()), std::string(1, record.Symbol2()), Num(record.Value1()),
                     Num(record.Value2()), record.Flag() ? "true" : "false"}));
    world_.objectList.push_back("*" + record.Name());
    return world_.createObjectResult;
}

void FakeApplication::RemoveObject(const std::string& name, bool flag)
{
    world_.Log(Join({"RemoveObject", name, flag ? "true" : "false"}));
    for (std::size_t i = 1; i < world_.objectList.size(); ++i)
        if (world_.objectList[i] == "*" + name) {
            world_.objectList.erase(world_.objectList.begin() + static_cast<std::ptrdiff_t>(i));
            break;
        }
}

std::unique_ptr<host::Application> FakeHostFactory::CreateApplication()
{
    if (!failure.empty())
        throw host::HostError(failure);
    return std::make_unique<FakeApplication>(world_, map_);
}

std::unique_ptr<host::StationInfo> FakeHostFactory::CreateStationInfo()
{
    return std::make_unique<FakeStationInfo>(world_);
}

std::unique_ptr<host::ObjectRecord> FakeHostFactory::CreateObjectRecord()
{
    return std::make_unique<host::PlainObjectRecord>();
}

} // namespace tarvio::test
