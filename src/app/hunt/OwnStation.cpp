/*
 * Feeds the program's own DF source into the hunt as bearings marked own. When transmitting is on
 * and a linked side exists, it also sends them on the air. A send refusal goes to the status log
 * only when its reason changes.
 */
#include "OwnStation.h"

#include "host/LinkedHost.h"

namespace tarvio {

OwnStation::OwnStation(const df::DfSettings& settings, const std::string& myCall, timing::Scheduler& scheduler,
                       HuntSession& session, host::LinkedHost* linked, HuntSession::StatusLine statusLine)
    : session_(session), linked_(linked), transmit_(settings.transmitBearings), statusLine_(std::move(statusLine))
{
    // The source gets this object as its sink, and the result may be null when no source is
    // configured.
    source_ = df::MakeDfSource(settings, myCall, scheduler, session_.Clock(), *this);
    if (source_ && transmit_ && linked_ == nullptr)
        Status(kNoLinkedSide);
}

OwnStation::~OwnStation() = default;

void OwnStation::Observed(const df::OwnObservation& own)
{
    observation::BearingObservation bearing = own.observation;
    // The copy is marked own before it enters the log.
    bearing.own = true;
    session_.BearingHeard(bearing);
    if (!transmit_ || linked_ == nullptr)
        return;
    const std::string why = linked_->SendBearing(host::OwnBearing{bearing, own.course, own.speed});
    // refusal_ starts empty, so a first success writes nothing. Repeated refusals with the same
    // reason write one line, and the first success after a refusal writes "again".
    if (why == refusal_)
        return;
    if (!why.empty())
        Status("Our DF reports not sent: " + why);
    else
        Status("Our DF reports go on the air again");
    refusal_ = why;
}

void OwnStation::Status(const std::string& line)
{
    if (statusLine_)
        statusLine_(line);
}

} // namespace tarvio
