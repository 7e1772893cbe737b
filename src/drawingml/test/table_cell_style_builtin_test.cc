// Effective cell styles of whole tables under the three built-in styles (as
// their records read) and under a deck's own style that arrives as package
// JSON. Grids are described row by row, cells separated by spaces.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "drawingml/model/table_style_json.h"
#include "drawingml/table_cell_style/table_cell_style.h"

namespace vmq::drawingml {
namespace {

ColorValue scheme(const char* slot, const char* tint = nullptr) {
  ColorValue c;
  c.theme_color = slot;
  if (tint) c.theme_tint = tint;
  return c;
}

TableCellBorder line(double width, const char* slot) {
  ShapeOutline o;
  o.width = width;
  o.color = scheme(slot);
  return TableCellBorder{o};
}

ShapeFill solid(ColorValue c) { return ShapeFill{"solid", c, std::nullopt}; }

void set_all_borders(TableStyleBorders& b, const TableCellBorder& border) {
  b.left = b.right = b.top = b.bottom = b.inside_horizontal = b.inside_vertical = border;
}

TableStylePart header_part(ColorValue text) {
  TableStylePart part;
  part.text.bold = true;
  part.text.color = text;
  part.cell.fill = solid(scheme("accent1"));
  return part;
}

// "Medium Style 2 - Accent 1" as read: tints 20000 and 40000 become the
// bytes 33 and 66; column parts have an empty border set.
TableStyle medium_style_2_accent_1() {
  TableStyle s;
  s.style_id = "{5C22544A-7EE6-4342-B048-85BDC9FD1C3A}";
  s.style_name = "Medium Style 2 - Accent 1";

  TableStylePart whole;
  whole.text.color = scheme("dk1");
  set_all_borders(whole.cell.borders, line(12700, "lt1"));
  whole.cell.fill = solid(scheme("accent1", "33"));
  s.whole_table = whole;

  TableStylePart band1;
  band1.cell.fill = solid(scheme("accent1", "66"));
  s.band1_row = band1;
  s.band2_row = TableStylePart{};

  s.first_column = header_part(scheme("lt1"));
  s.last_column = header_part(scheme("lt1"));

  TableStylePart first_row = header_part(scheme("lt1"));
  first_row.cell.borders.bottom = line(38100, "lt1");
  s.first_row = first_row;
  TableStylePart last_row = header_part(scheme("lt1"));
  last_row.cell.borders.top = line(38100, "lt1");
  s.last_row = last_row;
  return s;
}

TableStyle no_style(const char* id, const char* name, const TableCellBorder& border) {
  TableStyle s;
  s.style_id = id;
  s.style_name = name;
  TableStylePart whole;
  whole.text.color = scheme("text1");
  set_all_borders(whole.cell.borders, border);
  whole.cell.fill = ShapeFill{"none", std::nullopt, std::nullopt};
  s.whole_table = whole;
  return s;
}

TableStyle no_style_no_grid() {
  return no_style("{2D5ABB26-0587-4C30-8999-92F81FD0307C}", "No Style, No Grid", TableCellBorder{});
}

TableStyle no_style_table_grid() {
  return no_style("{5940675A-B579-460E-94D1-54222C63F5DA}", "No Style, Table Grid", line(12700, "text1"));
}

TableFlags flags(std::string_view text) {
  TableFlags f;
  f.first_row = text.find("fr") != std::string_view::npos;
  f.last_row = text.find("lr") != std::string_view::npos;
  f.first_col = text.find("fc") != std::string_view::npos;
  f.last_col = text.find("lc") != std::string_view::npos;
  f.band_row = text.find("br") != std::string_view::npos;
  return f;
}

std::string color_name(const std::optional<ColorValue>& c) {
  if (!c) return "-";
  std::string name = c->theme_color ? *c->theme_color : c->rgb ? *c->rgb : "?";
  if (c->theme_tint) name += "/" + *c->theme_tint;
  return name;
}

std::string fill_name(const EffectiveCellStyle& e) {
  if (!e.fill) return "-";
  return e.fill->type == "solid" ? color_name(e.fill->color) : e.fill->type;
}

// "w" for a 12700 line, "W" for a 38100 line, "." for none; in the order
// left, right, top, bottom.
std::string sides(const EffectiveCellStyle& e) {
  std::string out;
  for (const auto* side : {&e.left, &e.right, &e.top, &e.bottom}) {
    if (!*side) out += '.';
    else if ((*side)->width == 12700.0) out += 'w';
    else if ((*side)->width == 38100.0) out += 'W';
    else out += '?';
  }
  return out;
}

// One cell as "fill;text colour;bold;sides".
std::string cell_summary(const EffectiveCellStyle& e) {
  return fill_name(e) + ";" + color_name(e.text_color) + ";" + (e.bold ? (*e.bold ? "b" : "n") : "-") + ";" +
         sides(e);
}

template <typename Describe>
std::string grid(const TableStyle& style, std::string_view flag_text, uint64_t rows, uint64_t columns,
                 Describe describe) {
  std::string out;
  for (uint64_t r = 0; r < rows; ++r) {
    if (r) out += " / ";
    for (uint64_t c = 0; c < columns; ++c) {
      if (c) out += ' ';
      out += describe(resolve_table_cell_style(style, flags(flag_text), {r, c, rows, columns}));
    }
  }
  return out;
}

std::string fills(const TableStyle& style, std::string_view flag_text, uint64_t rows, uint64_t columns) {
  return grid(style, flag_text, rows, columns, fill_name);
}

TEST(TableCellStyleBuiltin, MediumStyle2FillsByRegion) {
  const TableStyle style = medium_style_2_accent_1();
  struct Case {
    const char* flags;
    uint64_t rows, columns;
    const char* expected;
  };
  const Case cases[] = {
      {"", 2, 2, "accent1/33 accent1/33 / accent1/33 accent1/33"},
      // Band 2 has no fill, so the whole-table tint shows through.
      {"br", 4, 2, "accent1/66 accent1/66 / accent1/33 accent1/33 / accent1/66 accent1/66 / accent1/33 accent1/33"},
      {"fr br", 4, 2, "accent1 accent1 / accent1/66 accent1/66 / accent1/33 accent1/33 / accent1/66 accent1/66"},
      {"fr lr br", 4, 2, "accent1 accent1 / accent1/66 accent1/66 / accent1/33 accent1/33 / accent1 accent1"},
      {"fc lc", 2, 3, "accent1 accent1/33 accent1 / accent1 accent1/33 accent1"},
      {"fc br", 3, 3, "accent1 accent1/66 accent1/66 / accent1 accent1/33 accent1/33 / accent1 accent1/66 accent1/66"},
      {"lr br", 1, 2, "accent1 accent1"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(fills(style, c.flags, c.rows, c.columns), c.expected) << "flags '" << c.flags << "'";
  }
}

TEST(TableCellStyleBuiltin, MediumStyle2TextAndBorders) {
  const TableStyle style = medium_style_2_accent_1();
  // Header row: bold light text over a thick bottom line; data rows dark
  // text and thin light lines all round.
  EXPECT_EQ(grid(style, "fr br", 3, 2, cell_summary),
            "accent1;lt1;b;wwwW accent1;lt1;b;wwwW"
            " / accent1/66;dk1;-;wwww accent1/66;dk1;-;wwww"
            " / accent1/33;dk1;-;wwww accent1/33;dk1;-;wwww");
  // The total row's thick line is on its top side; the first column's empty
  // border set leaves the whole-table lines in place.
  EXPECT_EQ(grid(style, "lr fc", 2, 2, cell_summary),
            "accent1;lt1;b;wwww accent1/33;dk1;-;wwww / accent1;lt1;b;wwWw accent1;lt1;b;wwWw");
}

TEST(TableCellStyleBuiltin, NoStyleNoGridHasNoLines) {
  const TableStyle style = no_style_no_grid();
  for (const char* f : {"", "fr lr fc lc br"}) {
    EXPECT_EQ(grid(style, f, 3, 3, cell_summary),
              "none;text1;-;.... none;text1;-;.... none;text1;-;...."
              " / none;text1;-;.... none;text1;-;.... none;text1;-;...."
              " / none;text1;-;.... none;text1;-;.... none;text1;-;....")
        << f;
  }
}

TEST(TableCellStyleBuiltin, NoStyleTableGridLinesEverySide) {
  const TableStyle style = no_style_table_grid();
  const EffectiveCellStyle interior = resolve_table_cell_style(style, flags("fr br"), {1, 1, 3, 3});
  TableCellBorder expected_border = line(12700, "text1");
  const ShapeOutline& expected = std::get<ShapeOutline>(expected_border);
  for (const auto* side : {&interior.left, &interior.right, &interior.top, &interior.bottom}) {
    ASSERT_TRUE(*side);
    EXPECT_EQ(**side, expected);
  }
  EXPECT_EQ(interior.text_color, scheme("text1"));
  EXPECT_EQ(interior.fill, (ShapeFill{"none", std::nullopt, std::nullopt}));
  EXPECT_EQ(grid(style, "", 2, 2, sides), "wwww wwww / wwww wwww");
}

// A deck's own style read from package JSON: an outer frame and inside
// grid, a first column whose inside horizontal is "none" (its interior cells
// lose their top and bottom lines) and a last column that leaves it absent
// (its cells keep them), and an italic last row.
constexpr std::string_view kDeckStyles = R"({"defaultStyleId":"{DECK-1}","styles":[{
  "styleId":"{DECK-1}","styleName":"Deck frame",
  "wholeTable":{"text":{"color":{"rgb":"222222"}},"cell":{"fill":{"type":"solid","color":{"rgb":"FFFFFF"}},
    "borders":{"left":{"type":"line","width":38100},"right":{"type":"line","width":38100},
               "top":{"type":"line","width":38100},"bottom":{"type":"line","width":38100},
               "insideHorizontal":{"type":"line","width":12700},"insideVertical":{"type":"line","width":12700}}}},
  "firstColumn":{"text":{"bold":true},"cell":{"fill":{"type":"solid","color":{"rgb":"EEEEEE"}},
    "borders":{"insideHorizontal":{"type":"none"}}}},
  "lastColumn":{"text":{"bold":true},"cell":{"borders":{"left":{"type":"none"}}}},
  "lastRow":{"text":{"italic":true,"color":{"rgb":"990000"}},"cell":{"borders":{"top":{"type":"line","width":38100}}}}
}]})";

TEST(TableCellStyleBuiltin, DeckOwnStyleFromPackageJson) {
  auto list = read_table_style_list_json_bytes(kDeckStyles);
  ASSERT_TRUE(list.ok()) << list.error().text();
  ASSERT_EQ(list->styles.size(), 1u);
  const TableStyle& style = list->styles[0];

  // Lines per cell: first column interior rows keep only left and right
  // (its right side is still the whole table's inside line, as the column
  // states no right border); the last column's left "none" clears its left
  // side in every row.
  EXPECT_EQ(grid(style, "fc lc", 4, 3, sides), "WwW. wwWw .WWw / Ww.. wwww .Www / Ww.. wwww .Www / Ww.W wwwW .WwW");
  EXPECT_EQ(grid(style, "fc lc", 4, 3, fill_name), "EEEEEE FFFFFF FFFFFF / EEEEEE FFFFFF FFFFFF / "
                                                   "EEEEEE FFFFFF FFFFFF / EEEEEE FFFFFF FFFFFF");

  // The last row wins over both columns where it states something: colour
  // and the thick top line; bold comes from the column parts beneath.
  const EffectiveCellStyle corner = resolve_table_cell_style(style, flags("fc lc lr"), {3, 0, 4, 3});
  EXPECT_EQ(cell_summary(corner), "EEEEEE;990000;b;WwWW");
  EXPECT_EQ(corner.italic, true);
  const EffectiveCellStyle middle = resolve_table_cell_style(style, flags("fc lc lr"), {3, 1, 4, 3});
  EXPECT_EQ(cell_summary(middle), "FFFFFF;990000;-;wwWW");
}

}  // namespace
}  // namespace vmq::drawingml
