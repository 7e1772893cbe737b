#include <gtest/gtest.h>

#include "edit/numbering/auto_number.h"

namespace vmq::edit {
namespace {

using pptx::Bullet;
using pptx::BulletAutoNumber;
using pptx::BulletCharacter;

std::string first_label(const std::string& scheme, uint32_t start_at) {
  ListNumberingState state;
  return next_list_number(format_autonumber(state, Bullet{BulletAutoNumber{scheme, start_at, false}}, 0, true));
}

TEST(AutoNumber, FirstLabelsBySchemeAndStart) {
  const struct {
    uint32_t n;
    const char* labels[5];
  } cases[] = {
      {1, {"1.", "a)", "(A)", "i.", "I"}},
      {4, {"4.", "d)", "(D)", "iv.", "IV"}},
      {27, {"27.", "aa)", "(AA)", "xxvii.", "XXVII"}},
      {3999, {"3999.", "ewu)", "(EWU)", "mmmcmxcix.", "MMMCMXCIX"}},
  };
  const char* schemes[5] = {"arabicPeriod", "alphaLcParenR", "alphaUcParenBoth", "romanLcPeriod", "romanUcPlain"};
  for (const auto& c : cases) {
    for (int s = 0; s < 5; ++s) EXPECT_EQ(first_label(schemes[s], c.n), c.labels[s]) << schemes[s] << " " << c.n;
  }
}

TEST(AutoNumber, LettersRomansAndLimits) {
  const struct {
    const char* scheme;
    uint32_t start_at;
    const char* label;
  } cases[] = {
      {"alphaLcPlain", 26, "z"},   {"alphaLcPlain", 52, "az"},   {"alphaLcPlain", 53, "ba"},
      {"alphaLcPlain", 702, "zz"}, {"alphaLcPlain", 703, "aaa"}, {"romanLcPlain", 4000, "mmmm"},
      {"arabicPlain", 0, "1"},     {"arabicPlain", 40000, "32767"},
      {"arabicPlain", static_cast<uint32_t>(-5), "32767"},
      {"circleNumDbPlain", 1, "1."}, {"arabicMinus", 3, "3."},  {"ArabicPeriod", 2, "2."},
  };
  for (const auto& c : cases) EXPECT_EQ(first_label(c.scheme, c.start_at), c.label) << c.scheme;
}

TEST(AutoNumber, ShownNumberStopsAt52767) {
  ListNumberingState state;
  state.counters[0] = 52767;
  state.starts[0] = 1;
  auto label = format_autonumber(state, Bullet{BulletAutoNumber{"romanLcPlain", 1, false}}, 0, true);
  EXPECT_EQ(std::string(52, 'm') + "dcclxvii", next_list_number(label));
  EXPECT_EQ(state.counters[0], 52768u);
}

// A run of paragraphs through one body: bullet (none, character or
// autoNumber), level, content; the labels they show.
TEST(AutoNumber, ListsContinueAndRestart) {
  const Bullet paren{BulletAutoNumber{"arabicParenR", 1, false}};
  const Bullet star{BulletCharacter{"*"}};
  const struct {
    std::optional<Bullet> bullet;
    uint32_t level;
    bool content;
    const char* label;
  } paragraphs[] = {
      {paren, 0, true, "1)"},
      {paren, 1, true, "1)"},
      {paren, 0, true, "2)"},
      {paren, 0, false, ""},  // empty paragraphs neither number nor interrupt
      {paren, 0, true, "3)"},
      {star, 0, true, "*"},
      {paren, 0, true, "1)"},
      {Bullet{BulletCharacter{" "}}, 0, true, ""},
      {Bullet{BulletCharacter{" *"}}, 0, true, " *"},
      {std::nullopt, 0, true, ""},
  };
  ListNumberingState state;
  for (const auto& p : paragraphs) {
    EXPECT_EQ(next_list_number(format_autonumber(state, p.bullet, p.level, p.content)), p.label);
  }
}

TEST(AutoNumber, RestartStartsAgainOnANewStart) {
  ListNumberingState state;
  std::vector<std::string> labels;
  for (uint32_t start : {5u, 5u, 5u, 2u}) {
    labels.push_back(
        next_list_number(format_autonumber(state, Bullet{BulletAutoNumber{"arabicPlain", start, true}}, 0, true)));
  }
  EXPECT_EQ(labels, (std::vector<std::string>{"5", "6", "7", "2"}));
}

}  // namespace
}  // namespace vmq::edit
