/*
 * Checks lumvik::FindTextFault against a table of byte strings, each with the fault expected of
 * it. One parameterised test passes on a row's bytes and whether they open the text: a byte order
 * mark counts only there, a NUL byte anywhere.
 */
#include "text_check.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>

namespace {

using namespace std::string_literals;
using lumvik::TextFault;

struct Row {
  const char* name;
  // Bytes with a NUL need the s suffix: a plain literal would end at the first one, leaving "A" of
  // "A\0l\0a\0".
  std::string bytes;
  bool atStart;
  TextFault fault;
};

void PrintTo(const Row& row, std::ostream* out) { *out << row.name; }

class TextCheck : public testing::TestWithParam<Row> {};

TEST_P(TextCheck, FindsTheFault) {
  EXPECT_EQ(lumvik::FindTextFault(GetParam().bytes, GetParam().atStart),
            GetParam().fault);
}

// The UTF-32 mark FF FE 00 00 begins with the UTF-16 mark FF FE, so the longer one must win. Both
// must win over the NUL bytes that follow them.
INSTANTIATE_TEST_SUITE_P(
    Rows, TextCheck,
    testing::Values(
        Row{"EmptyTextIsText", "", true, TextFault::kNone},
        Row{"PolishUtf8IsText", "Zażółć gęślą jaźń\r\n", true,
            TextFault::kNone},
        Row{"Utf8MarkIsText", "\xEF\xBB\xBFi w domu", true, TextFault::kNone},
        Row{"Latin2BytesAreText", "Za\xBF\xF3\xB3\xE6", true, TextFault::kNone},
        Row{"Utf16LittleEndianMark", "\xFF\xFEk\0o\0t\0"s, true,
            TextFault::kUtf16ByteOrderMark},
        Row{"Utf16BigEndianMark", "\xFE\xFF\0A\0l\0a"s, true,
            TextFault::kUtf16ByteOrderMark},
        Row{"Utf16MarkAloneIsAMark", "\xFF\xFE", true,
            TextFault::kUtf16ByteOrderMark},
        Row{"Utf32LittleEndianMark", "\xFF\xFE\0\0A\0\0\0"s, true,
            TextFault::kUtf32ByteOrderMark},
        Row{"Utf32BigEndianMark", "\0\0\xFE\xFF\0\0\0A"s, true,
            TextFault::kUtf32ByteOrderMark},
        Row{"Utf16WithoutMarkHasNulBytes", "A\0l\0a\0"s, true,
            TextFault::kNulByte},
        Row{"NulByteAtTheEnd", "i w domu\0"s, true, TextFault::kNulByte},
        Row{"MarkAfterTheStartIsNoMark", "\xFF\xFEkot", false,
            TextFault::kNone},
        Row{"NulByteAfterTheStart", "Ala\0"s, false, TextFault::kNulByte}),
    [](const testing::TestParamInfo<Row>& info) { return info.param.name; });

}  // namespace
