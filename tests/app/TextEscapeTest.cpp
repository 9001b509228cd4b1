#include <gtest/gtest.h>

#include "plinth/app/TextEscape.h"

namespace plinth::test {
namespace {

TEST(TextEscape, ControlBytesBackslashesAndBrokenUtf8AreEscapedTextIsKept) {
  struct Case {
    std::string text, escaped, quoted, controls;
  };
  const std::vector<Case> cases = {
      {"Level 1", "Level 1", "\"Level 1\"", "Level 1"},
      {"a\nb\r\tc", "a\\nb\\r\\tc", "\"a\\nb\\r\\tc\"", "a\\nb\\r\\tc"},
      {"\x1b[31mred\x7f", "\\x1B[31mred\\x7F", "\"\\x1B[31mred\\x7F\"", "\\x1B[31mred\\x7F"},
      {std::string("nul\0x", 5), "nul\\x00x", "\"nul\\x00x\"", "nul\\x00x"},
      {"C:\\dir \"q\"", "C:\\\\dir \"q\"", "\"C:\\\\dir \\\"q\\\"\"", "C:\\dir \"q\""},
      {"空調 Ü €", "空調 Ü €", "\"空調 Ü €\"", "空調 Ü €"},
      {"\xC2\x85next", "\\u0085next", "\"\\u0085next\"", "\\u0085next"},  // C1 control NEL
      // A stray continuation byte, an overlong slash, a surrogate, a cut-off sequence.
      {"\x80/\xC0\xAF/\xED\xA0\x80/\xE6\xB0", "\\x80/\\xC0\\xAF/\\xED\\xA0\\x80/\\xE6\\xB0",
       "\"\\x80/\\xC0\\xAF/\\xED\\xA0\\x80/\\xE6\\xB0\"", "\\x80/\\xC0\\xAF/\\xED\\xA0\\x80/\\xE6\\xB0"},
      {"\xF4\x90\x80\x80", "\\xF4\\x90\\x80\\x80", "\"\\xF4\\x90\\x80\\x80\"", "\\xF4\\x90\\x80\\x80"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(app::EscapeText(c.text), c.escaped) << c.text;
    EXPECT_EQ(app::QuoteText(c.text), c.quoted) << c.text;
    EXPECT_EQ(app::EscapeControls(c.text), c.controls) << c.text;
    std::string appended = "> ";
    app::AppendQuoted(appended, c.text);
    app::AppendEscaped(appended, c.text);
    EXPECT_EQ(appended, "> " + c.quoted + c.escaped) << c.text;
  }
  // Distinct texts stay distinct: a backslash followed by "n" is not a line feed.
  EXPECT_NE(app::EscapeText("\\n"), app::EscapeText("\n"));
}

}  // namespace
}  // namespace plinth::test
