#pragma once

// The live host on stand-in links and manual time: what the host sends is recorded, what it
// receives is fed by the test.

#include "aprs/Transmit.h"
#include "host/Application.h"
#include "host/LinkedHost.h"
#include "host/ObjectRecord.h"
#include "hosts/live/LiveHostFactory.h"
#include "hosts/live/link/Link.h"
#include "mapscene/MapDisplay.h"
#include "support/ManualClock.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace tarvio::test {

/// A link whose other side is the test: it is up when the test says so, and keeps what the
/// host sends as TNC2 lines ("N0TEST>APZTAR,WIDE1-1,WIDE2-1:;RDFFIX0  *...").
class StandInLink final : public live::Link {
public:
    explicit StandInLink(std::string name, bool transmits = true, std::string kind = "TNC")
        : name_(std::move(name)), kind_(std::move(kind)), transmits_(transmits)
    {
    }

    const std::string& Name() const override { return name_; }
    std::string_view Kind() const override { return kind_; }
    void Start(live::LinkEvents& events) override
    {
        events_ = &events;
        if (up_)
            events_->LinkUp(*this);
    }
    bool Transmits() const override { return transmits_; }
    bool Up() const override { return up_ && events_ != nullptr; }
    bool Send(const aprs::FrameBuilder& builder, std::string_view info) override
    {
        if (!Up())
            return false;
        sent.push_back(builder.RadioLine(info).Value());
        return true;
    }
    void WatchedChanged(const std::vector<std::string>& calls) override { watched = calls; }

    /// The other side delivers one packet line (TNC2).
    void Deliver(const std::string& line) { events_->LineReceived(*this, line); }
    /// The other side delivers one AX.25 frame (a TNC's).
    void DeliverFrame(std::span<const std::uint8_t> frame) { events_->FrameReceived(*this, frame); }
    /// The link's state changed: it says so in a status line.
    void Say(const std::string& line) { events_->LinkStatus(*this, line); }
    /// The link goes up (the host is told) or down.
    void SetUp(bool up)
    {
        up_ = up;
        if (up_ && events_)
            events_->LinkUp(*this);
    }
    bool Started() const { return events_ != nullptr; }

    std::vector<std::string> sent;    ///< what went out, as TNC2 lines
    std::vector<std::string> watched; ///< the watched call-signs last told

private:
    std::string name_;
    std::string kind_;
    bool transmits_;
    bool up_ = true;
    live::LinkEvents* events_ = nullptr;
};

/// Records what the host shows in its map window.
class StatusDisplay final : public mapscene::MapDisplay {
public:
    void WorldChanged() override { ++changes; }
    void HostClosing() override {}
    void ShowStatus(const std::string& text) override { status.push_back(text); }
    void ShowFields(const std::vector<mapscene::StatusField>& shown) override { fields = shown; }

    /// The fields' texts now.
    std::vector<std::string> FieldTexts() const
    {
        std::vector<std::string> texts;
        for (const mapscene::StatusField& field : fields)
            texts.push_back(field.text);
        return texts;
    }

    int changes = 0;
    std::vector<std::string> status;          ///< every message shown, in order ("" takes one back)
    std::vector<mapscene::StatusField> fields; ///< the permanent fields now
};

/// Records what the live host's linked side tells the program.
class LinkedRecorder final : public host::LinkedHostEvents {
public:
    void LinkChanged(const std::string& line) override { links.push_back(line); }
    void News(const std::string& line) override { news.push_back(line); }

    std::vector<std::string> links;
    std::vector<std::string> news;
};

/// The record the fix publication fills: the DF symbol given as "\\" then "/", the two values
/// and the flag that are not sent.
inline host::PlainObjectRecord FixRecord(const std::string& name, float latitude, float longitude,
                                         const std::string& comment = "TARVIO using NOCALL1,NOCALL2")
{
    host::PlainObjectRecord record;
    record.SetName(name);
    record.SetLatitude(latitude);
    record.SetLongitude(longitude);
    record.SetComment(comment);
    record.SetSymbol1('\\');
    record.SetSymbol2('/');
    record.SetValue1(-32768);
    record.SetValue2(-32768);
    record.SetFlag(true);
    return record;
}

/// The settings of the rig: a valid MyCall, the usual path, no start view.
inline live::LiveSettings RigSettings()
{
    live::LiveSettings settings;
    settings.myCall = "N0TEST";
    settings.version = "1.0.0";
    return settings;
}

/// A stand-in link of a rig: its name, whether it transmits, its kind.
struct StandInLinkSetup {
    std::string name = "stand-in";
    bool transmits = true;
    std::string kind = "TNC";
};

/// The live host of settings on stand-in links (one that transmits unless told otherwise),
/// with manual time and a status display; capture: where it captures what it receives.
class LiveRig {
public:
    explicit LiveRig(const live::LiveSettings& settings = RigSettings(),
                     std::vector<StandInLinkSetup> setups = {StandInLinkSetup()},
                     std::shared_ptr<live::CaptureStore> capture = nullptr)
        : factory(settings, {scheduler, clock, nullptr, std::move(capture)},
                  [this, setups](const live::LiveSettings&, timing::Scheduler&) {
                      std::vector<std::unique_ptr<live::Link>> made;
                      for (const StandInLinkSetup& setup : setups) {
                          auto one = std::make_unique<StandInLink>(setup.name, setup.transmits, setup.kind);
                          links.push_back(one.get());
                          made.push_back(std::move(one));
                      }
                      link = links.front();
                      return made;
                  },
                  [this](mapscene::MapScene&) {
                      auto made = std::make_unique<StatusDisplay>();
                      display = made.get();
                      return std::unique_ptr<mapscene::MapDisplay>(std::move(made));
                  })
    {
    }

    live::LiveHost& Host() { return factory.Host(); }

    std::shared_ptr<ManualScheduler> scheduler = std::make_shared<ManualScheduler>();
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>(*scheduler);
    StandInLink* link = nullptr;       ///< the first link
    std::vector<StandInLink*> links;   ///< every link, in order
    StatusDisplay* display = nullptr;
    live::LiveHostFactory factory;
};

} // namespace tarvio::test
