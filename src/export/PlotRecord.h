#pragma once

#include <optional>
#include <string>
#include <vector>

namespace tarvio::exporting {

/// A position on the WGS84 ellipsoid.
struct Position {
    double latitude = 0;  ///< degrees, north positive
    double longitude = 0; ///< degrees, east positive
};

/// A line through positions in the order given.
using Polyline = std::vector<Position>;

/// What a station reported.
struct StationReport {
    Position position;   ///< degrees
    double bearing = 0;  ///< degrees clockwise from true north
    double accuracy = 0; ///< plus or minus degrees as reported; 0 when none was given
};

/// One station of the plot, with the lines drawn for it.
struct StationEntry {
    std::string call;                  ///< call-sign as typed, UTF-8 (any text)
    std::optional<StationReport> report; ///< none when the station has no usable report
    std::string noReport;              ///< why there is no report, e.g. "no data" or "invalid data"
    Polyline bearingLine;              ///< from the station along its bearing to the map edge; empty when none
    Polyline lowerLine;                ///< at bearing minus accuracy; empty when none
    Polyline upperLine;                ///< at bearing plus accuracy; empty when none
};

/// The crossing of one pair of stations' bearing lines.
struct PairCrossing {
    std::string pair;                 ///< the pair, e.g. "1-2" or "DL1ABC-DB0XYZ", UTF-8
    std::optional<Position> position; ///< the crossing; none when the pair gave none
    std::string failure;              ///< why there is no crossing, e.g. "same bearings "
};

/// The classic fix: the average of the pair crossings, where the fix object stands.
struct ClassicFix {
    Position position;          ///< degrees
    std::string objectName;     ///< the fix object's name, e.g. "RDFFIX0"
    std::string contributors;   ///< call-signs of the contributing stations, e.g. "DL1ABC,DB0XYZ"
};

/// The best estimate with its 95 % error ellipse.
struct BestEstimate {
    Position position;            ///< degrees
    double semiMajor = 0;         ///< metres, long half-axis of the 95 % ellipse
    double semiMinor = 0;         ///< metres, short half-axis
    double azimuth = 0;           ///< degrees clockwise from north of the long axis
    Polyline ellipse;             ///< the ellipse as a ring of positions (closed or not)
    bool bearingsDisagree = false; ///< the bearings do not fit one point within their accuracy
    bool approximate = false;      ///< the ellipse is only a rough guide
};

/// One bearing of the hunt's log.
struct HuntBearing {
    std::string station;    ///< call-sign of the station that took it, UTF-8
    std::string time;       ///< when it was last heard, UTC, ISO 8601 with milliseconds ("2026-12-17T14:02:11.250Z")
    std::string firstHeard; ///< when it was first heard, the same way
    int reports = 1;        ///< how often the same report was heard
    Position position;      ///< degrees: where the station was when it took it
    double bearing = 0;     ///< degrees clockwise from true north
    double sigma = 0;       ///< degrees, the standard deviation of its error
    std::string source;     ///< the kind of source: "DF report", "comment", "status", "scenario", "KrakenSDR", "Doppler"
    bool mobile = false;    ///< a moving station's bearing; else a fixed station's
    bool own = false;       ///< taken by our own receiver
    /// What the hunt estimate made of it: "used", "down-weighted", "rejected", "left out",
    /// "unusable", or empty when no estimate has seen it yet.
    std::string verdict;
    double residual = 0;    ///< degrees, the bearing minus the azimuth to the hunt estimate; NaN: none
    Polyline line;          ///< from the station along its bearing, as the map draws it
};

/// The estimate over the whole hunt with its 95 % error ellipse.
struct HuntEstimateRecord {
    Position position;             ///< degrees
    double semiMajor = 0;          ///< metres, long half-axis of the 95 % ellipse
    double semiMinor = 0;          ///< metres, short half-axis
    double azimuth = 0;            ///< degrees clockwise from north of the long axis
    Polyline ellipse;              ///< the ellipse as a ring of positions (closed or not)
    int bearings = 0;              ///< bearings of the hunt it used (not left out, not unusable)
    int stations = 0;              ///< their stations
    int rejected = 0;              ///< bearings it rejected
    bool bearingsDisagree = false; ///< the bearings do not fit one point within their accuracy
    bool approximate = false;      ///< the ellipse is only a rough guide
    std::string objectName;        ///< the fix object, when the plot placed it here; else empty
};

/// The hunt: every bearing of its log that the station filter includes, and its estimate.
struct HuntRecord {
    std::vector<HuntBearing> bearings;          ///< oldest last heard first
    std::optional<HuntEstimateRecord> estimate; ///< none when there is none
    bool Empty() const { return bearings.empty() && !estimate; }
};

/// Everything the last plot run found and drew.
struct PlotRecord {
    std::string time;                       ///< when the plot ran, ISO 8601 (e.g. "2024-06-01T10:15:00Z"); may be empty
    std::vector<StationEntry> stations;     ///< in the order of the main window
    std::vector<PairCrossing> crossings;    ///< the pairs in the order they were intersected
    std::optional<ClassicFix> classicFix;   ///< none when no pair crossed
    std::optional<BestEstimate> bestEstimate; ///< none when off or when there is no estimate
    HuntRecord hunt;                          ///< empty when the hunt has no bearings
};

} // namespace tarvio::exporting
