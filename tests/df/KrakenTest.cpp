// The KrakenSDR's two result forms as its DoA software writes them (tests/data/df: made the way
// its wr_xml and wr_json make them), and the golden table of conventions: which true bearing each
// document must give, and which documents must not be used and why.
#include "df/station/KrakenIntake.h"
#include "df/formats/Angles.h"
#include "df/formats/KrakenDocument.h"
#include "support/TempFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

namespace tarvio::df {
namespace {

using namespace std::chrono_literals;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

/// A sample file of tests/data/df.
std::string Fixture(const std::string& name)
{
    return test::TempFolder::Read(std::string(TARVIO_TEST_DATA) + "/df/" + name);
}

/// A results document as the software writes it (ElementTree: no declaration, no blanks).
std::string Xml(const std::string& time, const std::string& doa, const std::string& conf = "205",
                const std::string& location = "<LATITUDE>52.1</LATITUDE><LONGITUDE>4.5</LONGITUDE>"
                                              "<HEADING>0.0</HEADING><SPEED>0.0</SPEED>")
{
    return "<DATA><STATION_ID>DL1ABC-K</STATION_ID><TIME>" + time +
           "</TIME><GPS_TIME>0</GPS_TIME><FREQUENCY>144.8</FREQUENCY><LOCATION>" + location + "</LOCATION><DOA>" +
           doa + "</DOA><PWR>26.0</PWR><CONF>" + conf +
           "</CONF><LATENCY>100</LATENCY><PROCESSING_TIME>43</PROCESSING_TIME><ADC_OVERDRIVE>0</ADC_OVERDRIVE>"
           "<NUM_CORRELATED_SOURCES>0</NUM_CORRELATED_SOURCES><SNR_DB>17.5</SNR_DB></DATA>";
}

std::string Location(const std::string& heading)
{
    return "<LATITUDE>52.1</LATITUDE><LONGITUDE>4.5</LONGITUDE><HEADING>" + heading + "</HEADING><SPEED>8.0</SPEED>";
}

TEST(KrakenDocument, TheResultsDocumentInItsRealForm)
{
    const KrakenParse parsed = ParseKrakenXml(Fixture("kraken-doa.xml"));
    ASSERT_EQ(parsed.problem, KrakenProblem::None) << parsed.reason;
    const KrakenDocument& doc = parsed.document;
    EXPECT_EQ(doc.stationId, "DL1ABC-K");
    EXPECT_EQ(doc.timeMs, 1715868180000);
    EXPECT_EQ(doc.gpsTimeMs, 1715868179000);
    EXPECT_DOUBLE_EQ(*doc.frequencyHz, 144.8e6) << "FREQUENCY is in MHz";
    ASSERT_TRUE(doc.position);
    EXPECT_DOUBLE_EQ(doc.position->latitude.degrees().value(), 52.1234);
    EXPECT_DOUBLE_EQ(doc.position->longitude.degrees().value(), 4.5678);
    EXPECT_EQ(doc.heading, 30.0);
    EXPECT_EQ(doc.speed, 0.0);
    EXPECT_EQ(doc.doa, 300.0);
    EXPECT_DOUBLE_EQ(doc.confidence, 2.04) << "CONF is int(confidence * 100): 2.05 * 100 rounds down to 204";
    EXPECT_DOUBLE_EQ(*doc.powerDb, -74.0) << "PWR is the power + 100 dB";
}

TEST(KrakenDocument, TheJsonPostInItsRealForm)
{
    const KrakenParse parsed = ParseKrakenJson(Fixture("kraken-doapost.json"));
    ASSERT_EQ(parsed.problem, KrakenProblem::None) << parsed.reason;
    const KrakenDocument& doc = parsed.document;
    EXPECT_EQ(doc.stationId, "DL1ABC-K");
    EXPECT_EQ(doc.timeMs, 1715868180000);
    EXPECT_DOUBLE_EQ(*doc.frequencyHz, 144.8e6) << "freq is in Hz";
    EXPECT_DOUBLE_EQ(doc.position->latitude.degrees().value(), 52.1234) << "numbers sent as strings";
    EXPECT_EQ(doc.heading, 30.0);
    EXPECT_EQ(doc.doa, 300.0);
    EXPECT_DOUBLE_EQ(doc.confidence, 2.05) << "conf as the processor has it";
    EXPECT_DOUBLE_EQ(*doc.powerDb, -74.0);

    // The software's own simulators post numbers as JSON numbers.
    const KrakenParse numbers = ParseKrakenJson(
        R"({"tStamp":1715868180000,"latitude":50.82,"longitude":6.91,"gpsBearing":0,"radioBearing":270,"conf":3,)"
        R"("power":-29.4,"freq":394314000,"antType":"UCA","latency":2,"doaArray":"1,2,"})");
    ASSERT_EQ(numbers.problem, KrakenProblem::None) << numbers.reason;
    EXPECT_EQ(numbers.document.doa, 270.0);
    EXPECT_EQ(numbers.document.stationId, "");
}

TEST(KrakenDocument, NoPositionIsLeftOutNotZero)
{
    for (const char* location : {"<LATITUDE>0.0</LATITUDE><LONGITUDE>0.0</LONGITUDE><HEADING>0.0</HEADING>",
                                 "<LATITUDE>None</LATITUDE><LONGITUDE>None</LONGITUDE><HEADING>None</HEADING>",
                                 "<LATITUDE></LATITUDE><LONGITUDE>4.5</LONGITUDE>", ""}) {
        const KrakenParse parsed = ParseKrakenXml(Xml("1", "90.0", "205", location));
        ASSERT_EQ(parsed.problem, KrakenProblem::None) << location << ": " << parsed.reason;
        EXPECT_FALSE(parsed.document.position) << location;
    }
}

/// The true bearing of a sample, with the heading gpsd would give (none here).
std::optional<double> TrueBearing(const std::optional<BearingSample>& sample)
{
    if (!sample)
        return std::nullopt;
    if (!sample->relative)
        return sample->bearing.value();
    if (!sample->heading)
        return std::nullopt;
    return Wrap360(sample->heading->value() + sample->bearing.value());
}

TEST(KrakenConventions, GoldenTable)
{
    const struct {
        const char* reason; ///< the fault the row guards
        KrakenFormat format;
        std::string document;
        KrakenBearing bearing;
        std::optional<double> expected; ///< true bearing; none: not used
        const char* status;             ///< what the status line says
    } rows[] = {
        {"the unit circle: DOA 270 (counter-clockwise) is east, not west", KrakenFormat::Xml, Xml("1", "270.0"),
         KrakenBearing::True, 90, "receiving bearings"},
        {"DOA 90 is west", KrakenFormat::Xml, Xml("1", "90.0"), KrakenBearing::True, 270, "receiving"},
        {"DOA 0 is the array's reference, north when true", KrakenFormat::Xml, Xml("1", "0.0"), KrakenBearing::True, 0,
         "receiving"},
        {"an older version's whole-number DOA", KrakenFormat::Xml, Xml("1", "315"), KrakenBearing::True, 45, "receiving"},
        {"true ignores the heading", KrakenFormat::Xml, Fixture("kraken-doa.xml"), KrakenBearing::True, 60, "receiving"},
        {"relative adds the heading: 360 - 300 + 30", KrakenFormat::Xml, Fixture("kraken-doa.xml"),
         KrakenBearing::Relative, 90, "receiving"},
        {"the JSON post has the same convention", KrakenFormat::Json, Fixture("kraken-doapost.json"),
         KrakenBearing::Relative, 90, "receiving"},
        {"relative wraps past 360: 360 - 10 + 20", KrakenFormat::Xml, Xml("1", "10.0", "205", Location("20.0")),
         KrakenBearing::Relative, 10, "receiving"},
        {"a heading of 360 is north", KrakenFormat::Xml, Xml("1", "90.0", "205", Location("360")),
         KrakenBearing::Relative, 270, "receiving"},
        {"ROOT-MUSIC with an array offset writes beyond 360", KrakenFormat::Xml, Xml("1", "450.0"), KrakenBearing::True,
         270, "receiving"},
        {"a fraction of a degree stays", KrakenFormat::Xml, Xml("1", "359.5"), KrakenBearing::True, 0.5, "receiving"},
        {"relative without a position of its own waits for gpsd's course", KrakenFormat::Xml,
         Xml("1", "270.0", "205", "<HEADING>45.0</HEADING>"), KrakenBearing::Relative, std::nullopt, "receiving"},
        {"low confidence: CONF 9 is 0.09, below 0.1", KrakenFormat::Xml, Xml("1", "90.0", "9"), KrakenBearing::True,
         std::nullopt, "receiving"},
        {"a confidence above 1 is normal", KrakenFormat::Json, R"({"tStamp":1,"radioBearing":"90","conf":"9.75"})",
         KrakenBearing::True, 270, "receiving"},
        {"malformed: a confidence that is no number", KrakenFormat::Xml, Xml("1", "90.0", "high"), KrakenBearing::True,
         std::nullopt, "malformed: CONF \"high\" is not a number"},
        {"malformed: no DOA", KrakenFormat::Json, R"({"tStamp":1,"conf":"1"})", KrakenBearing::True, std::nullopt,
         "malformed: radioBearing is missing"},
        {"malformed: no TIME (the old Kerberos document)", KrakenFormat::Xml,
         "<DATA>\n<DOA>90</DOA>\n<CONF>90</CONF>\n<PWR>20.0</PWR>\n</DATA>", KrakenBearing::True, std::nullopt,
         "malformed: TIME is missing"},
        {"malformed: a TIME with a fraction", KrakenFormat::Xml, Xml("1.5", "90.0"),
         KrakenBearing::True, std::nullopt, "malformed: TIME is not a whole number"},
        {"malformed: the CSV line is no XML", KrakenFormat::Xml,
         "1715868180000, 60, 2.05, -74.0, 144800000, UCA, 100, DL1ABC-K, 52.1, 4.5, 30.0, 30.0, GPS, R, R, R, R",
         KrakenBearing::True, std::nullopt, "malformed: not XML"},
        {"malformed: another root", KrakenFormat::Xml, "<RESULT><TIME>1</TIME></RESULT>", KrakenBearing::True,
         std::nullopt, "root element is not DATA"},
        {"malformed: a field twice", KrakenFormat::Xml, Xml("1", "90.0").replace(0, 6, "<DATA><DOA>1</DOA>"),
         KrakenBearing::True, std::nullopt, "DOA appears twice"},
        {"malformed: a JSON value of the wrong kind", KrakenFormat::Json,
         R"({"tStamp":1,"radioBearing":[90],"conf":"1"})", KrakenBearing::True, std::nullopt,
         "radioBearing is neither a number nor a text"},
        {"out of range: a latitude off the globe", KrakenFormat::Xml,
         Xml("1", "90.0", "205", "<LATITUDE>95.0</LATITUDE><LONGITUDE>4.5</LONGITUDE>"), KrakenBearing::True,
         std::nullopt, "out of range: LOCATION/LATITUDE 95"},
        {"out of range: a DOA no processor writes", KrakenFormat::Xml, Xml("1", "800.0"), KrakenBearing::True,
         std::nullopt, "out of range: DOA 800"},
        {"out of range: a heading beyond 360", KrakenFormat::Xml, Xml("1", "90.0", "205", Location("400")),
         KrakenBearing::Relative, std::nullopt, "out of range: LOCATION/HEADING 400"},
        {"out of range: a negative confidence", KrakenFormat::Json, R"({"tStamp":1,"radioBearing":"9","conf":-1})",
         KrakenBearing::True, std::nullopt, "out of range: conf -1"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.reason);
        std::vector<std::string> lines;
        KrakenIntake intake("K", row.format, row.bearing, 0.1, [&](const std::string& line) { lines.push_back(line); });
        const std::optional<BearingSample> sample = intake.Take(row.document, {});
        const std::optional<double> bearing = TrueBearing(sample);
        EXPECT_EQ(bearing.has_value(), row.expected.has_value());
        if (bearing && row.expected) {
            EXPECT_NEAR(*bearing, *row.expected, 1e-9);
        }
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_THAT(lines[0], HasSubstr(row.status));
    }
}

TEST(KrakenIntake, OwnPositionHeadingAndSpeedComeWithTheSample)
{
    KrakenIntake intake("K", KrakenFormat::Xml, KrakenBearing::Relative, 0.1, {});
    const auto sample = intake.Take(Xml("1", "270.0", "205", Location("45.0")), {});
    ASSERT_TRUE(sample);
    EXPECT_TRUE(sample->relative);
    EXPECT_EQ(sample->bearing.value(), 90.0);
    EXPECT_EQ(sample->heading->value(), 45.0);
    EXPECT_EQ(sample->speed, 8.0);
    EXPECT_DOUBLE_EQ(sample->position->latitude.degrees().value(), 52.1);
}

TEST(KrakenIntake, StaleDocumentsAndOneStatusLinePerChangeOfState)
{
    std::vector<std::string> lines;
    KrakenIntake intake("KrakenSDR http://k/doa.xml", KrakenFormat::Xml, KrakenBearing::True, 0.1,
                        [&](const std::string& line) { lines.push_back(line); });
    const std::chrono::system_clock::time_point t0{std::chrono::hours(480000)};
    EXPECT_TRUE(intake.Take(Xml("1000", "90.0"), t0));
    EXPECT_FALSE(intake.Take(Xml("1000", "90.0"), t0 + 1s)) << "the same result polled again";
    EXPECT_TRUE(intake.Take(Xml("2000", "80.0"), t0 + 2s));
    EXPECT_FALSE(intake.Take(Xml("1500", "80.0"), t0 + 3s)) << "older than the last one";
    EXPECT_TRUE(intake.Take(Xml("2500", "70.0"), t0 + 4s)) << "after a clock set back the next one is used";
    EXPECT_FALSE(intake.Take(Xml("3000", "x"), t0 + 5s));
    EXPECT_FALSE(intake.Take(Xml("3100", "y"), t0 + 6s)) << "a new reason is a new state";
    EXPECT_FALSE(intake.Take(Xml("3200", "y"), t0 + 7s)) << "the same reason says nothing";
    EXPECT_TRUE(intake.Take(Xml("3300", "60.0"), t0 + 8s));
    for (int i = 1; i <= 12; ++i)
        EXPECT_FALSE(intake.Take(Xml("3300", "60.0"), t0 + 8s + std::chrono::seconds(i)));
    EXPECT_TRUE(intake.Take(Xml("3400", "60.0"), t0 + 21s));
    intake.ConnectionState("no answer within 3 s");
    intake.ConnectionState("no answer within 3 s");
    EXPECT_TRUE(intake.Take(Xml("3500", "60.0"), t0 + 22s));

    const std::string k = "KrakenSDR http://k/doa.xml: ";
    EXPECT_THAT(lines, ElementsAre(k + "receiving bearings",
                                   k + "document rejected, stale: TIME 1500 is older than the last one's (2000)",
                                   k + "receiving bearings",
                                   k + "document rejected, malformed: DOA \"x\" is not a number",
                                   k + "document rejected, malformed: DOA \"y\" is not a number",
                                   k + "receiving bearings", k + "no new result for 10 s (TIME 3300)",
                                   k + "receiving bearings", k + "no answer within 3 s", k + "receiving bearings"));
    const KrakenCounters& counts = intake.Counters();
    EXPECT_EQ(counts.used, 6u);
    EXPECT_EQ(counts.repeated, 13u);
    EXPECT_EQ(counts.stale, 1u);
    EXPECT_EQ(counts.rejected, 3u);
}

TEST(KrakenIntake, LowConfidenceIsCountedNotUsed)
{
    KrakenIntake intake("K", KrakenFormat::Json, KrakenBearing::True, 2.5, {});
    EXPECT_FALSE(intake.Take(R"({"tStamp":1,"radioBearing":"90","conf":"2.49"})", {}));
    EXPECT_TRUE(intake.Take(R"({"tStamp":2,"radioBearing":"90","conf":"2.5"})", {}));
    EXPECT_EQ(intake.Counters().lowConfidence, 1u);
}

} // namespace
} // namespace tarvio::df
