// The help page as the build puts it beside the program: every text that a box of the main
// window can show is explained, and the coordinates are read as the window writes them.
#include <gmock/gmock.h>

#include <fstream>
#include <iterator>
#include <string>

namespace tarvio {
namespace {

using testing::HasSubstr;
using testing::Not;

std::string HelpPage()
{
    std::ifstream page(TARVIO_RUN_DIR "/tarvio.html", std::ios::binary);
    return {std::istreambuf_iterator<char>(page), std::istreambuf_iterator<char>()};
}

TEST(HelpPage, ExplainsEveryTextOfTheResultBoxes)
{
    const std::string page = HelpPage();
    ASSERT_FALSE(page.empty());
    const struct {
        const char* text;
        const char* shownBy;
    } texts[] = {
        {"<code>no data</code>", "a bearing box and a pair box"},
        {"<code>invalid data</code>", "a bearing box"},
        {"out of range</code>", "a pair box: a bearing below 0 or above 360"},
        {"<code>same bearings</code>", "a pair box"},
        {"<code>No intersection</code>", "a pair box"},
        {"<code>distance &gt; 10 km.</code>", "a pair box: too far away"},
        {"<code>N/A</code>", "a pair box or the solution: a position that is no number"},
        {"<code>No solution</code>", "the solution"},
    };
    for (const auto& t : texts)
        EXPECT_THAT(page, HasSubstr(t.text)) << t.shownBy;
}

TEST(HelpPage, ReadsCoordinatesAsDegreesAndMinutesWithDecimals)
{
    // 48.09.15N is 48 degrees 9.15 minutes; read as 9 minutes 15 seconds it lies some 470 m off.
    const std::string page = HelpPage();
    EXPECT_THAT(page, Not(HasSubstr("minutes and seconds")));
    EXPECT_THAT(page, HasSubstr("minutes with two decimals"));
    EXPECT_THAT(page, Not(HasSubstr("In every case it saves"))) << "a kill or a read-only file saves nothing";
}

} // namespace
} // namespace tarvio
