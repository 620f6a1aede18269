#include "PlotCommand.h"

#include "PlotEstimate.h"
#include "PlotRunExport.h"
#include "core/ChkIntersection.h"
#include "core/FormatCoordinate.h"
#include "core/GeneralNumber.h"
#include "core/SolveFix.h"
#include "host/HostError.h"
#include "mapoutput/FixPublisher.h"
#include "mapoutput/MapDrawer.h"
#include "stations/StationLookup.h"
#include "common/StatusLog.h"

namespace tarvio {

namespace {

/// One status line for a host operation that failed; what follows it in the command is skipped.
void LogHostError(TextBox& status, const std::string& message)
{
    AppendStatus(status, "***** Host error: " + OneLine(message) + " *****\r\n");
}

/// A position of the estimate on the host's map.
geo::MapPoint OnMap(const estimate::GeoPoint& point) { return geo::MapPoint::Of(estimate::GeoOf(point)); }

/// The menu that sets the ignore distance, as its captions read.
constexpr const char* kIgnoreDistanceMenu = "Options > ignore intersection if distance more then";

/// The position as the host gets it (FixPublisher: degrees rounded to singles), to tell whether
/// the hunt estimate moved.
bool SameForHost(const geo::GeoPoint& a, const geo::GeoPoint& b)
{
    return static_cast<float>(a.latitude.degrees().value()) == static_cast<float>(b.latitude.degrees().value()) &&
           static_cast<float>(a.longitude.degrees().value()) == static_cast<float>(b.longitude.degrees().value());
}

/// Puts the fix object at the hunt estimate (Publish the hunt estimate) by the fix publisher's
/// rules: withdrawn and created again only when it moved since the plot command last put it
/// there (or it stood at a classic fix), its label saying so as for a classic fix.
void PublishHuntFix(ProgramState& state, const PlotControls& controls, host::HostFactory& factory,
                    const HuntFix& fix)
{
    if (state.huntFixPublished && SameForHost(*state.huntFixPublished, fix.position)) {
        if (!state.strFixName.empty())
            controls.objectState->SetText("Object " + state.strFixName + " at same location.");
        return;
    }
    FixPublisher publisher(factory, state.strFixName, *controls.status);
    const bool placed = publisher.PublishFix(fix.position, HuntComment(fix));
    controls.objectState->SetText(placed ? "Object " + state.strFixName + " at new location."
                                         : FixPublisher::kNoFreeName);
    // No free name: nothing stands there, and the next run tries again.
    state.huntFixPublished = placed ? std::optional<geo::GeoPoint>(fix.position) : std::nullopt;
}

/// The plot command's steps; host failures (HostError) reach the caller. The classic steps
/// come first and are the same whatever the options; with Best estimate on, the estimate is
/// drawn and logged after them. The run's record becomes the last plot, which is then written
/// to the export file when one is set.
PlotOutcome Plot(ProgramState& state, const PlotControls& controls, host::HostFactory& factory,
                 host::Application& application, host::Map& map)
{
    PlotOutcome outcome;
    outcome.ignoreDistanceMetres = state.options.dblIgnoreDistance;
    PlotRun run;
    run.began = std::chrono::system_clock::now();

    Stations& stations = state.stations;
    for (std::size_t i = 0; i < stations.size(); ++i) {
        stations[i].strCall = controls.callSigns[i]->Text();
        stations[i].intBearing = kMissing;
        stations[i].position = kMissingPoint;
        run.calls[i] = stations[i].strCall;
    }
    for (StationRecord& station : stations)
        station.intUseCount = 0;

    MapDrawer drawer(map, state.options);
    StationLookup lookup(factory, application, drawer, *controls.status, stations);
    for (std::size_t i = 0; i < stations.size(); ++i)
        run.stations[i] = lookup.LookupStation(controls.callSigns[i]->Text(), *controls.bearings[i]);

    const IntersectionContext context{stations, map, application, state.options.dblIgnoreDistance};
    const PairIntersection intersect = [&context](std::int16_t iDF1, std::int16_t iDF2, std::string& strResult,
                                                  geo::MapPoint& crossing) {
        return ChkIntersection(context, iDF1, iDF2, strResult, crossing);
    };
    FixSolution solution = SolveFix(stations, state.lastFix, intersect);
    for (std::size_t p = 0; p < solution.pairs.size(); ++p) {
        const PairResult& pair = solution.pairs[p];
        if (pair.success) {
            drawer.DrawMarker(pair.crossing);
            controls.pairs[p]->SetText(PointText(pair.crossing));
        } else {
            controls.pairs[p]->SetText(pair.text);
        }
    }

    // With Publish the hunt estimate on and a hunt estimate there, the fix object goes there
    // instead of to the classic fix, also when the three boxes give no fix.
    std::optional<HuntFix> huntFix;
    if (state.options.blnPublishHuntEstimate && state.hunt != nullptr)
        huntFix = state.hunt->Fix();

    outcome.solved = solution.count > 0 || huntFix.has_value();
    if (solution.count == 0) {
        controls.solution->SetText("No solution");
        for (const PairResult& pair : solution.pairs)
            outcome.beyondIgnoreDistance |= std::string_view(pair.text).starts_with(kBeyondIgnoreDistance);
        if (huntFix)
            PublishHuntFix(state, controls, factory, *huntFix);
    } else {
        if (huntFix) {
            PublishHuntFix(state, controls, factory, *huntFix);
        } else if (solution.moved || state.huntFixPublished) {
            // A classic fix that stayed put while the object stood at the hunt estimate moves it back.
            FixPublisher publisher(factory, state.strFixName, *controls.status);
            const bool placed = publisher.PublishFix(solution.fix.Position(), "TARVIO using " + solution.contributors);
            controls.objectState->SetText(placed ? "Object " + state.strFixName + " at new location."
                                                 : FixPublisher::kNoFreeName);
            state.huntFixPublished.reset();
        } else if (!state.strFixName.empty()) {
            controls.objectState->SetText("Object " + state.strFixName + " at same location.");
        }
        // A fix that stays where no object could be placed keeps the label's word on that.

        drawer.DrawMarker(solution.fix);
        controls.solution->SetText(PointText(solution.fix));
        if (!state.huntFixPublished)
            run.objectName = state.strFixName;
    }
    run.solution = std::move(solution);

    if (state.options.blnBestEstimate) {
        run.best = EstimateRun(run);
        if (const auto& found = run.best->outcome.estimate) {
            std::vector<geo::MapPoint> ellipse;
            ellipse.reserve(run.best->ellipse.size());
            for (const estimate::GeoPoint& vertex : run.best->ellipse)
                ellipse.push_back(OnMap(vertex));
            drawer.DrawEstimate(OnMap(found->fix), ellipse);
        }
        AppendStatusLine(*controls.status, EstimateLine(*run.best));
    }

    state.lastPlot = std::move(run);
    if (!state.options.strExportFile.empty())
        if (const std::optional<std::string> failure =
                ExportRun(*state.lastPlot, state.options.strExportFile, CurrentHunt(state)))
            AppendStatusLine(*controls.status, *failure);
    return outcome;
}

/// A distance in metres as the pair texts write it in kilometres: "1 km".
std::string Kilometres(double metres) { return GeneralNumber(metres / 1000, 15) + " km"; }

} // namespace

std::string IgnoreDistanceHint(double ignoreDistanceMetres)
{
    return "Crossings over " + Kilometres(ignoreDistanceMetres) + " away are ignored: " + kIgnoreDistanceMenu;
}

std::string IgnoreDistanceTip(std::string_view pairText)
{
    if (!pairText.starts_with(kBeyondIgnoreDistance))
        return {};
    std::string_view distance = pairText.substr(kBeyondIgnoreDistance.size());
    if (distance.ends_with('.'))
        distance.remove_suffix(1);
    return "The lines cross more than " + std::string(distance) + " from the stations. Allow more in " +
           kIgnoreDistanceMenu;
}

PlotCommand::PlotCommand(ProgramState& state, const PlotControls& controls, host::HostFactory& factory,
                         host::Application& application, host::Map& map, char decimalSeparator,
                         PlotObserver* observer)
    : state_(state), controls_(controls), factory_(factory), application_(application), map_(map),
      decimalSeparator_(decimalSeparator), observer_(observer)
{
}

void PlotCommand::Run()
{
    if (observer_)
        observer_->PlotBegins();
    try {
        const PlotOutcome outcome = Plot(state_, controls_, factory_, application_, map_);
        if (observer_)
            observer_->PlotEnded(outcome);
    } catch (const host::HostError& error) {
        LogHostError(*controls_.status, error.what());
    }
}

void PlotCommand::LookupStation(const std::string& strCallsign, TextBox& bearingBox)
{
    try {
        MapDrawer drawer(map_, state_.options);
        StationLookup lookup(factory_, application_, drawer, *controls_.status, state_.stations);
        lookup.LookupStation(strCallsign, bearingBox);
    } catch (const host::HostError& error) {
        LogHostError(*controls_.status, error.what());
    }
}

void PlotCommand::MapHasChanged()
{
    if (state_.options.blnReplot)
        Run();
    AppendStatus(*controls_.status, "MapHasChanged()\r\n");
}

void PlotCommand::MapRedrawn()
{
    if (state_.options.blnReplot)
        Run();
    AppendStatus(*controls_.status, "MapRedrawn()\r\n");
}

void PlotCommand::NotifyBeacon(const std::string& text, float value1, float value2)
{
    AppendStatus(*controls_.status, NotifyBeaconLine(text, value1, value2, decimalSeparator_));
}

} // namespace tarvio
