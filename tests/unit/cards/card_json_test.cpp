// Values inserted into the card functions' JSON answers.
#include <gtest/gtest.h>

#include <string>

#include "cards/card_json.h"

namespace kx {
namespace {

TEST(CardJson, EscapesWhatWouldEndOrBreakAJsonString) {
  const struct {
    std::string in;
    std::string out;
  } rows[] = {
      {"plain 张三 ", "plain 张三 "},
      {"a\"b", "a\\\"b"},
      {"a\\b", "a\\\\b"},
      {"/", "/"},
      {"\n\r\t\b\f", "\\n\\r\\t\\b\\f"},
      {std::string("\x01\x1f", 2), "\\u0001\\u001f"},
      {"\x7f", "\x7f"},
  };
  for (const auto& row : rows) {
    std::string out = "x";
    AppendJsonStringContent(out, row.in);
    EXPECT_EQ(out, "x" + row.out) << row.in;
  }
}

}  // namespace
}  // namespace kx
