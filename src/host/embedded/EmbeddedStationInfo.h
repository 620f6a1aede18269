#pragma once

#include "HostStation.h"
#include "host/StationInfo.h"

#include <memory>
#include <string>

namespace tarvio::embedded {

class EmbeddedHost;

/// The embedded host's station-information object: a call-sign, and what
/// EmbeddedApplication::GetStationInfo last filled in for it (empty texts and 0 when nothing).
/// Every operation is written to the transcript.
class EmbeddedStationInfo final : public host::StationInfo {
public:
    explicit EmbeddedStationInfo(std::shared_ptr<EmbeddedHost> host) : host_(std::move(host)) {}

    void SetCallsign(const std::string& call) override;
    std::string InfoText1() override;
    std::string InfoText2() override;
    std::string InfoText3() override;
    float Latitude() override;
    float Longitude() override;

    /// The call-sign set, case-sensitive.
    const std::string& Call() const { return call_; }
    /// Fills the object with station (the host's GetStationInfo), or empties it.
    void Fill(const HostStation* station);

private:
    std::string Text(const char* op, const std::string& text);
    float Number(const char* op, float value);

    std::shared_ptr<EmbeddedHost> host_;
    std::string call_;
    HostStation data_;
};

} // namespace tarvio::embedded
