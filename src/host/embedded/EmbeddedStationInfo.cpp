#include "EmbeddedStationInfo.h"

#include "EmbeddedHost.h"

namespace tarvio::embedded {

void EmbeddedStationInfo::SetCallsign(const std::string& call)
{
    call_ = call;
    host_->Record([&] { return JsonLine().Text("op", "SetCallsign").Text("call", call); });
}

void EmbeddedStationInfo::Fill(const HostStation* station) { data_ = station ? *station : HostStation{}; }

std::string EmbeddedStationInfo::Text(const char* op, const std::string& text)
{
    host_->Record([&] { return JsonLine().Text("op", op).Text("result", text); });
    return text;
}

float EmbeddedStationInfo::Number(const char* op, float value)
{
    host_->Record([&] { return JsonLine().Text("op", op).Float("result", value); });
    return value;
}

std::string EmbeddedStationInfo::InfoText1() { return Text("InfoText1", data_.info1); }
std::string EmbeddedStationInfo::InfoText2() { return Text("InfoText2", data_.info2); }
std::string EmbeddedStationInfo::InfoText3() { return Text("InfoText3", data_.info3); }
float EmbeddedStationInfo::Latitude() { return Number("Latitude", data_.latitude); }
float EmbeddedStationInfo::Longitude() { return Number("Longitude", data_.longitude); }

} // namespace tarvio::embedded
