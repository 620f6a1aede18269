#include "stations/BearingReport.h"

#include <gtest/gtest.h>

namespace tarvio {
namespace {

struct ReportCase {
    const char* infoText3;
    const char* boxText;
    const char* guards;
};

TEST(BearingReport, ReadsTheBoxTextFromTheThirdInformationText)
{
    const ReportCase cases[] = {
        {"DF %123%005 test", "123 deg +/-5", "text around the group; leading zeros dropped"},
        {"%007%000", "7 deg +/-0", "accuracy 0 is a valid report"},
        {"%45%10", "invalid data", "second % at position 3 of the remainder"},
        {"%04a%010", "invalid data", "non-digit among the bearing's three characters"},
        {"%045%01", "invalid data", "only two accuracy characters"},
        {"%0451%010", "451 deg +/-10", "a fourth bearing digit takes part in the value"},
        {"no percent sign", "no data", "no % at all"},
        {"", "no data", "empty third text"},
        {"%99999%010", "invalid data", "bearing beyond the 16-bit range is not wrapped"},
        {"%32767%001", "32767 deg +/-1", "largest 16-bit bearing"},
        {"%32768%001", "invalid data", "one above the largest 16-bit bearing"},
        {"%04", "invalid data", "remainder shorter than four characters"},
        {"%045", "invalid data", "no second %"},
        {"%045%", "invalid data", "nothing after the second %"},
        {"%045%0a0", "invalid data", "non-digit among the accuracy's characters"},
        {"%045%0100", "45 deg +/-10", "only three accuracy characters count"},
        {"%045%999", "45 deg +/-999", "largest accuracy"},
        {"%%045%010", "invalid data", "the first % wins, so the bearing text starts with %"},
        {"x%4%045%010", "invalid data", "a % inside the bearing's three characters"},
        {"%045 %010", "45 deg +/-10", "a blank before the second % is ignored by the numeric value"},
        {"%044.5%010", "44 deg +/-10", "half-even conversion, down to the even neighbour"},
        {"%045.5%010", "46 deg +/-10", "half-even conversion, up to the even neighbour"},
        {"%045e2%010", "4500 deg +/-10", "an exponent after the digits takes part"},
        {"%045x9%010", "45 deg +/-10", "reading stops at the first other character"},
        {"%0 45%010", "invalid data", "a blank among the first three characters is no digit"},
        {"\xc3\xa9 %270%015 \xc3\xa9", "270 deg +/-15", "multi-byte characters around the group"},
        {"%12\xc3\xa9%010", "invalid data", "a multi-byte character among the bearing's characters"},
        {"%360%000 and %090%010", "360 deg +/-0", "only the first group is read"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReadBearingReport(c.infoText3).Text(), c.boxText) << c.infoText3 << ": " << c.guards;
}

TEST(BearingReport, ValidReportCarriesBearingAndAccuracy)
{
    const BearingReport report = ReadBearingReport("DF %123%005 test");
    EXPECT_EQ(report.status, BearingReport::Status::Valid);
    EXPECT_EQ(report.bearing, 123);
    EXPECT_EQ(report.accuracy, 5);
}

TEST(BearingReport, NoDataAndInvalidDataAreToldApart)
{
    EXPECT_EQ(ReadBearingReport("nothing here").status, BearingReport::Status::NoData);
    EXPECT_EQ(ReadBearingReport("%45%10").status, BearingReport::Status::InvalidData);
}

} // namespace
} // namespace tarvio
