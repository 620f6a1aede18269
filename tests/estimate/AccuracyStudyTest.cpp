// The accuracy goals of the best estimate on simulated hunts: a seeded Monte Carlo of 1000
// hunts per case (the full study with more hunts: tools/estimate-study).
#include "estimate-study/PortableRandom.h"
#include "estimate-study/Study.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

namespace tarvio::estimate::study {
namespace {

constexpr std::uint64_t kSeed = 20240601;
constexpr int kHunts = 2000;

TEST(PortableRandomTest, SameNumbersEverywhere)
{
    // The first output of std::mt19937_64 with its default seed 5489 is fixed by the C++
    // standard (14514284786278117030); the uniform takes its top 53 bits.
    PortableRandom random(5489);
    EXPECT_EQ(random.Uniform(), static_cast<double>(14514284786278117030ull >> 11) * 0x1.0p-53);
    // Box-Muller: mean 0 and variance 1.
    double sum = 0, squares = 0;
    constexpr int kDraws = 200000;
    for (int i = 0; i < kDraws; ++i) {
        const double z = random.Normal();
        sum += z;
        squares += z * z;
    }
    EXPECT_NEAR(sum / kDraws, 0, 0.01);
    EXPECT_NEAR(squares / kDraws, 1, 0.01);
}

HuntCase Case(Layout layout, double sigma, bool rounded, double minLatitude, double maxLatitude)
{
    HuntCase c;
    c.layout = layout;
    c.sigma = sigma;
    c.rounded = rounded;
    c.minLatitude = minLatitude;
    c.maxLatitude = maxLatitude;
    return c;
}

struct ExactGeometry {
    const char* name;
    HuntCase huntCase;
};

void PrintTo(const ExactGeometry& g, std::ostream* os) { *os << g.name; }

class ExactStudyTest : public testing::TestWithParam<ExactGeometry> {};

TEST_P(ExactStudyTest, EveryEstimateWithinOneCentimetre)
{
    const CaseFigures f = RunCase(GetParam().huntCase, 300, kSeed);
    EXPECT_EQ(f.estimates, f.hunts);
    EXPECT_LE(f.estimate.max, 0.01);
}

INSTANTIATE_TEST_SUITE_P(
    Geometries, ExactStudyTest,
    testing::Values(ExactGeometry{"AroundMid", Case(Layout::Around, 0, false, 35, 67)},
                    ExactGeometry{"Around65N", Case(Layout::Around, 0, false, 65, 65)},
                    ExactGeometry{"SectorMid", Case(Layout::Sector, 0, false, 35, 67)},
                    ExactGeometry{"Sector65N", Case(Layout::Sector, 0, false, 65, 65)},
                    ExactGeometry{"EastWestPairMid", Case(Layout::EastWestPair, 0, false, 35, 67)},
                    ExactGeometry{"EastWestPair65N", Case(Layout::EastWestPair, 0, false, 65, 65)}),
    [](const testing::TestParamInfo<ExactGeometry>& info) { return info.param.name; });

struct Goal {
    const char* name;
    double sigma;        ///< degrees, stations around, bearings rounded
    double median;       ///< metres, at most; 0 = not a goal of this row
    double p95;          ///< metres, at most
    double availability; ///< share of hunts with an estimate, at least
    bool coverage;       ///< the 95 % ellipse holds the transmitter in 92 to 97 % of hunts
};

void PrintTo(const Goal& g, std::ostream* os) { *os << g.name; }

class AccuracyGoalTest : public testing::TestWithParam<Goal> {};

TEST_P(AccuracyGoalTest, IsMet)
{
    const Goal& goal = GetParam();
    const CaseFigures f = RunCase(Case(Layout::Around, goal.sigma, true, 35, 67), kHunts, kSeed);
    if (goal.median > 0) {
        EXPECT_LE(f.estimate.median, goal.median);
        EXPECT_LE(f.estimate.p95, goal.p95);
    }
    EXPECT_GE(f.Availability(), goal.availability);
    if (goal.coverage) {
        EXPECT_GE(f.Coverage(), 0.92);
        EXPECT_LE(f.Coverage(), 0.97);
    }
    RecordProperty("median", std::to_string(f.estimate.median));
    RecordProperty("p95", std::to_string(f.estimate.p95));
    RecordProperty("availability", std::to_string(f.Availability()));
    RecordProperty("coverage", std::to_string(f.Coverage()));
}

INSTANTIATE_TEST_SUITE_P(StationsAround, AccuracyGoalTest,
                         testing::Values(Goal{"RoundingOnly", 0, 55, 170, 0.995, false},
                                         Goal{"Sigma1", 1, 170, 650, 0.995, true},
                                         Goal{"Sigma2", 2, 0, 0, 0.995, true},
                                         Goal{"Sigma3", 3, 480, 1900, 0.995, true},
                                         Goal{"Sigma5", 5, 0, 0, 0.995, false}),
                         [](const testing::TestParamInfo<Goal>& info) { return info.param.name; });

} // namespace
} // namespace tarvio::estimate::study
