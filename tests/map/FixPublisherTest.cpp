#include "map/FixPublisher.h"

#include "stations/TextBox.h"
#include "support/FakeHost.h"

#include <gtest/gtest.h>

namespace tarvio {
namespace {

using test::FakeHostFactory;
using test::FakeWorld;

std::vector<std::string> AllFixNames(const std::string& prefix)
{
    std::vector<std::string> list{""};
    for (int n = 0; n < 100; ++n)
        list.push_back(prefix + "RDFFIX" + std::to_string(n));
    return list;
}

struct NameCase {
    std::vector<std::string> list;
    const char* name;
    const char* guards;
};

TEST(FreeFixName, TakesTheFirstNameNoListedObjectBegins)
{
    std::vector<std::string> upTo98 = AllFixNames("*");
    upTo98.pop_back();
    const NameCase cases[] = {
        {{}, "RDFFIX0", "no list at all"},
        {{""}, "RDFFIX0", "only element 0"},
        {{"", "*RDFFIX0"}, "RDFFIX1", "RDFFIX0 still listed"},
        {{"", "*RDFFIX0", "*RDFFIX10"}, "RDFFIX2", "RDFFIX10 blocks RDFFIX1 too"},
        {{"", "*RDFFIX10"}, "RDFFIX0", "RDFFIX10 does not block RDFFIX0"},
        {{"*RDFFIX0"}, "RDFFIX0", "element 0 is never examined"},
        {{"", "RDFFIX0"}, "RDFFIX0", "too short: the name would need one more character"},
        {{"", "*RDFFIX"}, "RDFFIX0", "shorter than the name"},
        {{"", "RDFFIX0x"}, "RDFFIX0", "the name must begin at the second character"},
        {{"", "#RDFFIX0 comment"}, "RDFFIX1", "any first character, any text after the name"},
        {{"", "*rdffix0"}, "RDFFIX0", "comparison is case-sensitive"},
        {{"", "\xc3\xa9RDFFIX0"}, "RDFFIX1", "a two-byte first character: the name begins after it"},
        {{"", "\xe2\x82\xacRDFFIX0"}, "RDFFIX1", "a three-byte first character"},
        {{"", "\xc3\xa9RDFFIX"}, "RDFFIX0", "after a multi-byte first character still shorter than the name"},
        {{"", "*RDFFIX1", "*RDFFIX0"}, "RDFFIX2", "list order does not matter"},
        {upTo98, "RDFFIX99", "the last free name"},
        {AllFixNames("*"), "", "all 100 names in use"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FreeFixName(c.list), c.name) << c.guards;
}

/// An object record that logs every field set, to show the order of filling.
class LoggingRecord final : public host::ObjectRecord {
public:
    explicit LoggingRecord(FakeWorld& world) : world_(world) {}
    void SetName(const std::string& name) override { Log("Name", name); plain_.SetName(name); }
    void SetLatitude(float latitude) override { Log("Latitude", ""); plain_.SetLatitude(latitude); }
    void SetLongitude(float longitude) override { Log("Longitude", ""); plain_.SetLongitude(longitude); }
    void SetComment(const std::string& comment) override { Log("Comment", comment); plain_.SetComment(comment); }
    void SetSymbol1(char symbol) override { Log("Symbol1", std::string(1, symbol)); plain_.SetSymbol1(symbol); }
    void SetSymbol2(char symbol) override { Log("Symbol2", std::string(1, symbol)); plain_.SetSymbol2(symbol); }
    void SetValue1(std::int16_t value) override { Log("Value1", std::to_string(value)); plain_.SetValue1(value); }
    void SetValue2(std::int16_t value) override { Log("Value2", std::to_string(value)); plain_.SetValue2(value); }
    void SetFlag(bool flag) override { Log("Flag", flag ? "true" : "false"); plain_.SetFlag(flag); }
    std::string Name() const override { return plain_.Name(); }
    float Latitude() const override { return plain_.Latitude(); }
    float Longitude() const override { return plain_.Longitude(); }
    std::string Comment() const override { return plain_.Comment(); }
    char Symbol1() const override { return plain_.Symbol1(); }
    char Symbol2() const override { return plain_.Symbol2(); }
    std::int16_t Value1() const override { return plain_.Value1(); }
    std::int16_t Value2() const override { return plain_.Value2(); }
    bool Flag() const override { return plain_.Flag(); }

private:
    void Log(const std::string& field, const std::string& value) { world_.Log("Record." + field + " " + value); }
    FakeWorld& world_;
    host::PlainObjectRecord plain_;
};

/// The fake host, handing out logging records and counting what it was asked for.
class RecordingFactory final : public host::HostFactory {
public:
    explicit RecordingFactory(FakeWorld& world) : world_(world), fake_(world) {}
    std::unique_ptr<host::Application> CreateApplication() override
    {
        world_.Log("CreateApplication");
        return fake_.CreateApplication();
    }
    std::unique_ptr<host::StationInfo> CreateStationInfo() override { return fake_.CreateStationInfo(); }
    std::unique_ptr<host::ObjectRecord> CreateObjectRecord() override { return std::make_unique<LoggingRecord>(world_); }
    FakeHostFactory& fake() { return fake_; }

private:
    FakeWorld& world_;
    FakeHostFactory fake_;
};

class FixPublisherTest : public testing::Test {
protected:
    bool Publish(float lat = 50.3f, float lon = 5.5f, const std::string& comment = "TARVIO using NOCALL1,NOCALL2")
    {
        world.calls.clear();
        return publisher.PublishFix(lat, lon, comment);
    }

    FakeWorld world;
    RecordingFactory factory{world};
    std::string strFixName;
    MemoryTextBox status{"before\r\n"};
    FixPublisher publisher{factory, strFixName, status};
};

TEST_F(FixPublisherTest, FirstPublicationWithdrawsTheEmptyNameAndCreatesRDFFIX0)
{
    ASSERT_TRUE(Publish(50.3f, 5.5f, "TARVIO using NOCALL1,NOCALL2"));
    const std::vector<std::string> expected = {
        "CreateApplication", // the publication's own connection
        "CreateApplication", // the withdrawal's own connection
        "RemoveObject  true",
        "GetObjectList",
        "Record.Name RDFFIX0",
        "Record.Latitude ",
        "Record.Longitude ",
        "Record.Comment TARVIO using NOCALL1,NOCALL2",
        "Record.Symbol1 \\",
        "Record.Symbol2 /",
        "Record.Value1 -32768",
        "Record.Value2 -32768",
        "Record.Flag true",
        "CreateObject RDFFIX0 50.2999992 5.5 TARVIO using NOCALL1,NOCALL2 \\ / -32768 -32768 true",
    };
    EXPECT_EQ(world.calls, expected);
    EXPECT_EQ(strFixName, "RDFFIX0");
    EXPECT_EQ(status.Text(), "before\r\nCreateObject() returned 0") << "no line break after the result";
    EXPECT_EQ(world.applicationsAlive, 0) << "both connections are released";
}

TEST_F(FixPublisherTest, NextPublicationWithdrawsOurObjectFirst)
{
    Publish();
    world.createObjectResult = -5;
    ASSERT_TRUE(Publish(50.4f, 5.6f));
    EXPECT_EQ(world.CallsStartingWith("RemoveObject"), std::vector<std::string>{"RemoveObject RDFFIX0 true"});
    EXPECT_EQ(strFixName, "RDFFIX0") << "the withdrawn name is free again";
    EXPECT_EQ(status.Text(), "before\r\nCreateObject() returned 0CreateObject() returned -5");
    EXPECT_EQ(world.applicationsCreated, 4);
    EXPECT_EQ(world.applicationsAlive, 0);
}

TEST_F(FixPublisherTest, ObjectsOfAnEarlierRunAreSteppedOver)
{
    world.objectList = {"", "*RDFFIX0", "*RDFFIX10"};
    ASSERT_TRUE(Publish());
    EXPECT_EQ(strFixName, "RDFFIX2");
    EXPECT_EQ(world.CallsStartingWith("RemoveObject"), std::vector<std::string>{"RemoveObject  true"})
        << "nothing of an earlier run is withdrawn";
}

TEST_F(FixPublisherTest, AllNamesInUsePlacesNothingAndSaysSo)
{
    world.objectList = AllFixNames("#"); // another station's objects: our withdrawal leaves them
    strFixName = "RDFFIX7";
    EXPECT_FALSE(Publish());
    EXPECT_EQ(world.CallsStartingWith("RemoveObject"), std::vector<std::string>{"RemoveObject RDFFIX7 true"});
    EXPECT_TRUE(world.CallsStartingWith("CreateObject").empty());
    EXPECT_TRUE(world.CallsStartingWith("Record.").empty());
    EXPECT_EQ(strFixName, "") << "no name of another station is kept for a later withdrawal";
    EXPECT_EQ(status.Text(), "before\r\nNo free object name RDFFIX0 to RDFFIX99; no object placed.\r\n");
    EXPECT_EQ(world.applicationsAlive, 0);

    // The next publication withdraws nothing of anybody else's.
    world.objectList.pop_back(); // RDFFIX99 is free again
    EXPECT_TRUE(Publish());
    EXPECT_EQ(world.CallsStartingWith("RemoveObject"), std::vector<std::string>{"RemoveObject  true"});
    EXPECT_EQ(strFixName, "RDFFIX99");
}

TEST_F(FixPublisherTest, HostFailureReachesTheCaller)
{
    strFixName = "RDFFIX3";
    factory.fake().failure = "host not running";
    EXPECT_THROW(Publish(), host::HostError);
    EXPECT_EQ(strFixName, "RDFFIX3") << "nothing was withdrawn, the name is still ours";
    EXPECT_EQ(status.Text(), "before\r\n");
}

} // namespace
} // namespace tarvio
