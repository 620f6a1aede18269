#include "GeoJsonFormat.h"

#include "RecordGeometry.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

#include <cmath>
#include <tuple>

namespace tarvio::exporting {
namespace {

QString Text(const std::string& utf8)
{
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

QJsonArray Coordinates(const Position& p)
{
    return QJsonArray{p.longitude, p.latitude};
}

QJsonArray Coordinates(const Polyline& line)
{
    QJsonArray array;
    for (const Position& p : line)
        array.append(Coordinates(p));
    return array;
}

QJsonValue PointGeometry(const std::optional<Position>& position)
{
    if (!position || !Finite(*position))
        return QJsonValue::Null;
    return QJsonObject{{"type", "Point"}, {"coordinates", Coordinates(*position)}};
}

QJsonValue LineGeometry(const Polyline& line)
{
    const std::optional<Polyline> writable = WritableLine(line);
    if (!writable)
        return QJsonValue::Null;
    return QJsonObject{{"type", "LineString"}, {"coordinates", Coordinates(*writable)}};
}

QJsonValue PolygonGeometry(const Polyline& ring)
{
    const std::optional<Polyline> writable = WritableRing(ring);
    if (!writable)
        return QJsonValue::Null;
    return QJsonObject{{"type", "Polygon"}, {"coordinates", QJsonArray{Coordinates(*writable)}}};
}

/// Sets a number property; a number that is not finite is left out.
void SetNumber(QJsonObject& properties, const char* key, double value)
{
    if (std::isfinite(value))
        properties.insert(QLatin1String(key), value);
}

/// degrees brought into 0 to under 360.
double NormalBearing(double degrees)
{
    const double turned = std::fmod(degrees, 360.0);
    return turned < 0 ? turned + 360 : turned;
}

QJsonObject Feature(const QJsonValue& geometry, const QJsonObject& properties)
{
    return QJsonObject{{"type", "Feature"}, {"geometry", geometry}, {"properties", properties}};
}

QJsonObject EstimateProperties(const char* kind, const BestEstimate& estimate)
{
    QJsonObject properties{{"kind", kind},
                           {"bearings_disagree", estimate.bearingsDisagree},
                           {"ellipse_approximate", estimate.approximate}};
    SetNumber(properties, "semi_major_m", estimate.semiMajor);
    SetNumber(properties, "semi_minor_m", estimate.semiMinor);
    SetNumber(properties, "major_azimuth_deg", estimate.azimuth);
    return properties;
}

QJsonObject HuntBearingProperties(const HuntBearing& bearing)
{
    QJsonObject properties{{"kind", "hunt-bearing"},
                           {"call", Text(bearing.station)},
                           {"time", Text(bearing.time)},
                           {"first_heard", Text(bearing.firstHeard)},
                           {"reports", bearing.reports},
                           {"source", Text(bearing.source)},
                           {"motion", bearing.mobile ? "mobile" : "fixed"},
                           {"own", bearing.own},
                           {"verdict", Text(bearing.verdict)}};
    SetNumber(properties, "bearing_deg", bearing.bearing);
    SetNumber(properties, "sigma_deg", bearing.sigma);
    SetNumber(properties, "residual_deg", bearing.residual);
    return properties;
}

QJsonObject HuntEstimateProperties(const char* kind, const HuntEstimateRecord& estimate)
{
    QJsonObject properties{{"kind", kind},
                           {"bearings", estimate.bearings},
                           {"stations", estimate.stations},
                           {"rejected", estimate.rejected},
                           {"bearings_disagree", estimate.bearingsDisagree},
                           {"ellipse_approximate", estimate.approximate}};
    SetNumber(properties, "semi_major_m", estimate.semiMajor);
    SetNumber(properties, "semi_minor_m", estimate.semiMinor);
    SetNumber(properties, "major_azimuth_deg", estimate.azimuth);
    if (!estimate.objectName.empty())
        properties.insert("object", Text(estimate.objectName));
    return properties;
}

} // namespace

std::string GeoJsonFormat::Encode(const PlotRecord& record) const
{
    QJsonArray features;
    for (const StationEntry& station : record.stations) {
        QJsonObject properties{{"kind", "station"}, {"call", Text(station.call)}};
        std::optional<Position> position;
        if (station.report) {
            position = station.report->position;
            SetNumber(properties, "bearing_deg", station.report->bearing);
            SetNumber(properties, "accuracy_deg", station.report->accuracy);
        } else {
            properties.insert("reason", Text(station.noReport));
        }
        features.append(Feature(PointGeometry(position), properties));
    }
    for (const StationEntry& station : record.stations) {
        if (station.bearingLine.empty())
            continue;
        QJsonObject properties{{"kind", "bearing-line"}, {"call", Text(station.call)}};
        if (station.report)
            SetNumber(properties, "bearing_deg", station.report->bearing);
        features.append(Feature(LineGeometry(station.bearingLine), properties));
    }
    for (const StationEntry& station : record.stations) {
        for (const auto& [side, line, sign] : {std::tuple{"lower", &StationEntry::lowerLine, -1.0},
                                               std::tuple{"upper", &StationEntry::upperLine, 1.0}}) {
            if ((station.*line).empty())
                continue;
            QJsonObject properties{{"kind", "accuracy-line"}, {"call", Text(station.call)}, {"side", side}};
            if (station.report)
                SetNumber(properties, "bearing_deg",
                          NormalBearing(station.report->bearing + sign * station.report->accuracy));
            features.append(Feature(LineGeometry(station.*line), properties));
        }
    }
    for (const PairCrossing& crossing : record.crossings) {
        QJsonObject properties{{"kind", "crossing"}, {"pair", Text(crossing.pair)}};
        if (!crossing.position)
            properties.insert("reason", Text(crossing.failure));
        features.append(Feature(PointGeometry(crossing.position), properties));
    }
    if (record.classicFix) {
        const ClassicFix& fix = *record.classicFix;
        features.append(Feature(PointGeometry(fix.position), QJsonObject{{"kind", "classic-fix"},
                                                                        {"object", Text(fix.objectName)},
                                                                        {"contributors", Text(fix.contributors)}}));
    }
    if (record.bestEstimate) {
        const BestEstimate& estimate = *record.bestEstimate;
        features.append(Feature(PointGeometry(estimate.position), EstimateProperties("best-estimate", estimate)));
        features.append(Feature(PolygonGeometry(estimate.ellipse), EstimateProperties("error-ellipse", estimate)));
    }
    for (const HuntBearing& bearing : record.hunt.bearings)
        features.append(Feature(LineGeometry(bearing.line), HuntBearingProperties(bearing)));
    if (record.hunt.estimate) {
        const HuntEstimateRecord& estimate = *record.hunt.estimate;
        features.append(Feature(PointGeometry(estimate.position), HuntEstimateProperties("hunt-estimate", estimate)));
        features.append(Feature(PolygonGeometry(estimate.ellipse), HuntEstimateProperties("hunt-ellipse", estimate)));
    }

    QJsonObject collection{{"type", "FeatureCollection"}, {"name", "tarvio-plot"}, {"features", features}};
    if (!record.time.empty())
        collection.insert("plotted", Text(record.time));
    return QJsonDocument(collection).toJson(QJsonDocument::Indented).toStdString();
}

} // namespace tarvio::exporting
