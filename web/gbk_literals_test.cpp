// The literal translator on small sources: what it turns into GBK escapes,
// what it leaves alone, and what it refuses.
#define main gbk_literals_main
#include "web/gbk_literals.cpp"
#undef main

#include <gtest/gtest.h>

namespace {

// Runs a table of small sources through translateToGbkLiterals and compares the outcome exactly.
// Each row becomes a gtest case of its own, and its expected text is either the translated copy or
// the message of a refusal. The translator's source is included whole with its main renamed, which
// leaves that name free for the test executable.
struct Translation {
    std::string name;
    std::string source;
    std::string expected; // the copy, or the message when it is refused
    // Selects which output expected is compared with: result when false, error when true. Rows
    // that translate leave it out and take the default.
    bool refused = false;
};

// gtest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Translation. Without it a failure would show a dump of the object's bytes instead of the row's
// name.
void PrintTo(const Translation &row, std::ostream *out)
{
    *out << row.name;
}

// 张 is D5 C5 in GBK, 三 is C8 FD, the fullwidth colon is A3 BA and the
// fullwidth exclamation mark A3 A1 (GB 2312 rows 3 and 6): octal 325 305,
// 310 375, 243 272 and 243 241.
const Translation translations[] = {
    {.name = "plain_ascii_unchanged",
     .source = "int main() { puts(\"a\\tb\"); return 'x'; }\n",
     .expected = "int main() { puts(\"a\\tb\"); return 'x'; }\n"},
    {.name = "chinese_string_becomes_octal_escapes",
     .source = "puts(\"张三\");\n",
     .expected = "puts(\"\\325\\305\\310\\375\");\n"},
    {.name = "escapes_and_ascii_beside_chinese_stay",
     .source = "printf(\"%d张\\n\\\"三\\\"\", 1);\n",
     .expected = "printf(\"%d\\325\\305\\n\\\"\\310\\375\\\"\", 1);\n"},
    {.name = "digit_after_a_character_stays_a_digit",
     .source = "puts(\"三1\");\n",
     .expected = "puts(\"\\310\\3751\");\n"},
    {.name = "fullwidth_punctuation",
     .source = "puts(\"：！\");\n",
     .expected = "puts(\"\\243\\272\\243\\241\");\n"},
    {.name = "character_literal",
     .source = "int c = '张';\n",
     .expected = "int c = '\\325\\305';\n"},
    {.name = "comments_pass_through",
     .source = "// 张三 \"not a string\n/* 三\n 'x */ int a; // end\\\n still 张\n",
     .expected = "// 张三 \"not a string\n/* 三\n 'x */ int a; // end\\\n still 张\n"},
    {.name = "quote_in_comment_opens_nothing",
     .source = "/* it's */ puts(\"张\"); // don't\n",
     .expected = "/* it's */ puts(\"\\325\\305\"); // don't\n"},
    {.name = "digit_separator_is_no_quote",
     .source = "int n = 1'000'000; puts(\"张\");\n",
     .expected = "int n = 1'000'000; puts(\"\\325\\305\");\n"},
    {.name = "slashes_in_a_string_are_no_comment",
     .source = "puts(\"//张\");\n",
     .expected = "puts(\"//\\325\\305\");\n"},
    {.name = "ascii_prefixed_and_raw_literals_stay",
     .source = "auto a = u8\"x\"; auto b = R\"(a\"b)\"; auto c = L'y';\n",
     .expected = "auto a = u8\"x\"; auto b = R\"(a\"b)\"; auto c = L'y';\n"},
    {.name = "character_gbk_lacks",
     .source = "int x;\nputs(\"ok 😀\");\n",
     .expected = "t.cpp:2:10: \"😀\" has no GBK encoding",
     .refused = true},
    {.name = "korean_syllable_gbk_lacks",
     .source = "puts(\"한\");\n",
     .expected = "t.cpp:1:7: \"한\" has no GBK encoding",
     .refused = true},
    {.name = "non_ascii_identifier",
     .source = "int 数 = 1;\n",
     .expected = "t.cpp:1:5: non-ASCII text outside a string literal or a comment",
     .refused = true},
    {.name = "non_ascii_after_a_comment_ends",
     .source = "/* 张 */ 三\n",
     .expected = "t.cpp:1:9: non-ASCII text outside a string literal or a comment",
     .refused = true},
    {.name = "prefixed_literal_with_chinese",
     .source = "auto s = u8\"张\";\n",
     .expected = "t.cpp:1:13: non-ASCII text in a prefixed literal, which is not stored as GBK",
     .refused = true},
    {.name = "raw_literal_with_chinese",
     .source = "auto s = R\"(张)\";\n",
     .expected = "t.cpp:1:13: non-ASCII text in a raw literal, which cannot hold escapes",
     .refused = true},
    {.name = "bytes_that_are_not_utf8",
     .source = "puts(\"\xD5\xC5\");\n",
     .expected = "t.cpp:1:7: a byte that is not UTF-8 in a literal",
     .refused = true},
    {.name = "literal_without_its_end",
     .source = "puts(\"张);\nint a;\n",
     .expected = "t.cpp:1:6: a literal that does not end on its line",
     .refused = true},
};

class Translate : public ::testing::TestWithParam<Translation> {};

TEST_P(Translate, GivesTheCopyOrTheReason)
{
    const Translation &row = GetParam();
    std::string result;
    std::string error;
    bool done = translateToGbkLiterals("t.cpp", row.source, result, error);
    if (row.refused) {
        EXPECT_FALSE(done);
        // The position is checked too: an unclosed literal is reported at its opening quote (1:6),
        // the other refusals in the table at the offending character.
        EXPECT_EQ(error, row.expected);
    } else {
        // A refusal nobody expected shows the translator's reason in the failure.
        EXPECT_TRUE(done) << error;
        EXPECT_EQ(result, row.expected);
    }
}

// gtest appends this to the test's name, as in
// Rows/Translate.GivesTheCopyOrTheReason/character_literal, so row names must be unique and made
// of letters, digits and underscores.
std::string rowName(const ::testing::TestParamInfo<Translation> &row)
{
    return row.param.name;
}

// ValuesIn takes the whole array, so a new row in translations becomes a test without any change
// here.
INSTANTIATE_TEST_SUITE_P(Rows, Translate, ::testing::ValuesIn(translations), rowName);

} // namespace
