#include "StationTable.h"

#include "Tnc2.h"

#include <algorithm>
#include <cstdio>

namespace tarvio::aprs {

namespace {

/// Half the beamwidth of a DF quality Q, degrees rounded up (Q 1 = 240 degrees ... 9 = 1 degree).
constexpr std::array<int, 10> kHalfBeamwidth = {0, 120, 60, 32, 16, 8, 4, 2, 1, 1};

void AppendAge(std::string& out, std::chrono::seconds age)
{
    char text[48];
    const long long seconds = std::max<long long>(age.count(), 0);
    if (seconds < 60)
        std::snprintf(text, sizeof text, "%lld s ago", seconds);
    else if (seconds < 3600)
        std::snprintf(text, sizeof text, "%lld min ago", seconds / 60);
    else
        std::snprintf(text, sizeof text, "%lld h %02lld min ago", seconds / 3600, seconds / 60 % 60);
    out += text;
}

} // namespace

StationTable::StationTable(const Clock& clock, std::chrono::minutes expiry) : clock_(clock), expiry_(expiry)
{
    SetExpiry(expiry);
}

void StationTable::SetExpiry(std::chrono::minutes expiry)
{
    expiry_ = std::max(expiry, std::chrono::minutes(1));
}

bool StationTable::Fresh(const Report& report, TimePoint now) const { return now - report.heard < expiry_; }

void StationTable::TakePosition(Report& report, const AprsPacket& packet)
{
    report.latitude = packet.position->latitude;
    report.longitude = packet.position->longitude;
    report.ambiguity = packet.position->ambiguity;
    report.symbolTable = packet.symbolTable;
    report.symbolCode = packet.symbolCode;
    report.comment.assign(packet.comment);
    report.hasPosition = true;
    report.positionIsDf = packet.df.has_value();
    if (packet.df)
        report.lastDf = packet.df;
}

StationTable::Update StationTable::Add(const DecodeResult& decoded, TimePoint receivedAt)
{
    const AprsPacket& packet = decoded.packet;
    if (decoded.outcome == Outcome::Rejected || packet.source.empty())
        return Update::Rejected;

    if (!lastPrune_ || receivedAt < *lastPrune_ || receivedAt - *lastPrune_ >= std::chrono::minutes(1)) {
        Prune(receivedAt);
        lastPrune_ = receivedAt;
    }

    auto found = stations_.find(packet.source);
    if (found == stations_.end())
        found = stations_.emplace(std::string(packet.source), Station{}).first;
    Station& station = found->second;
    if (!Fresh(station, receivedAt))
        station = Station{}; // heard again after expiring: starts afresh

    const std::size_t infoHash = TextHash{}(packet.info);
    for (const Recent& recent : station.recent)
        if (recent.infoHash == infoHash && recent.taken <= receivedAt && receivedAt - recent.taken < kDuplicateWindow)
            return Update::Duplicate;
    station.recent[station.nextRecent] = Recent{infoHash, receivedAt};
    station.nextRecent = static_cast<std::uint8_t>((station.nextRecent + 1) % station.recent.size());

    station.heard = receivedAt;
    station.path.assign(packet.path);
    if (decoded.outcome != Outcome::Decoded)
        return Update::Changed;

    switch (packet.kind) {
    case PacketKind::Position:
        if (packet.position)
            TakePosition(station, packet);
        break;
    case PacketKind::Status:
        station.status.assign(packet.status);
        break;
    case PacketKind::Object:
    case PacketKind::Item: {
        auto object = objects_.find(packet.name);
        if (object == objects_.end())
            object = objects_.emplace(std::string(packet.name), ObjectEntry{}).first;
        ObjectEntry& entry = object->second;
        if (!Fresh(entry, receivedAt))
            entry = ObjectEntry{};
        entry.heard = receivedAt;
        entry.path.assign(packet.path);
        entry.sender.assign(packet.source);
        entry.killed = packet.killed;
        entry.item = packet.kind == PacketKind::Item;
        if (packet.position)
            TakePosition(entry, packet);
        break;
    }
    case PacketKind::Message:
    case PacketKind::Other:
        break;
    }
    return Update::Changed;
}

StationInfo StationTable::Describe(const Report& report, std::string_view status, std::string_view sender,
                                   TimePoint now)
{
    using namespace std::chrono;
    StationInfo info;
    info.latitude = static_cast<float>(report.latitude * 60.0);
    info.longitude = static_cast<float>(report.longitude * 60.0);

    const sys_days day = floor<days>(report.heard);
    const hh_mm_ss time{floor<seconds>(report.heard - day)};
    char heard[40];
    std::snprintf(heard, sizeof heard, "Heard %02d:%02d:%02d UTC (", static_cast<int>(time.hours().count()),
                  static_cast<int>(time.minutes().count()), static_cast<int>(time.seconds().count()));
    std::string& text1 = info.infoText1;
    text1.reserve(48 + report.path.size() + sender.size());
    text1 += heard;
    AppendAge(text1, floor<seconds>(now - report.heard));
    text1 += ')';
    if (report.path.empty())
        text1 += " direct";
    else {
        text1 += " via ";
        AppendControlsVisible(report.path, text1);
    }
    if (!sender.empty()) {
        text1 += "; object of ";
        AppendControlsVisible(sender, text1);
    }

    AppendControlsVisible(status, info.infoText2);

    std::string& text3 = info.infoText3;
    const std::optional<DfReport>& df = report.lastDf;
    if (report.positionIsDf && df && df->hits != 0 && df->quality != 0 &&
        report.comment.find('%') == std::string::npos) {
        char group[16];
        std::snprintf(group, sizeof group, "%%%03u%%%03d", static_cast<unsigned>(df->bearing),
                      kHalfBeamwidth[df->quality]);
        text3 += group;
        if (!report.comment.empty() && report.comment.front() != ' ')
            text3 += ' ';
    }
    AppendControlsVisible(report.comment, text3);
    return info;
}

std::optional<StationInfo> StationTable::Lookup(std::string_view call, TimePoint now) const
{
    if (const auto station = stations_.find(call);
        station != stations_.end() && station->second.hasPosition && Fresh(station->second, now))
        return Describe(station->second, station->second.status, {}, now);
    if (const auto object = objects_.find(call); object != objects_.end() && object->second.hasPosition &&
                                                 !object->second.killed && Fresh(object->second, now))
        return Describe(object->second, {}, object->second.sender, now);
    return std::nullopt;
}

std::vector<HeardObject> StationTable::Objects(TimePoint now) const
{
    std::vector<HeardObject> list;
    for (const auto& [name, entry] : objects_)
        if (!entry.killed && Fresh(entry, now))
            list.push_back(HeardObject{name, entry.sender, entry.item});
    std::sort(list.begin(), list.end(), [](const HeardObject& a, const HeardObject& b) { return a.name < b.name; });
    return list;
}

void StationTable::ForEachOnMap(TimePoint now, FunctionRef<void(const MapEntry&)> visit) const
{
    const auto entryOf = [](std::string_view name, const Report& report) {
        MapEntry entry;
        entry.name = name;
        entry.latitude = report.latitude;
        entry.longitude = report.longitude;
        entry.ambiguity = report.ambiguity;
        entry.symbolTable = report.symbolTable;
        entry.symbolCode = report.symbolCode;
        if (report.positionIsDf)
            entry.df = report.lastDf;
        return entry;
    };
    for (const auto& [call, station] : stations_)
        if (station.hasPosition && Fresh(station, now))
            visit(entryOf(call, station));
    for (const auto& [name, object] : objects_)
        if (object.hasPosition && !object.killed && Fresh(object, now)) {
            MapEntry entry = entryOf(name, object);
            entry.object = true;
            entry.sender = object.sender;
            visit(entry);
        }
}

void StationTable::Prune(TimePoint now)
{
    std::erase_if(stations_, [&](const auto& item) { return !Fresh(item.second, now); });
    std::erase_if(objects_, [&](const auto& item) { return !Fresh(item.second, now); });
}

} // namespace tarvio::aprs
