#include "KmlFormat.h"

#include "RecordGeometry.h"

#include <QByteArray>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <QXmlStreamWriter>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <vector>

namespace tarvio::exporting {
namespace {

/// Text as XML 1.0 may carry it: invalid UTF-8 and characters that XML forbids (control
/// characters other than tab, line feed and carriage return; U+FFFE, U+FFFF) become U+FFFD.
QString Text(const std::string& utf8)
{
    const QString text = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
    QString clean;
    clean.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            clean.append(c);
            clean.append(text.at(++i));
            continue;
        }
        const char16_t u = c.unicode();
        const bool allowed = u == 0x9 || u == 0xA || u == 0xD || (u >= 0x20 && u <= 0xD7FF) ||
                             (u >= 0xE000 && u <= 0xFFFD);
        clean.append(allowed ? c : QChar(QChar::ReplacementCharacter));
    }
    return clean;
}

QString Number(double value)
{
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

/// A number for a description text: "?" when it is not finite.
QString Shown(double value)
{
    return std::isfinite(value) ? Number(value) : QString("?");
}

QString Coordinates(const Polyline& positions)
{
    QStringList tuples;
    for (const Position& p : positions)
        tuples.append(Number(p.longitude) + ',' + Number(p.latitude));
    return tuples.join(' ');
}

double NormalBearing(double degrees)
{
    const double turned = std::fmod(degrees, 360.0);
    return turned < 0 ? turned + 360 : turned;
}

/// The two accuracy lines of a station.
struct AccuracySide {
    const char* name;
    const char* style;
    Polyline StationEntry::*line;
    double sign; ///< of the accuracy added to the bearing
};
constexpr AccuracySide kAccuracySides[] = {{"lower", "accuracy-lower", &StationEntry::lowerLine, -1.0},
                                           {"upper", "accuracy-upper", &StationEntry::upperLine, 1.0}};

/// One Data element of ExtendedData: name and value.
struct Datum {
    QString name;
    QString value;
};

class KmlWriter {
public:
    explicit KmlWriter(QByteArray& bytes) : xml_(&bytes) { xml_.setAutoFormatting(true); }

    QXmlStreamWriter& xml() { return xml_; }

    void LineStyle(const char* id, const char* colour, const char* width)
    {
        xml_.writeStartElement("Style");
        xml_.writeAttribute("id", id);
        xml_.writeStartElement("LineStyle");
        xml_.writeTextElement("color", colour);
        xml_.writeTextElement("width", width);
        xml_.writeEndElement();
        xml_.writeEndElement();
    }

    void IconStyle(const char* id, const char* colour, const char* scale)
    {
        xml_.writeStartElement("Style");
        xml_.writeAttribute("id", id);
        xml_.writeStartElement("IconStyle");
        xml_.writeTextElement("color", colour);
        xml_.writeTextElement("scale", scale);
        xml_.writeStartElement("Icon");
        xml_.writeTextElement("href", "http://maps.google.com/mapfiles/kml/shapes/placemark_circle.png");
        xml_.writeEndElement();
        xml_.writeEndElement();
        xml_.writeEndElement();
    }

    void AreaStyle(const char* id, const char* line, const char* fill)
    {
        xml_.writeStartElement("Style");
        xml_.writeAttribute("id", id);
        xml_.writeStartElement("LineStyle");
        xml_.writeTextElement("color", line);
        xml_.writeTextElement("width", "2");
        xml_.writeEndElement();
        xml_.writeStartElement("PolyStyle");
        xml_.writeTextElement("color", fill);
        xml_.writeEndElement();
        xml_.writeEndElement();
    }

    /// A Folder holding what body writes; left out when body writes nothing.
    void Folder(const char* name, bool any, const std::function<void()>& body)
    {
        if (!any)
            return;
        xml_.writeStartElement("Folder");
        xml_.writeTextElement("name", name);
        body();
        xml_.writeEndElement();
    }

    /// A Placemark; geometry writes its geometry element (or nothing).
    void Placemark(const QString& name, const QString& description, const char* style, const std::vector<Datum>& data,
                   const std::function<void()>& geometry)
    {
        xml_.writeStartElement("Placemark");
        xml_.writeTextElement("name", name);
        if (!description.isEmpty())
            xml_.writeTextElement("description", description);
        xml_.writeTextElement("styleUrl", QString("#") + style);
        if (!data.empty()) {
            xml_.writeStartElement("ExtendedData");
            for (const Datum& d : data) {
                xml_.writeStartElement("Data");
                xml_.writeAttribute("name", d.name);
                xml_.writeTextElement("value", d.value);
                xml_.writeEndElement();
            }
            xml_.writeEndElement();
        }
        geometry();
        xml_.writeEndElement();
    }

    void Point(const std::optional<Position>& position)
    {
        if (!position || !Finite(*position))
            return;
        xml_.writeStartElement("Point");
        xml_.writeTextElement("coordinates", Coordinates({*position}));
        xml_.writeEndElement();
    }

    void Line(const Polyline& line)
    {
        const std::optional<Polyline> writable = WritableLine(line);
        if (!writable)
            return;
        xml_.writeStartElement("LineString");
        xml_.writeTextElement("tessellate", "1");
        xml_.writeTextElement("coordinates", Coordinates(*writable));
        xml_.writeEndElement();
    }

    void Polygon(const Polyline& ring)
    {
        const std::optional<Polyline> writable = WritableRing(ring);
        if (!writable)
            return;
        xml_.writeStartElement("Polygon");
        xml_.writeTextElement("tessellate", "1");
        xml_.writeStartElement("outerBoundaryIs");
        xml_.writeStartElement("LinearRing");
        xml_.writeTextElement("coordinates", Coordinates(*writable));
        xml_.writeEndElement();
        xml_.writeEndElement();
        xml_.writeEndElement();
    }

private:
    QXmlStreamWriter xml_;
};

/// Adds a number datum; a number that is not finite is left out.
void AddNumber(std::vector<Datum>& data, const char* name, double value)
{
    if (std::isfinite(value))
        data.push_back({name, Number(value)});
}

std::vector<Datum> EstimateData(const BestEstimate& estimate)
{
    std::vector<Datum> data;
    AddNumber(data, "semi_major_m", estimate.semiMajor);
    AddNumber(data, "semi_minor_m", estimate.semiMinor);
    AddNumber(data, "major_azimuth_deg", estimate.azimuth);
    data.push_back({"bearings_disagree", estimate.bearingsDisagree ? "true" : "false"});
    data.push_back({"ellipse_approximate", estimate.approximate ? "true" : "false"});
    return data;
}

QString EstimateDescription(const BestEstimate& estimate)
{
    QString text = "95 % within " + Shown(std::round(estimate.semiMajor)) + " x " +
                   Shown(std::round(estimate.semiMinor)) + " m, long axis " + Shown(std::round(estimate.azimuth)) +
                   " deg";
    if (estimate.bearingsDisagree)
        text += "; bearings disagree";
    if (estimate.approximate)
        text += "; ellipse approximate";
    return text;
}

std::vector<Datum> HuntBearingData(const HuntBearing& bearing)
{
    std::vector<Datum> data{{"time", Text(bearing.time)},
                            {"first_heard", Text(bearing.firstHeard)},
                            {"reports", QString::number(bearing.reports)}};
    AddNumber(data, "bearing_deg", bearing.bearing);
    AddNumber(data, "sigma_deg", bearing.sigma);
    data.push_back({"source", Text(bearing.source)});
    data.push_back({"motion", bearing.mobile ? "mobile" : "fixed"});
    data.push_back({"own", bearing.own ? "true" : "false"});
    data.push_back({"verdict", Text(bearing.verdict)});
    AddNumber(data, "residual_deg", bearing.residual);
    return data;
}

/// "93 deg, sigma 2, DF report, fixed, 2026-12-17T14:02:11.250Z, used" (the verdict only when there is one).
QString HuntBearingDescription(const HuntBearing& bearing)
{
    QString text = Shown(bearing.bearing) + " deg, sigma " + Shown(bearing.sigma) + ", " + Text(bearing.source) +
                   ", " + (bearing.mobile ? "mobile" : "fixed") + ", " + Text(bearing.time);
    if (!bearing.verdict.empty())
        text += ", " + Text(bearing.verdict);
    return text;
}

std::vector<Datum> HuntEstimateData(const HuntEstimateRecord& estimate)
{
    std::vector<Datum> data;
    AddNumber(data, "semi_major_m", estimate.semiMajor);
    AddNumber(data, "semi_minor_m", estimate.semiMinor);
    AddNumber(data, "major_azimuth_deg", estimate.azimuth);
    data.push_back({"bearings", QString::number(estimate.bearings)});
    data.push_back({"stations", QString::number(estimate.stations)});
    data.push_back({"rejected", QString::number(estimate.rejected)});
    data.push_back({"bearings_disagree", estimate.bearingsDisagree ? "true" : "false"});
    data.push_back({"ellipse_approximate", estimate.approximate ? "true" : "false"});
    if (!estimate.objectName.empty())
        data.push_back({"object", Text(estimate.objectName)});
    return data;
}

QString HuntEstimateDescription(const HuntEstimateRecord& estimate)
{
    QString text = "95 % within " + Shown(std::round(estimate.semiMajor)) + " x " +
                   Shown(std::round(estimate.semiMinor)) + " m, long axis " + Shown(std::round(estimate.azimuth)) +
                   " deg; " + QString::number(estimate.bearings) + " bearings from " +
                   QString::number(estimate.stations) + " stations, " + QString::number(estimate.rejected) +
                   " rejected";
    if (estimate.bearingsDisagree)
        text += "; bearings disagree";
    if (estimate.approximate)
        text += "; ellipse approximate";
    return text;
}

} // namespace

std::string KmlFormat::Encode(const PlotRecord& record) const
{
    QByteArray bytes;
    KmlWriter w(bytes);
    QXmlStreamWriter& xml = w.xml();
    xml.writeStartDocument();
    xml.writeDefaultNamespace("http://www.opengis.net/kml/2.2");
    xml.writeStartElement("kml");
    xml.writeStartElement("Document");
    xml.writeTextElement("name", "Tarvio plot");
    if (!record.time.empty())
        xml.writeTextElement("description", "Plotted " + Text(record.time));

    // Colours are aabbggrr: the map's black bearing line, red lower and green upper accuracy
    // line, cyan crossings; the classic fix yellow, the best estimate and its ellipse magenta.
    w.IconStyle("station", "ff0000ff", "1.0");
    w.LineStyle("bearing-line", "ff000000", "2");
    w.LineStyle("accuracy-lower", "ff0000ff", "1");
    w.LineStyle("accuracy-upper", "ff00ff00", "1");
    w.IconStyle("crossing", "ffffff00", "0.8");
    w.IconStyle("classic-fix", "ff00ffff", "1.2");
    w.IconStyle("best-estimate", "ffff00ff", "1.2");
    w.AreaStyle("error-ellipse", "ffff00ff", "40ff00ff");
    // The hunt's as the map draws it: its bearings blue, those it rejected or that were left out
    // grey, its estimate yellow with a translucent yellow ellipse outlined in black. Only with a
    // hunt, so that a plot without one is written as ever.
    if (!record.hunt.Empty()) {
        w.LineStyle("hunt-bearing", "ffb27200", "2");
        w.LineStyle("hunt-bearing-out", "ff808080", "1");
        w.IconStyle("hunt-estimate", "ff42e4f0", "1.2");
        w.AreaStyle("hunt-ellipse", "ff000000", "6042e4f0");
    }

    const auto& stations = record.stations;
    w.Folder("Stations", !stations.empty(), [&] {
        for (const StationEntry& s : stations) {
            std::vector<Datum> data;
            QString description;
            std::optional<Position> position;
            if (s.report) {
                position = s.report->position;
                AddNumber(data, "bearing_deg", s.report->bearing);
                AddNumber(data, "accuracy_deg", s.report->accuracy);
                description = Shown(s.report->bearing) + " deg +/-" + Shown(s.report->accuracy);
            } else {
                data.push_back({"reason", Text(s.noReport)});
                description = Text(s.noReport);
            }
            w.Placemark(Text(s.call), description, "station", data, [&] { w.Point(position); });
        }
    });
    const bool anyBearingLine =
        std::any_of(stations.begin(), stations.end(), [](const StationEntry& s) { return !s.bearingLine.empty(); });
    w.Folder("Bearing lines", anyBearingLine, [&] {
        for (const StationEntry& s : stations) {
            if (s.bearingLine.empty())
                continue;
            std::vector<Datum> data;
            if (s.report)
                AddNumber(data, "bearing_deg", s.report->bearing);
            w.Placemark(Text(s.call), {}, "bearing-line", data, [&] { w.Line(s.bearingLine); });
        }
    });
    const bool anyAccuracyLine = std::any_of(stations.begin(), stations.end(), [](const StationEntry& s) {
        return !s.lowerLine.empty() || !s.upperLine.empty();
    });
    w.Folder("Accuracy lines", anyAccuracyLine, [&] {
        for (const StationEntry& s : stations) {
            for (const AccuracySide& side : kAccuracySides) {
                const Polyline& line = s.*side.line;
                if (line.empty())
                    continue;
                std::vector<Datum> data{{"side", side.name}};
                if (s.report)
                    AddNumber(data, "bearing_deg", NormalBearing(s.report->bearing + side.sign * s.report->accuracy));
                w.Placemark(Text(s.call) + " " + side.name, {}, side.style, data, [&] { w.Line(line); });
            }
        }
    });
    w.Folder("Crossings", !record.crossings.empty(), [&] {
        for (const PairCrossing& c : record.crossings) {
            std::vector<Datum> data;
            if (!c.position)
                data.push_back({"reason", Text(c.failure)});
            w.Placemark(Text(c.pair), c.position ? QString() : Text(c.failure), "crossing", data,
                        [&] { w.Point(c.position); });
        }
    });
    w.Folder("Classic fix", record.classicFix.has_value(), [&] {
        const ClassicFix& fix = *record.classicFix;
        w.Placemark(Text(fix.objectName), "Fix from " + Text(fix.contributors), "classic-fix",
                    {{"object", Text(fix.objectName)}, {"contributors", Text(fix.contributors)}},
                    [&] { w.Point(fix.position); });
    });
    w.Folder("Best estimate", record.bestEstimate.has_value(), [&] {
        const BestEstimate& estimate = *record.bestEstimate;
        const std::vector<Datum> data = EstimateData(estimate);
        const QString description = EstimateDescription(estimate);
        w.Placemark("Best estimate", description, "best-estimate", data, [&] { w.Point(estimate.position); });
        w.Placemark("95 % error ellipse", description, "error-ellipse", data, [&] { w.Polygon(estimate.ellipse); });
    });

    w.Folder("Hunt bearings", !record.hunt.bearings.empty(), [&] {
        for (const HuntBearing& bearing : record.hunt.bearings) {
            const bool out = bearing.verdict == "rejected" || bearing.verdict == "left out" ||
                             bearing.verdict == "unusable";
            w.Placemark(Text(bearing.station), HuntBearingDescription(bearing),
                        out ? "hunt-bearing-out" : "hunt-bearing", HuntBearingData(bearing),
                        [&] { w.Line(bearing.line); });
        }
    });
    w.Folder("Hunt estimate", record.hunt.estimate.has_value(), [&] {
        const HuntEstimateRecord& estimate = *record.hunt.estimate;
        const std::vector<Datum> data = HuntEstimateData(estimate);
        const QString description = HuntEstimateDescription(estimate);
        w.Placemark("Hunt estimate", description, "hunt-estimate", data, [&] { w.Point(estimate.position); });
        w.Placemark("Hunt 95 % error ellipse", description, "hunt-ellipse", data,
                    [&] { w.Polygon(estimate.ellipse); });
    });

    xml.writeEndElement(); // Document
    xml.writeEndElement(); // kml
    xml.writeEndDocument();
    return bytes.toStdString();
}

} // namespace tarvio::exporting
