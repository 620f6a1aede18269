#include "HostLink.h"

#include "app/plot/PlotControls.h"
#include "common/StatusLog.h"
#include "host/Application.h"
#include "host/HostFactory.h"
#include "host/Map.h"
#include "host/StationInfo.h"
#include "app/plot/ProgramState.h"

#include <exception>

namespace tarvio {

HostLink::HostLink(HostMaker makeHost, ProgramState& state, const PlotControls& controls, char decimalSeparator,
                   std::function<void()> hostClosing, timing::Scheduler& scheduler)
    : makeHost_(std::move(makeHost)), state_(state), controls_(controls), decimalSeparator_(decimalSeparator),
      hostClosing_(std::move(hostClosing)),
      newDataPlot_(scheduler, [this] { return StationsChanged(); }, [this] { Plot(); })
{
}

HostLink::~HostLink()
{
    if (linked_)
        linked_->AdviseLinked(nullptr);
    plot_.reset();
    try {
        if (mUivMap_)
            mUivMap_->Advise(nullptr);
        if (mUIV_)
            mUIV_->Advise(nullptr);
    } catch (const std::exception&) {
        // The host is going away as well; there is nobody left to tell.
    }
}

HostLink::Busy::~Busy()
{
    if (--link_.busy_ == 0)
        link_.WriteLog();
}

void HostLink::CreateApplication()
{
    factory_ = makeHost_();
    if (hostMade_)
        hostMade_(*factory_);
    mUIV_ = factory_->CreateApplication();
    mUIV_->Advise(this);
    linked_ = host::FindLinkedHost(*factory_);
    if (linked_) {
        linked_->AdviseLinked(this);
        Log(linked_->SendingState());
    }
}

void HostLink::ObtainMap()
{
    mUivMap_ = mUIV_->GetMap();
    plot_ = std::make_unique<PlotCommand>(state_, controls_, *factory_, *mUIV_, *mUivMap_, decimalSeparator_,
                                          static_cast<PlotObserver*>(this));
    mUivMap_->Advise(this);
}

void HostLink::Plot()
{
    const Busy busy(*this);
    if (plot_)
        plot_->Run();
}

void HostLink::PlotBegins()
{
    if (linked_)
        linked_->PlotBegins();
}

void HostLink::PlotEnded(const PlotOutcome& outcome)
{
    if (linked_)
        linked_->PlotEnded(outcome.solved);
    if (mapMessage_)
        mapMessage_(outcome.beyondIgnoreDistance ? IgnoreDistanceHint(outcome.ignoreDistanceMetres) : std::string());
}

void HostLink::Log(const std::string& line)
{
    lines_.push_back(line);
    if (busy_ == 0)
        WriteLog();
}

void HostLink::WriteLog()
{
    std::vector<std::string> lines = std::move(lines_);
    lines_.clear();
    for (const std::string& line : lines)
        AppendStatusLine(*controls_.status, OneLine(line) + "\r\n");
}

void HostLink::LookupStations()
{
    if (!plot_)
        return;
    const Busy busy(*this);
    for (std::size_t i = 0; i < controls_.callSigns.size(); ++i)
        plot_->LookupStation(controls_.callSigns[i]->Text(), *controls_.bearings[i]);
}

void HostLink::DataAvailable()
{
    if (plot_ && state_.options.blnPlotOnNewData)
        newDataPlot_.DataAvailable();
}

bool HostLink::StationsChanged()
{
    if (!plot_)
        return false;
    bool changed = false;
    for (std::size_t i = 0; i < seen_.size(); ++i) {
        Seen now;
        now.call = controls_.callSigns[i]->Text();
        // The plot command looks nothing up for these either.
        if (!now.call.empty() && now.call != "Callsign") {
            try {
                auto info = factory_->CreateStationInfo();
                info->SetCallsign(now.call);
                now.found = mUIV_->GetStationInfo(*info);
                if (now.found) {
                    now.latitude = info->Latitude();
                    now.longitude = info->Longitude();
                    now.infoText3 = info->InfoText3();
                }
            } catch (const std::exception&) {
                now.found = false; // the plot command reports the host's failures
            }
        }
        // A station that went away (expired) is no new bearing.
        if (now.found && now != seen_[i])
            changed = true;
        seen_[i] = std::move(now);
    }
    return changed;
}

void HostLink::NotifyBeacon(const std::string& text, float value1, float value2)
{
    const Busy busy(*this);
    if (plot_)
        plot_->NotifyBeacon(text, value1, value2);
}

void HostLink::UIView32IsClosing()
{
    if (hostClosing_)
        hostClosing_();
}

void HostLink::MapHasChanged()
{
    const Busy busy(*this);
    if (plot_)
        plot_->MapHasChanged();
}

void HostLink::MapRedrawn()
{
    const Busy busy(*this);
    if (plot_)
        plot_->MapRedrawn();
}

} // namespace tarvio
