#include "estimate/StationSelection.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tarvio::estimate {
namespace {

std::vector<std::string> Calls(const StationSelection& selection)
{
    std::vector<std::string> calls;
    for (const BearingStation& s : selection.stations)
        calls.push_back(s.call);
    return calls;
}

TEST(SelectStationsTest, CountsEachCallSignOnceInTheOrderGiven)
{
    const std::vector<BearingStation> reports = {
        {"DL1ABC", {48.1, 11.5}, 45, 5},
        {"DB0XYZ", {48.2, 11.6}, 200, 5},
        {"dl1abc", {48.1, 11.5}, 45, 5}, // the same station typed into a second box
        {"DL1ABC-9", {48.0, 11.4}, 10, 5}, // another SSID is another station
    };
    const StationSelection selection = SelectStations(reports);
    EXPECT_EQ(Calls(selection), (std::vector<std::string>{"DL1ABC", "DB0XYZ", "DL1ABC-9"}));
    EXPECT_TRUE(selection.skipped.empty());
}

TEST(SelectStationsTest, LeavesOutUnusableReportsAndSaysWhy)
{
    const std::vector<BearingStation> reports = {
        {"A", {48.1, 11.5}, 451, 5},
        {"B", {48.2, 11.6}, 200, 5},
        {"C", {std::nan(""), 11.6}, 200, 5},
        {"a", {48.3, 11.7}, 100, 5}, // A again: counted once, and its first report was unusable
        {"D", {48.4, 11.8}, 0, 0},
    };
    const StationSelection selection = SelectStations(reports);
    EXPECT_EQ(Calls(selection), (std::vector<std::string>{"B", "D"}));
    EXPECT_EQ(selection.skipped,
              (std::vector<std::string>{"A: bearing 451 out of range", "C: latitude nan out of range"}));
}

} // namespace
} // namespace tarvio::estimate
