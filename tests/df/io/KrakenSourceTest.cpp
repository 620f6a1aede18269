// The KrakenSDR as a DF source on real sockets of 127.0.0.1, with manual time: a stand-in of its
// data web server serving a sequence of results documents to the poller, the poller's failures,
// and its JSON posts to our receiver.
#include "HttpStandIn.h"
#include "RecordingDfSink.h"
#include "hosts/live/TestServer.h"

#include "df/io/DfSource.h"
#include "df/io/KrakenPoller.h"
#include "support/ManualClock.h"
#include "support/ManualScheduler.h"
#include "support/TempFolder.h"

#include <QTcpServer>
#include <QTcpSocket>

#include <gmock/gmock.h>


namespace tarvio::test {
namespace {

using namespace std::chrono_literals;
using ::testing::ElementsAre;
using ::testing::EndsWith;
using ::testing::HasSubstr;

/// A sample file of tests/data/df.
std::string Fixture(const std::string& name)
{
    return test::TempFolder::Read(std::string(TARVIO_TEST_DATA) + "/df/" + name);
}

/// The fixture's document (a fixed array with its reference at 30 degrees, DOA 300) with
/// another TIME and field replaced.
std::string Document(long long time, const std::string& from = "", const std::string& to = "")
{
    std::string doc = Fixture("kraken-doa.xml");
    doc.replace(doc.find("1715868180000"), 13, std::to_string(time));
    if (!from.empty())
        doc.replace(doc.find(from), from.size(), to);
    return doc;
}

class KrakenSource : public ::testing::Test {
protected:
    df::DfSettings Settings() const
    {
        df::DfSettings settings;
        settings.source = df::SourceKind::Kraken;
        settings.krakenBearing = df::KrakenBearing::Relative;
        settings.gpsdAddress.clear(); // the KrakenSDR reports its own position
        return settings;
    }

    /// The status lines of the KrakenSDR itself (not the DF station's).
    std::vector<std::string> KrakenLines() const
    {
        std::vector<std::string> lines;
        for (const std::string& line : sink.lines)
            if (line.rfind("KrakenSDR ", 0) == 0)
                lines.push_back(line);
        return lines;
    }

    ManualScheduler scheduler;
    ManualClock clock{scheduler};
    RecordingDfSink sink;
};

TEST_F(KrakenSource, PollsASequenceOfDocumentsIntoAnObservation)
{
    // Each document changes the state once, so that every poll shows in the status.
    const std::vector<std::string> documents = {
        Document(1000),
        Document(2000, "<CONF>204</CONF>", "<CONF>high</CONF>"),
        Document(3000, "<DOA>300.0</DOA>", "<DOA>310.0</DOA>"),
        Document(2500),
        Document(4000, "<DOA>300.0</DOA>", "<DOA>290.0</DOA>"),
        Document(5000, "<LATITUDE>52.1234</LATITUDE>", "<LATITUDE>95.0</LATITUDE>"),
        Document(6000),
    };
    HttpStandIn kraken([&](std::size_t index, const std::string&) -> std::optional<std::string> {
        return HttpStandIn::Ok(documents.at(std::min(index, documents.size() - 1)));
    });
    ASSERT_TRUE(kraken.Listening());
    df::DfSettings settings = Settings();
    settings.krakenUrl = kraken.Url();
    const auto source = df::MakeDfSource(settings, "DL1ABC-9", scheduler, clock, sink);
    ASSERT_TRUE(source);
    EXPECT_EQ(source->Name(), "KrakenSDR " + kraken.Url());
    EXPECT_TRUE(kraken.requests.empty()) << "nothing is contacted inside the factory";

    for (std::size_t step = 0; step < documents.size(); ++step) {
        if (step > 0)
            scheduler.Advance(1s);
        else
            scheduler.EndTurn();
        ASSERT_TRUE(WaitFor([&] { return KrakenLines().size() >= step + 1; })) << "step " << step;
    }
    const std::string k = "KrakenSDR " + kraken.Url() + ": ";
    EXPECT_THAT(sink.lines, ElementsAre(k + "receiving bearings", "DF: taking bearings; position from the KrakenSDR",
                                        k + "document rejected, malformed: CONF \"high\" is not a number",
                                        k + "receiving bearings",
                                        k + "document rejected, stale: TIME 2500 is older than the last one's (3000)",
                                        k + "receiving bearings",
                                        k + "document rejected, out of range: LOCATION/LATITUDE 95 is outside -90 to 90 degrees",
                                        k + "receiving bearings"));
    EXPECT_THAT(kraken.requests[0], ::testing::StartsWith("GET /doa.xml HTTP/1.1\r\n"));

    ASSERT_EQ(sink.observations.size(), 1u) << "the documents of 0, 2, 4 and 6 s";
    const df::OwnObservation& own = sink.observations[0];
    EXPECT_EQ(own.samples, 4);
    EXPECT_EQ(own.observation.station, "DL1ABC-9");
    EXPECT_EQ(own.observation.source, observation::BearingSource::Kraken);
    EXPECT_TRUE(own.observation.own);
    EXPECT_NEAR(own.observation.bearing.value(), 90, 1e-9) << "heading 30 + (360 - DOA), DOA 300, 310, 290, 300";
    EXPECT_DOUBLE_EQ(own.observation.position.latitude.degrees().value(), 52.1234);
    EXPECT_EQ(own.observation.time, clock.Now());
}

TEST_F(KrakenSource, ThePollersFailuresAndOneRequestInFlight)
{
    std::vector<std::string> problems;
    std::vector<std::string> documents;
    HttpStandIn kraken([&](std::size_t index, const std::string&) -> std::optional<std::string> {
        switch (index) {
        case 0: return std::nullopt; // held open: the next ticks skip, the timeout aborts it
        case 1: return "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
        case 2: return HttpStandIn::Ok(std::string(100 * 1024, 'x'));
        case 3: return "HTTP/1.1 302 Found\r\nLocation: http://192.0.2.1/doa.xml\r\nContent-Length: 0\r\n\r\n";
        default: return HttpStandIn::Ok(Document(1000));
        }
    });
    df::KrakenPoller poller(kraken.Url(), scheduler,
                            {[&](std::string_view body) { documents.emplace_back(body); },
                             [&](const std::string& why) { problems.push_back(why); }});
    poller.Start();
    scheduler.EndTurn();
    ASSERT_TRUE(WaitFor([&] { return kraken.requests.size() == 1; }));
    scheduler.Advance(1s);
    scheduler.Advance(1s);
    EXPECT_EQ(poller.Skipped(), 2u) << "at most one request in flight";
    scheduler.Advance(1s); // 3 s: the timeout, and a new tick
    ASSERT_TRUE(WaitFor([&] { return problems.size() == 1; }));
    if (kraken.requests.size() == 1)
        scheduler.Advance(1s); // the aborted reply finished after the tick
    ASSERT_TRUE(WaitFor([&] { return kraken.requests.size() == 2; }));
    for (std::size_t answers = 2; answers <= 4; ++answers) {
        ASSERT_TRUE(WaitFor([&] { return problems.size() + documents.size() == answers; })) << answers;
        scheduler.Advance(1s);
    }
    ASSERT_TRUE(WaitFor([&] { return documents.size() == 1; }));
    EXPECT_THAT(problems, ElementsAre("no answer within 3 s", "HTTP 404 Not Found", "the answer is larger than 64 KB",
                                      "HTTP 302 Found"));
    EXPECT_EQ(documents[0], Document(1000));
    EXPECT_EQ(kraken.requests.size(), 5u) << "the redirect was not followed";
}

TEST_F(KrakenSource, AKrakenThatIsNotThereIsTriedEverySecond)
{
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
    const std::string url = "http://127.0.0.1:" + std::to_string(closed.serverPort()) + "/doa.xml";
    closed.close();
    std::vector<std::string> problems;
    df::KrakenPoller poller(url, scheduler, {{}, [&](const std::string& why) { problems.push_back(why); }});
    poller.Start();
    scheduler.EndTurn();
    for (std::size_t tries = 1; tries <= 3; ++tries) {
        ASSERT_TRUE(WaitFor([&] { return problems.size() == tries; }));
        scheduler.Advance(1s);
    }
    EXPECT_THAT(problems, ::testing::Each(std::string("no answer: Connection refused")));
}

/// Posts body to 127.0.0.1:port as the KrakenSDR's Python requests would; the whole answer.
std::string Post(quint16 port, const std::string& target, const std::string& body, const std::string& method = "POST")
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    if (!socket.waitForConnected(5000))
        return "not connected";
    const std::string request = method + " " + target + " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) +
                                "\r\nUser-Agent: python-requests/2.28.1\r\nContent-Length: " +
                                std::to_string(body.size()) + "\r\nContent-Type: application/json\r\n\r\n" + body;
    socket.write(request.data(), static_cast<qint64>(request.size()));
    std::string answer;
    WaitFor([&] {
        answer += socket.readAll().toStdString();
        return socket.state() == QAbstractSocket::UnconnectedState;
    });
    return answer + socket.readAll().toStdString();
}

TEST_F(KrakenSource, ReceivesJsonPostsOnItsAddressOnly)
{
    quint16 port = 0;
    {
        QTcpServer probe; // a free port
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
        port = probe.serverPort();
    }
    df::DfSettings settings = Settings();
    settings.krakenMode = df::KrakenMode::Listen;
    settings.krakenListenPort = port;
    const auto source = df::MakeDfSource(settings, "DL1ABC-9", scheduler, clock, sink);
    const std::string name = "KrakenSDR posts to 127.0.0.1:" + std::to_string(port);
    EXPECT_EQ(source->Name(), name);
    scheduler.EndTurn();
    ASSERT_THAT(sink.lines, ElementsAre(name + ": listening"));

    std::string post = Fixture("kraken-doapost.json");
    const std::size_t at = post.find("1715868180000");
    for (int second = 0; second <= 5; ++second) {
        post.replace(at, 13, std::to_string(1715868180000 + second * 1000));
        EXPECT_THAT(Post(port, "/doapost", post), ::testing::StartsWith("HTTP/1.1 200 OK\r\n"));
        scheduler.Advance(1s);
    }
    ASSERT_EQ(sink.observations.size(), 1u);
    EXPECT_NEAR(sink.observations[0].observation.bearing.value(), 90, 1e-9);
    EXPECT_EQ(sink.observations[0].samples, 6);

    EXPECT_THAT(Post(port, "/other", post), ::testing::StartsWith("HTTP/1.1 404 Not Found\r\n"));
    EXPECT_THAT(Post(port, "/doapost", "", "GET"), ::testing::StartsWith("HTTP/1.1 405 Method Not Allowed\r\n"));
    EXPECT_THAT(Post(port, "/doapost", std::string(70 * 1024, ' ')),
                ::testing::StartsWith("HTTP/1.1 413 Content Too Large\r\n"));
    EXPECT_THAT(sink.lines.back(), HasSubstr(": a request refused: a body of 71680 bytes (at most 65536)"));
    EXPECT_THAT(Post(port, "/doapost", "{not json"), ::testing::StartsWith("HTTP/1.1 200 OK\r\n"));
    EXPECT_THAT(sink.lines.back(), HasSubstr(": document rejected, malformed: not JSON"));
}

TEST_F(KrakenSource, APortInUseIsTriedAgain)
{
    QTcpServer holder; // the KrakenSDR's own middleware on its port
    ASSERT_TRUE(holder.listen(QHostAddress::LocalHost, 0));
    df::DfSettings settings = Settings();
    settings.krakenMode = df::KrakenMode::Listen;
    settings.krakenListenPort = holder.serverPort();
    const auto source = df::MakeDfSource(settings, "DL1ABC-9", scheduler, clock, sink);
    scheduler.EndTurn();
    ASSERT_EQ(sink.lines.size(), 1u);
    EXPECT_THAT(sink.lines[0], HasSubstr(": cannot listen: "));
    EXPECT_THAT(sink.lines[0], EndsWith("; trying again every 5 s"));
    holder.close();
    scheduler.Advance(5s);
    EXPECT_THAT(sink.lines.back(), EndsWith(": listening"));
}

} // namespace
} // namespace tarvio::test
