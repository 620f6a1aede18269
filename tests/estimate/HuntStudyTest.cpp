// The goals of the hunt estimate on simulated hunts: a seeded Monte Carlo of a few hundred hunts
// per row of the study (the full figures with more hunts: estimate-study --hunt). A sample this
// size tells a share only to about a per cent and a mean square error only to tens of per cent,
// so each figure is checked against its goal widened by two standard errors of the sample; the
// study's 10,000 hunts per row check the goals themselves.
#include "estimate-study/HuntStudy.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <ostream>

namespace tarvio::estimate::study {

void PrintTo(const HuntRow& row, std::ostream* os) { *os << row.name; }

namespace {

constexpr std::uint64_t kHuntSeed = 20240601;
constexpr int kHuntCount = 400;
constexpr int kComparedHunts = 100; ///< hunts per row on which the aggregators' method runs beside

/// Two standard errors of a share near p measured on n hunts.
double Slack(double p, int n)
{
    return 2 * std::sqrt(p * (1 - p) / std::max(n, 1));
}

class HuntGoalTest : public testing::TestWithParam<HuntRow> {
protected:
    static HuntFigures Figures(const HuntRow& row)
    {
        HuntStudyOptions options;
        options.aggregator = false;
        options.plain = row.outliers > 0;
        return RunHuntRow(row, kHuntCount, kHuntSeed, options);
    }

    /// The same row without outliers.
    static HuntRow Clean(const HuntRow& row)
    {
        for (const HuntRow& candidate : HuntRows())
            if (candidate.layout == row.layout && candidate.stations == row.stations && candidate.sigma == row.sigma &&
                candidate.outliers == 0)
                return candidate;
        return row;
    }
};

TEST_P(HuntGoalTest, MeetsTheGoals)
{
    const HuntRow& row = GetParam();
    const HuntFigures f = Figures(row);

    EXPECT_GE(f.Availability(), 0.995) << "availability";

    const double slack = Slack(0.95, f.estimates);
    EXPECT_GE(f.Coverage(), 0.93 - slack) << "honest ellipse";
    EXPECT_LE(f.Coverage(), 0.97 + slack) << "honest ellipse";

    if (row.sigma <= 3 && row.outliers == 0) {
        // The mean square error is dominated by the rare hunts where the fit lands far off, so
        // its sample is widened by two of its own standard errors as well.
        const double goal = 1.10 * f.boundRms;
        EXPECT_LE(f.rms * f.rms, goal * goal + 2 * f.squareError) << "efficiency, ratio " << f.Efficiency();
    }
    if (row.outliers == 0) {
        EXPECT_LE(f.FalseRejection(), 0.02) << "good bearings rejected";
    } else {
        const HuntFigures clean = Figures(Clean(row));
        EXPECT_GE(f.OutlierRejection(), 0.95 - Slack(0.95, f.outlierHunts)) << "outliers rejected";
        EXPECT_LE(f.error.median, 1.5 * clean.error.median) << "median miss against the row without outliers";
        EXPECT_GT(f.plain.median, 3 * f.error.median) << "plain maximum likelihood is dragged away";
    }
}

TEST_P(HuntGoalTest, BeatsTheAggregatorsMethod)
{
    HuntStudyOptions options;
    options.plain = false;
    const HuntFigures f = RunHuntRow(GetParam(), kComparedHunts, kHuntSeed, options);
    EXPECT_LT(f.error.median, f.aggregator.median);
    EXPECT_LT(f.error.p95, f.aggregator.p95);
}

INSTANTIATE_TEST_SUITE_P(Rows, HuntGoalTest, testing::ValuesIn(HuntRows()), [](const testing::TestParamInfo<HuntRow>& info) {
    std::string name;
    for (const char c : info.param.name)
        if (std::isalnum(static_cast<unsigned char>(c)))
            name += c;
    return name;
});

TEST(HuntAmbiguityTest, AWildBearingTheFitKeepsWidensTheEllipseTowardsTheTransmitter)
{
    // Six stations at 5 degrees, one bearing wild by 45 to 120: in about 3 % of the hunts its
    // line passes where the good ones meet, the fit keeps it and lands off the transmitter. Were
    // the ellipse only the likelihood's, it would hold the transmitter in about 1 % of those
    // hunts, and the row's coverage would fall below 93 %; weighing each kept bearing's chance
    // to be the wild one widens it there.
    constexpr int kAmbiguityHunts = 3000;
    HuntStudyOptions options;
    options.aggregator = false;
    options.plain = false;
    const std::vector<HuntRow> rows = HuntRows();
    const auto row = std::find_if(rows.begin(), rows.end(), [](const HuntRow& r) {
        return r.layout == HuntLayout::FixedAround && r.stations == 6 && r.outliers == 1 && r.sigma == 5;
    });
    ASSERT_NE(row, rows.end());
    const HuntFigures f = RunHuntRow(*row, kAmbiguityHunts, kHuntSeed, options);
    ASSERT_GE(f.outliersKept, 40) << "hunts whose wild bearing was kept";
    RecordProperty("kept", f.outliersKept);
    RecordProperty("kept_covered", f.keptCovered);
    EXPECT_GE(f.keptCovered, f.outliersKept / 4) << f.keptCovered << " of " << f.outliersKept;
    EXPECT_GE(f.Coverage(), 0.93);
}

TEST(HuntGroupingTest, CountingAMobileStationOncePer200MetresKeepsTheEllipseHonest)
{
    // A bearing every 50 m, the errors shared over each 200 m stretch: grouped by the rule the
    // ellipse holds the transmitter about 95 % of the time; counting every bearing as
    // independent shrinks it to half its size and it holds the transmitter about half the time.
    constexpr int kGroupingHunts = 200;
    HuntStudyOptions options;
    options.aggregator = false;
    options.plain = false;
    const std::vector<HuntRow> rows = GroupingRows();
    ASSERT_EQ(rows.size(), 2u);
    const HuntFigures grouped = RunHuntRow(rows[0], kGroupingHunts, kHuntSeed, options);
    const HuntFigures counted = RunHuntRow(rows[1], kGroupingHunts, kHuntSeed, options);
    const double slack = Slack(0.95, grouped.estimates);
    EXPECT_GE(grouped.Coverage(), 0.93 - slack);
    EXPECT_LE(grouped.Coverage(), 0.97 + slack);
    EXPECT_LT(counted.Coverage(), 0.8);
}

} // namespace
} // namespace tarvio::estimate::study
