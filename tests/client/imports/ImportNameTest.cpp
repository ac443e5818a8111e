#include <gtest/gtest.h>

#include <optional>

#include "client/imports/ImportName.h"

namespace vorlix::test {
namespace {

TEST(ImportNameTest, ParsesOrdinalsAndNames) {
  const struct {
    const char* text;
    bool valid;
    std::optional<uint16_t> ordinal;  // nothing: a name
  } cases[] = {
      {"#7", true, 7},       {"#0", true, 0},  {"#65535", true, 65535}, {"SetCursor", true, {}},
      {"#65536", false, {}}, {"#", false, {}}, {"#x", false, {}},       {"#7x", false, {}},
      {"#-1", false, {}},    {"", false, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const std::optional<ImportName> name = ImportName::Parse(c.text);
    ASSERT_EQ(name.has_value(), c.valid);
    if (!name) continue;
    EXPECT_EQ(name->MatchesName(c.text), !c.ordinal);
    EXPECT_EQ(name->MatchesOrdinal(c.ordinal.value_or(0)), c.ordinal.has_value());
    EXPECT_FALSE(name->MatchesOrdinal(static_cast<uint16_t>(c.ordinal.value_or(0) + 1)));
  }
}

TEST(ImportNameTest, NamesMatchWholeAndWithoutRegardToCase) {
  const ImportName name = ImportName::ByName("SetCursor");
  EXPECT_TRUE(name.MatchesName("SETCURSOR"));
  EXPECT_TRUE(name.MatchesName("setcursor"));
  EXPECT_FALSE(name.MatchesName("SetCursorA"));
  EXPECT_FALSE(name.MatchesName("SetCurso"));
  EXPECT_FALSE(name.MatchesOrdinal(0));
}

}  // namespace
}  // namespace vorlix::test
