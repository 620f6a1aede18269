#include "settings/ProfileText.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace tarvio::settings {
namespace {

const std::string kBom = "\xEF\xBB\xBF";

struct ReadCase {
    std::string text;
    const char* section;
    const char* key;
    std::optional<std::string> value;
    const char* guards;
};

TEST(ProfileText, ReadsValuesAsTheProfileFunctionsDo)
{
    const ReadCase cases[] = {
        {"[SETUP]\r\nLEFT=100\r\n", "SETUP", "LEFT", "100", "CRLF line ends"},
        {"[SETUP]\nLEFT=100\n", "SETUP", "LEFT", "100", "LF line ends"},
        {"[SETUP]\rLEFT=100\r", "SETUP", "LEFT", "100", "CR line ends"},
        {"[SETUP]\rA=1\nB=2\r\nC=3", "SETUP", "C", "3", "mixed line ends, no final break"},
        {"  [ SETUP ]  \n\t LEFT \t=\t 100 \t\n", "SETUP", "LEFT", "100", "blanks and tabs trimmed everywhere"},
        {"[setup]\nleft=5\n", "SETUP", "LEFT", "5", "names match without regard to case"},
        {"[SETUP] trailing\nK=5\n", "SETUP", "K", "5", "the name ends at the first ]"},
        {"[SETUP\nK=5\n", "SETUP", "K", "5", "a [ line without ] still starts a section"},
        {"K=1\n[SETUP]\nJ=2\n", "SETUP", "K", std::nullopt, "lines before the first section belong to none"},
        {"[S]\nK=v ; c\n", "S", "K", "v ; c", "no inline comments"},
        {"[S]\n;K=1\n", "S", "K", std::nullopt, "a line starting with ; is a comment"},
        {"[S]\n  \t;K=1\n", "S", "K", std::nullopt, "a comment may be indented"},
        {"[S]\n#K=1\n", "S", "#K", "1", "# is not special"},
        {"[S]\nK\n", "S", "K", std::nullopt, "a line without = is no key"},
        {"[S]\nK=\n", "S", "K", "", "an empty value is the empty text"},
        {"[S]\nK=a=b\n", "S", "K", "a=b", "split at the first ="},
        {"[S]\nmy key = a  b \n", "S", "MY KEY", "a  b", "blanks inside key and value stay"},
        {"[S]\nK=\"a b\"\n", "S", "K", "a b", "a pair of double quotes is removed"},
        {"[S]\nK=' x '\n", "S", "K", " x ", "a pair of single quotes is removed, inner blanks stay"},
        {"[S]\nK=\"\"\n", "S", "K", "", "an empty quoted value"},
        {"[S]\nK=\"a\"b\"\n", "S", "K", "a\"b", "only the enclosing pair goes"},
        {"[S]\nK=\"ab'\n", "S", "K", "\"ab'", "mixed quotes are kept"},
        {"[S]\nK=\"ab\n", "S", "K", "\"ab", "an unmatched quote is kept"},
        {"[S]\nK=\"\n", "S", "K", "\"", "a single quote character is no pair"},
        {"[S]\nK=1\nK=2\n", "S", "K", "1", "the first key of a name wins"},
        {"[S]\nK=1\n[s]\nK=2\nJ=3\n", "S", "J", std::nullopt, "a later section of the same name is not seen"},
        {"[S]\nK=1\n[T]\nK=2\n", "T", "K", "2", "the key of the other section"},
        {"[S]\nK=1\n", "T", "K", std::nullopt, "missing section"},
        {"[S]\nK=1\n", "S", "J", std::nullopt, "missing key"},
        {"", "S", "K", std::nullopt, "empty text"},
        {"[S]\r\n\r\n  \t \r\nK=1\r\n", "S", "K", "1", "blank lines are ignored"},
        {kBom + "[SETUP]\r\nK=1\r\n", "SETUP", "K", "1", "a byte-order mark does not hide the first section"},
        {"[S]\n" + kBom + "K=1\n", "S", "K", std::nullopt, "a mark further on is part of the key's name"},
    };
    for (const auto& c : cases) {
        const ProfileText text(c.text);
        EXPECT_EQ(text.Value(c.section, c.key), c.value) << c.guards;
    }
}

struct WriteCase {
    std::string before;
    const char* section;
    const char* key;
    const char* value;
    std::string after;
    const char* guards;
};

TEST(ProfileText, WritesOneKeyAndKeepsEveryOtherByte)
{
    const WriteCase cases[] = {
        {"[SETUP]\r\nLEFT=100\r\nTOP=5\r\n", "SETUP", "LEFT", "7", "[SETUP]\r\nLEFT=7\r\nTOP=5\r\n",
         "in place"},
        {"[setup]\nLeft = 100 \n", "SETUP", "LEFT", "7", "[setup]\nLeft=7\n",
         "the stored spelling of section and key stays"},
        {"[S]\n  K=1\n", "S", "K", "7", "[S]\n  K=7\n", "an indented key keeps its indentation"},
        {"[S]\nK=1", "S", "K", "7", "[S]\nK=7", "the last line keeps its missing line end"},
        {"[S]\nA=1\nB=2\n\n; end\n[T]\nC=3\n", "S", "N", "9", "[S]\nA=1\nB=2\nN=9\n\n; end\n[T]\nC=3\n",
         "a new key goes after the last key line, before blank and comment lines"},
        {"[S]\n; note\nodd\n[T]\n", "S", "N", "9", "[S]\nN=9\n; note\nodd\n[T]\n",
         "a section without keys gets the key right after its section line"},
        {"[S]\n;K=1\n", "S", "K", "2", "[S]\nK=2\n;K=1\n", "a commented-out key is not the key"},
        {"K=1\n[S]\n", "S", "K", "2", "K=1\n[S]\nK=2\n", "a key before the first section is not the key"},
        {"[T]\r\nC=3\r\n", "S", "N", "9", "[T]\r\nC=3\r\n[S]\r\nN=9\r\n",
         "a new section at the end, no blank line before it"},
        {"[T]\nC=3", "S", "N", "9", "[T]\nC=3\n[S]\nN=9\n", "a line end is added first where the file lacks one"},
        {"[T]\rC=3\r", "S", "N", "9", "[T]\rC=3\r[S]\rN=9\r", "added lines use the file's CR line ends"},
        {"[S]\nA=1", "S", "B", "2", "[S]\nA=1\nB=2\n", "a new key after a last line without line end"},
        {"[S]", "S", "B", "2", "[S]\r\nB=2\r\n", "a file without line ends gets CRLF"},
        {"", "S", "K", "v", "[S]\r\nK=v\r\n", "an empty file"},
        {"[S]\nK=1\nK=2\n", "S", "K", "7", "[S]\nK=7\nK=2\n", "the first duplicate is written, the later stays"},
        {"[S]\nA=1\n[s]\nB=2\n", "S", "C", "3", "[S]\nA=1\nC=3\n[s]\nB=2\n", "a new key goes to the first section"},
        {"odd\n\t\n[S]\n#x\nA=1\n ;c\n", "S", "A", "2", "odd\n\t\n[S]\n#x\nA=2\n ;c\n",
         "odd lines, blank lines and comments stay byte for byte"},
        {"[S]\nK=1\n", "S", "K", "  a b  ", "[S]\nK=  a b  \n", "the value is written as given"},
        {kBom + "[S]\r\nK=1\r\n", "S", "K", "2", kBom + "[S]\r\nK=2\r\n", "the byte-order mark is kept"},
        {kBom, "S", "K", "v", kBom + "[S]\r\nK=v\r\n", "a file holding only the mark"},
        {"[S]\rA=1\r\n\nB\n", "S", "K", "v", "[S]\rA=1\r\nK=v\r\n\nB\n",
         "mixed line ends: an added line's CR does not swallow the LF of the blank line after it"},
    };
    for (const auto& c : cases) {
        const ProfileText text(c.before);
        EXPECT_EQ(text.WithValue(c.section, c.key, c.value), c.after) << c.guards;
        // What was written reads back (values without enclosing blanks or quotes).
        if (std::string(c.value).find(' ') == std::string::npos) {
            EXPECT_EQ(ProfileText(c.after).Value(c.section, c.key), c.value) << c.guards;
        }
    }
}

TEST(ProfileText, WritingTheValueThatStandsChangesNothing)
{
    const std::string bytes = kBom + "; settings\r\n[SETUP]\r\nLEFT=100\r\n\r\n[HELP]\r\nHELP_TOP=5";
    const ProfileText text(bytes);
    EXPECT_EQ(text.WithValue("SETUP", "LEFT", "100"), bytes);
    EXPECT_EQ(text.WithValue("help", "help_top", "5"), bytes);
}

} // namespace
} // namespace tarvio::settings
