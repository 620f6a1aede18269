#pragma once

#include "HuntSession.h"

#include "df/io/DfSource.h"
#include "df/station/DfSettings.h"
#include "df/station/DfSink.h"
#include "timing/Scheduler.h"

#include <memory>
#include <string>

namespace tarvio {

namespace host {
class LinkedHost;
} // namespace host

/// Tarvio as a DF station in the running program: the DF source section DF asks for
/// (df::MakeDfSource, MyCall the station of every bearing; nothing for Source=none) and where
/// its results go.
///
/// - Each own observation goes into the hunt (HuntSession::BearingHeard) as MyCall's, marked
///   own, at the hunt's time (the session's clock is the source's clock).
/// - With TransmitBearings on, each also goes to the linked side's SendBearing (the live host:
///   an APRS DF report from MyCall under the rules of our objects). A refusal is one status
///   line when the reason changes ("Our DF reports not sent: MyCall is N0CALL"), and
///   "Our DF reports go on the air again" when one is taken after refusals. A host without a
///   linked side (the embedded host) sends nothing: one status line says so when the source is
///   made.
/// - The source's status lines go to the status log as they are ("KrakenSDR
///   http://10.0.0.5:8081/doa.xml: receiving bearings").
///
/// Everything on the user-interface thread; the session, scheduler and linked side outlive this
/// object, which closes the source's connections when it is destroyed.
class OwnStation final : private df::DfSink {
public:
    /// What a host without a linked side says once with TransmitBearings on.
    static constexpr const char* kNoLinkedSide =
        "Our DF reports not sent: this host has no link to put them on the air (Link=kiss or aprs-is in "
        "section HOST sends them)";

    /// linked: the host's linked side (nullptr: none). statusLine: one line for the status log.
    OwnStation(const df::DfSettings& settings, const std::string& myCall, timing::Scheduler& scheduler,
               HuntSession& session, host::LinkedHost* linked, HuntSession::StatusLine statusLine);
    ~OwnStation() override;
    OwnStation(const OwnStation&) = delete;
    OwnStation& operator=(const OwnStation&) = delete;

    /// Whether a source runs (false for Source=none).
    bool Running() const { return source_ != nullptr; }
    /// The source's results go here (the tests hand results in directly).
    df::DfSink& Sink() { return *this; }

private:
    void Observed(const df::OwnObservation& observation) override;
    void Status(const std::string& line) override;

    HuntSession& session_;
    host::LinkedHost* linked_;
    bool transmit_;
    HuntSession::StatusLine statusLine_;
    std::string refusal_; ///< why the last report was not sent; empty when it was
    std::unique_ptr<df::DfSource> source_;
};

} // namespace tarvio
