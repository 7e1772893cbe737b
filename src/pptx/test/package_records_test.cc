// The records inside the package text: presentation and slide references,
// diagram drawings, chart parts, slides, layouts, masters and theme parts.
// Each table row is read as a one-element list and written back, or gives
// the reader's message.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "pptx/model/chart/chart_part_json.h"
#include "pptx/model/package/presentation_json.h"
#include "pptx/model/package/slide_json.h"
#include "pptx/model/package/theme_json.h"

namespace vmq::pptx {
namespace {

// One table row. Success and failure share the second field, which works because written JSON here
// starts with a bracket or brace and no reader message does.
struct Case {
  std::string input;
  std::string result;  // written back, or the error message
};

// Reads text with read, then writes the elements back through write, so one row checks both
// directions. A failed read returns its message before the list is touched. write must append to
// the string it is given and must not clear it.
template <typename Read, typename Write>
std::string reread_list(const std::string& text, Read read, Write write) {
  auto list = read(text);
  if (!list.ok()) return list.error().message;
  std::string out = "[";
  for (size_t i = 0; i < list->size(); ++i) {
    // The comma goes before each element but the first, so an empty list comes out as [] and the
    // element writers add no separators.
    if (i) out += ",";
    write((*list)[i], out);
  }
  return out + "]";
}

// Runs a whole table through one reader and writer pair. EXPECT_EQ lets later rows run after a
// mismatch, and the streamed input tells which row failed, as rows carry no name.
template <typename Read, typename Write>
void run_cases(const std::vector<Case>& cases, Read read, Write write) {
  for (const Case& c : cases) {
    EXPECT_EQ(reread_list(c.input, read, write), c.result) << c.input;
  }
}

// Wraps one element in brackets, since the readers used with run_cases take a sequence at the top
// level: list("1") gives [1]. Rows that test the outer level itself, such as {}, go without it.
std::string list(const std::string& element) { return "[" + element + "]"; }

const std::string kFill = R"({"type":"solid","color":{"rgb":"FF0000"}})";

// The presentation is a single object, not a list, so this test has its own reread step and loop
// in place of run_cases.
TEST(PackageRecords, Presentation) {
  auto read = [](const std::string& text) { return read_presentation_json_bytes(text); };
  auto reread = [&](const std::string& text) {
    auto p = read(text);
    if (!p.ok()) return p.error().message;
    std::string out;
    write_presentation(*p, out);
    return out;
  };
  // Left open without its closing brace so that rows can go on with their own members. The order
  // is the writer's, so head can start an expected text as well as an input.
  const std::string head = R"({"partPath":"p","widthEmu":12192000,"heightEmu":6858000)";
  // The smallest presentation in written form. firstSlideNum and the two default text members are
  // absent because they hold their defaults.
  const std::string p0 = head + R"(,"slides":[],"masterPartPaths":[]})";
  // A text level with its unset members spelled out. These are written even when null, unlike the
  // presentation's own optional members, so the text must keep them to come back unchanged.
  const std::string level =
      R"({"alignment":null,"level":0,"marginLeft":null,"indent":null,"bullet":null,"defaultRun":null})";
  auto slide_ref = [&](const std::string& ref) { return head + R"(,"slides":[)" + ref + R"(],"masterPartPaths":[]})"; };
  // firstSlideNum defaults to 1: a given 1 is dropped, while 0 and 5 are kept and written before
  // slides. An array that is too short fails at the first element without a default: ["p",1,2] and
  // ["p",1,2,3] both report length 4, as a missing firstSlideNum is filled in but slides, at index
  // 4, is not. Limits are exact: 2147483648 is one over i32, 4294967296 one over u32, and 256.0 is
  // refused although it is whole.
  const std::vector<Case> cases = {
      {p0, p0},
      {head + R"(,"firstSlideNum":1,"slides":[],"masterPartPaths":[]})", p0},
      {head + R"(,"firstSlideNum":0,"slides":[],"masterPartPaths":[]})",
       head + R"(,"firstSlideNum":0,"slides":[],"masterPartPaths":[]})"},
      {head + R"(,"slides":[],"masterPartPaths":[],"firstSlideNum":5})",
       head + R"(,"firstSlideNum":5,"slides":[],"masterPartPaths":[]})"},
      {head + R"(,"firstSlideNum":null,"slides":[],"masterPartPaths":[]})", "invalid type: null, expected i32"},
      {head + R"(,"firstSlideNum":2147483648,"slides":[],"masterPartPaths":[]})",
       "invalid value: integer `2147483648`, expected i32"},
      {slide_ref(R"({"id":4294967295,"relationshipId":"rId2","partPath":"ppt/slides/slide1.xml"})"),
       slide_ref(R"({"id":4294967295,"relationshipId":"rId2","partPath":"ppt/slides/slide1.xml"})")},
      {slide_ref(R"({"partPath":"s","relationshipId":"r","id":256})"),
       slide_ref(R"({"id":256,"relationshipId":"r","partPath":"s"})")},
      {slide_ref(R"([256,"r","s"])"), slide_ref(R"({"id":256,"relationshipId":"r","partPath":"s"})")},
      {slide_ref(R"([256,"r"])"), "invalid length 2, expected struct SlideReference with 3 elements"},
      {slide_ref(R"({"id":4294967296,"relationshipId":"r","partPath":"s"})"),
       "invalid value: integer `4294967296`, expected u32"},
      {slide_ref(R"({"id":-1,"relationshipId":"r","partPath":"s"})"), "invalid value: integer `-1`, expected u32"},
      {slide_ref(R"({"id":256.0,"relationshipId":"r","partPath":"s"})"),
       "invalid type: floating point `256.0`, expected u32"},
      {head + R"(,"slides":[],"masterPartPaths":[],"defaultTextParagraph":null,"defaultTextStyle":[]})", p0},
      {head + R"(,"slides":[],"masterPartPaths":[],"defaultTextStyle":null})", "invalid type: null, expected a sequence"},
      {head + R"(,"slides":[],"masterPartPaths":[],"defaultTextStyle":[)" + level + R"(],"defaultTextParagraph":)" + level + "}",
       head + R"(,"slides":[],"masterPartPaths":[],"defaultTextStyle":[)" + level + R"(],"defaultTextParagraph":)" + level + "}"},
      {R"({"partPath":"p","heightEmu":1,"slides":[],"masterPartPaths":[]})", "missing field `widthEmu`"},
      {R"({"partPath":"p","widthEmu":1.5,"heightEmu":1,"slides":[],"masterPartPaths":[]})",
       "invalid type: floating point `1.5`, expected i64"},
      {R"(["p",1,2])", "invalid length 4, expected struct Presentation with 8 elements"},
      {R"(["p",1,2,3])", "invalid length 4, expected struct Presentation with 8 elements"},
      {R"(["p",1,2,3,[],[]])", R"({"partPath":"p","widthEmu":1,"heightEmu":2,"firstSlideNum":3,"slides":[],"masterPartPaths":[]})"},
      {"null", "invalid type: null, expected struct Presentation"},
  };
  for (const Case& c : cases) EXPECT_EQ(reread(c.input), c.result) << c.input;
}

TEST(PackageRecords, DiagramDrawingsAndChartParts) {
  // Both members are required: an absent shapes is a missing field, and null is a type error, not
  // an empty list. Whatever order or form was read, partPath is written first.
  run_cases(
      {
          {R"([{"shapes":[],"partPath":"d"}])", R"([{"partPath":"d","shapes":[]}])"},
          {R"([["d",[]]])", R"([{"partPath":"d","shapes":[]}])"},
          {R"([{"partPath":"d"}])", "missing field `shapes`"},
          {R"([["d"]])", "invalid length 1, expected struct DiagramDrawing with 2 elements"},
          {R"([{"partPath":"d","shapes":null}])", "invalid type: null, expected a sequence"},
      },
      read_diagram_drawings_json_bytes, write_diagram_drawing);
  // Chart parts hold typed charts: unknown members are dropped, both forms read.
  const std::string bare = R"({"chartType":"bar","series":[],"plotGroups":[]})";
  // themePartPath is written as null when absent, where the presentation leaves its optional
  // members out. The unknown member's value repeats a key without an error, because it is skipped.
  // The chart array stops after seven of the eleven ChartSpace elements and still reads, since the
  // others have defaults.
  run_cases(
      {
          {R"([{"partPath":"c","chart":{ "chartType" : "bar", "series" : [ ], "plotGroups":[], "x":{"x":1,"x":2} }}])",
           R"([{"partPath":"c","themePartPath":null,"chart":)" + bare + "}]"},
          {R"([["c","ppt/theme/theme1.xml",["bar",null,null,[],null,[],null]]])",
           R"([{"partPath":"c","themePartPath":"ppt/theme/theme1.xml","chart":)" + bare + "}]"},
          {R"([["c",null]])", "invalid length 2, expected struct ChartPart with 3 elements"},
          {R"([["c",null,)" + bare + ",1]]", "trailing characters"},
          {R"([{"partPath":"c"}])", "missing field `chart`"},
          {R"([{"chart":)" + bare + "}]", "missing field `partPath`"},
          {R"([{"partPath":"c","chart":null}])", "invalid type: null, expected struct ChartSpace"},
          {R"([{"partPath":"c","chart":[]}])", "invalid length 0, expected struct ChartSpace with 11 elements"},
          {R"([{"partPath":"c","chart":)" + bare + R"(,"chart":{}}])", "duplicate field `chart`"},
          {R"([1])", "invalid type: integer `1`, expected struct ChartPart"},
          {"null", "invalid type: null, expected a sequence"},
      },
      read_chart_parts_json_bytes, write_chart_part);
}

TEST(PackageRecords, Slides) {
  // A slide with only its required members, in written form. name, layoutPartPath and background
  // are written as null when unset; the other optional members are left out.
  const std::string w0 = R"({"partPath":"s","name":null,"layoutPartPath":null,"showMasterShapes":true,"background":null,"shapes":[]})";
  // Cuts the closing brace off w0, appends tail and closes it again, so tail must start with a
  // comma. It suits only members written after shapes; an earlier one needs the whole text spelled
  // out.
  auto w0_with = [&](const std::string& tail) { return list(w0.substr(0, w0.size() - 1) + tail + "}"); };
  // Empty and unset differ by member: hidden false and an empty colorMapOverride are kept, an
  // empty notes is dropped, and null is refused for notes but accepted for the other two. A
  // repeated member is an error even if its first value was null, while a repeated map key keeps
  // its first position and takes the last value, so background1 ends as lt2, ahead of accent1. The
  // array cut after background reports length 7: picture and reference are filled in, but shapes,
  // at index 7, is required.
  run_cases(
      {
          {list(R"({"partPath":"s","showMasterShapes":true,"shapes":[]})"), list(w0)},
          {list(R"({"partPath":"s","shapes":[]})"), "missing field `showMasterShapes`"},
          {list(R"({"partPath":"s","showMasterShapes":null,"shapes":[]})"), "invalid type: null, expected a boolean"},
          {list(R"({"partPath":"s","showMasterShapes":true,"shapes":[],"notes":""})"), list(w0)},
          {list(R"({"partPath":"s","showMasterShapes":true,"shapes":[],"notes":null})"),
           "invalid type: null, expected a string"},
          {list(R"({"partPath":"s","showMasterShapes":true,"shapes":[],"hidden":false})"), w0_with(R"(,"hidden":false)")},
          {list(R"({"partPath":"s","showMasterShapes":true,"shapes":[],"hidden":null})"), list(w0)},
          {list(R"({"partPath":"s","showMasterShapes":true,"shapes":[],"colorMapOverride":{}})"),
           w0_with(R"(,"colorMapOverride":{})")},
          {list(R"({"partPath":"s","showMasterShapes":true,"shapes":[],"colorMapOverride":null})"), list(w0)},
          {list(R"({"partPath":"s","showMasterShapes":true,"shapes":[],"colorMapOverride":[]})"),
           "invalid type: sequence, expected a map"},
          {list(R"({"partPath":"s","showMasterShapes":true,"shapes":[],"colorMapOverride":{"a":1}})"),
           "invalid type: integer `1`, expected a string"},
          {list(R"({"partPath":"s","showMasterShapes":true,"shapes":[],)"
                R"("colorMapOverride":{"background1":"dk1","accent1":"accent2","background1":"lt2"}})"),
           w0_with(R"(,"colorMapOverride":{"background1":"lt2","accent1":"accent2"})")},
          {list(R"({"partPath":"s","name":null,"name":"x","showMasterShapes":true,"shapes":[]})"),
           "duplicate field `name`"},
          {list(R"({"partPath":"s","extra":[{"a":[1,{"b":null}]}],"showMasterShapes":true,"shapes":[]})"), list(w0)},
          // Every member present, given in reverse order.
          {list(R"({"hidden":true,"notes":"n\n","colorMapOverride":{"text1":"dk1"},"shapes":[],)"
                R"("backgroundReference":{"index":1001},"backgroundPicture":{},"background":)" + kFill +
                R"(,"showMasterShapes":false,"layoutPartPath":"l","name":"","partPath":"s"})"),
           list(R"({"partPath":"s","name":"","layoutPartPath":"l","showMasterShapes":false,"background":)" + kFill +
                R"(,"backgroundPicture":{},"backgroundReference":{"index":1001},"shapes":[],)"
                R"("colorMapOverride":{"text1":"dk1"},"notes":"n\n","hidden":true})")},
          {list(R"({"partPath":"s","showMasterShapes":true,"shapes":[],"background":null,"background":null})"),
           "duplicate field `background`"},
          {list(R"({"partPath":"s","showMasterShapes":true,"shapes":[],"backgroundPicture":null})"), list(w0)},
          {list(R"(["s",null,null,true,null,null,null,[]])"), list(w0)},
          {list(R"(["s",null,null,true,null,null,null,[],null,"",null])"), list(w0)},
          {list(R"(["s",null,null,true,null])"), "invalid length 7, expected struct Slide with 11 elements"},
          {list(R"(["s",null,null,true])"), "invalid length 4, expected struct Slide with 11 elements"},
          {list(R"(["s",null,null,true,null,null,null,[],null,"",null,1])"), "trailing characters"},
          {list("1"), "invalid type: integer `1`, expected struct Slide"},
          {"{}", "invalid type: map, expected a sequence"},
      },
      read_slides_json_bytes, write_slide);
}

TEST(PackageRecords, SlideLayouts) {
  // showMasterShapes is false here and true in the slide test's base text, so both values are seen
  // to be written out and neither stands for unset.
  const std::string w0 =
      R"({"partPath":"l","name":null,"layoutType":null,"masterPartPath":null,"showMasterShapes":false,"background":null,"shapes":[]})";
  // Six array elements stop after background and report length 8: indexes 6 and 7 are filled with
  // defaults, and shapes at index 8 cannot be. Five leave out background itself, which an array
  // must spell out although an object may omit it, so the report is 5. Slide members that a layout
  // lacks, such as notes, are skipped as unknown.
  run_cases(
      {
          {list(R"({"partPath":"l","showMasterShapes":false,"shapes":[]})"), list(w0)},
          {list(R"({"partPath":"l","shapes":[]})"), "missing field `showMasterShapes`"},
          {list(R"({"partPath":"l","showMasterShapes":false,"shapes":[],"colorMapOverride":{}})"),
           list(w0.substr(0, w0.size() - 1) + R"(,"colorMapOverride":{}})")},
          {list(R"({"partPath":"l","showMasterShapes":false,"shapes":[],"colorMapOverride":null})"), list(w0)},
          {list(R"({"partPath":"l","showMasterShapes":false,"shapes":[],"layoutPartPath":"x","notes":"n","hidden":true})"),
           list(w0)},
          {list(R"({"partPath":"l","masterPartPath":null,"masterPartPath":"m","showMasterShapes":false,"shapes":[]})"),
           "duplicate field `masterPartPath`"},
          {list(R"({"partPath":"l","layoutType":3,"showMasterShapes":false,"shapes":[]})"),
           "invalid type: integer `3`, expected a string"},
          {list(R"(["l",null,null,null,false,null,null,null,[]])"), list(w0)},
          {list(R"(["l",null,null,null,false,null])"), "invalid length 8, expected struct SlideLayout with 10 elements"},
          {list(R"(["l",null,null,null,false])"), "invalid length 5, expected struct SlideLayout with 10 elements"},
          {list(R"({"partPath":"l","showMasterShapes":false,"shapes":[],"backgroundReference":{"index":2},"backgroundPicture":{},"name":""})"),
           list(R"({"partPath":"l","name":"","layoutType":null,"masterPartPath":null,"showMasterShapes":false,"background":null,)"
                R"("backgroundPicture":{},"backgroundReference":{"index":2},"shapes":[]})")},
      },
      read_slide_layouts_json_bytes, write_slide_layout);
}

TEST(PackageRecords, SlideMasters) {
  // A bare member without braces, for splicing into larger objects. The three empty lists are
  // written out, not dropped, so inputs and results can share this text.
  const std::string styles = R"("textStyles":{"title":[],"body":[],"other":[]})";
  const std::string w0 = R"({"partPath":"m","name":null,"themePartPath":null,"layoutPartPaths":[],"background":null,"shapes":[],)" +
                         styles + "}";
  auto w0_with = [&](const std::string& tail) { return list(w0.substr(0, w0.size() - 1) + tail + "}"); };
  // The input side, with the nullable members left out. It is open at the end, so each row adds
  // the closing brace itself.
  const std::string m0 = R"({"partPath":"m","layoutPartPaths":[],"shapes":[],)" + styles;
  // colorMap is a plain map, not an optional one: null is refused, and an empty map counts as
  // absent and is dropped, whereas a slide keeps an empty colorMapOverride. An empty themePartPath
  // stays a string distinct from null. Eight array elements stop before textStyles and report
  // length 8; five stop after background and, with two defaults filled in, report 7, the index of
  // shapes.
  run_cases(
      {
          {list(m0 + "}"), list(w0)},
          {list(R"({"partPath":"m","layoutPartPaths":[],"shapes":[]})"), "missing field `textStyles`"},
          {list(R"({"partPath":"m","shapes":[],)" + styles + "}"), "missing field `layoutPartPaths`"},
          {list(R"({"layoutPartPaths":[],"shapes":[],)" + styles + "}"), "missing field `partPath`"},
          {list(m0 + R"(,"colorMap":{}})"), list(w0)},
          {list(m0 + R"(,"colorMap":null})"), "invalid type: null, expected a map"},
          {list(m0 + R"(,"colorMap":{"background1":"lt1","accent1":"accent2","background1":"dk1"}})"),
           w0_with(R"(,"colorMap":{"background1":"dk1","accent1":"accent2"})")},
          {list(m0 + R"(,"themePartPath":null,"themePartPath":"t"})"), "duplicate field `themePartPath`"},
          {list(m0 + R"(,"unknown":{"deep":[[[]]]}})"), list(w0)},
          {list(R"({"partPath":"m","layoutPartPaths":[null],"shapes":[],)" + styles + "}"),
           "invalid type: null, expected a string"},
          {list(R"({"partPath":"m","layoutPartPaths":["a"],"shapes":[],"textStyles":null})"),
           "invalid type: null, expected struct TextStyleSet"},
          {list(m0 + R"(,"backgroundReference":{"index":1001},"backgroundPicture":{},"background":)" + kFill +
                R"(,"themePartPath":"","name":"Office"})"),
           list(R"({"partPath":"m","name":"Office","themePartPath":"","layoutPartPaths":[],"background":)" + kFill +
                R"(,"backgroundPicture":{},"backgroundReference":{"index":1001},"shapes":[],)" + styles + "}")},
          {list(R"(["m",null,null,[],null,null,null,[],{"title":[],"body":[],"other":[]}])"), list(w0)},
          {list(R"(["m",null,null,[],null,null,null,[]])"), "invalid length 8, expected struct SlideMaster with 10 elements"},
          {list(R"(["m",null,null,[],null])"), "invalid length 7, expected struct SlideMaster with 10 elements"},
      },
      read_slide_masters_json_bytes, write_slide_master);
}

// The twelve colours in the order they are written, so the text also serves as an expected result.
// folHlink must stay last with a six-character value, because ThemeParts cuts that tail off by
// length.
const std::string kColors =
    R"({"dk1":"000000","lt1":"FFFFFF","dk2":"44546A","lt2":"E7E6E6","accent1":"4472C4","accent2":"ED7D31",)"
    R"("accent3":"A5A5A5","accent4":"FFC000","accent5":"5B9BD5","accent6":"70AD47","hlink":"0563C1","folHlink":"954F72"})";
// Empty ea, cs and fonts are written out, so a text that is to come back unchanged must keep all
// of them.
const std::string kFont = R"({"latin":"Calibri","ea":"","cs":"","fonts":{}})";
// Must stay below kFont: constants at namespace scope in one file are initialised in the order of
// their definition.
const std::string kFonts = R"({"majorFont":)" + kFont + R"(,"minorFont":)" + kFont + "}";

// Builds the outer part. tail lands after the theme member, inside the part object, and must start
// with a comma unless it is empty.
std::string theme_part(const std::string& theme, const std::string& tail = "") {
  return R"({"partPath":"t","theme":)" + theme + tail + "}";
}
// Builds the inner theme object. Its tail adds members beside fontScheme, not to the part around
// it, so the two helpers' tails test different levels.
std::string theme(const std::string& colors = kColors, const std::string& fonts = kFonts, const std::string& tail = "") {
  return R"({"name":"Office Theme","colorScheme":)" + colors + R"(,"fontScheme":)" + fonts + tail + "}";
}

// Each helper below changes one level of the nested text and leaves the rest valid, so a row's
// result comes from that change alone. A fault deep inside gives the bare message, with no path to
// it.
TEST(PackageRecords, ThemeParts) {
  const std::string t0 = list(theme_part(theme()));
  auto with_part = [&](const std::string& tail) { return list(theme_part(theme(), tail)); };
  auto with_theme = [&](const std::string& tail) { return list(theme_part(theme(kColors, kFonts, tail))); };
  auto with_fonts = [&](const std::string& fonts) { return list(theme_part(theme(kColors, fonts))); };
  std::string no_fol_hlink = kColors;
  // The count 20 covers the comma, the quoted name, the colon and the quoted colour: 1 + 10 + 1 +
  // 8. The closing brace stays, which leaves a valid object of eleven colours. If find failed,
  // erase would throw out_of_range.
  no_fol_hlink.erase(no_fol_hlink.find(R"(,"folHlink")"), 20);
  const std::string eleven = R"(["1","2","3","4","5","6","7","8","9","10","11"])";
  const std::string twelve = R"(["1","2","3","4","5","6","7","8","9","10","11","12"])";
  // Ties each array index to its member: the first value becomes dk1, the fifth accent1, the
  // twelfth folHlink. The numerals pass because a colour is read as a string with no check of its
  // form.
  const std::string twelve_written =
      R"({"dk1":"1","lt1":"2","dk2":"3","lt2":"4","accent1":"5","accent2":"6","accent3":"7","accent4":"8",)"
      R"("accent5":"9","accent6":"10","hlink":"11","folHlink":"12"})";
  // A null entry in a format scheme list holds its index, so [null, fill] keeps the fill second.
  // The scheme's array may be short, as its three lists default to empty, but a fourth element is
  // trailing characters. Colours are checked as they are met: a dk1 of 0, or one given twice, is
  // reported before the absent colours. In the fonts map Jpan x, Hang y, Jpan z becomes Jpan z,
  // Hang y, while a repeated majorFont is an error.
  run_cases(
      {
          {t0, t0},
          // Format scheme: positions kept, empty lists left out.
          {with_part(R"(,"formatScheme":{})"), t0},
          {with_part(R"(,"formatScheme":[])"), t0},
          {with_part(R"(,"formatScheme":null)"), "invalid type: null, expected struct ThemeFormatScheme"},
          {with_part(R"(,"formatScheme":{"lines":[null]})"), with_part(R"(,"formatScheme":{"lines":[null]})")},
          {with_part(R"(,"formatScheme":{"fills":[null,)" + kFill + "]}"),
           with_part(R"(,"formatScheme":{"fills":[null,)" + kFill + "]}")},
          {with_part(R"(,"formatScheme":{"fills":null})"), "invalid type: null, expected a sequence"},
          {with_part(R"(,"formatScheme":{"fills":[]})"), t0},
          {with_part(R"(,"formatScheme":{"backgroundFills":[],"backgroundFills":[]})"),
           "duplicate field `backgroundFills`"},
          {with_part(R"(,"formatScheme":[[],[],[],[]])"), "trailing characters"},
          {with_part(R"(,"formatScheme":[[)" + kFill + "]]"), with_part(R"(,"formatScheme":{"fills":[)" + kFill + "]}")},
          {with_part(R"(,"formatScheme":{"lines":[{"width":12700.0},null],"backgroundFills":[null]})"),
           with_part(R"(,"formatScheme":{"lines":[{"width":12700.0},null],"backgroundFills":[null]})")},
          // Background pictures run parallel to the background fills.
          {with_part(R"(,"backgroundPictures":[null,{}])"), with_part(R"(,"backgroundPictures":[null,{}])")},
          {with_part(R"(,"backgroundPictures":[])"), t0},
          {with_part(R"(,"backgroundPictures":null)"), "invalid type: null, expected a sequence"},
          // Theme and colour scheme.
          {with_theme(R"(,"colorMap":{"text1":"dk1","background1":"lt1","text1":"lt2"})"),
           with_theme(R"(,"colorMap":{"text1":"lt2","background1":"lt1"})")},
          {with_theme(R"(,"colorMap":{})"), t0},
          {with_theme(R"(,"colorMap":null)"), "invalid type: null, expected a map"},
          {list(theme_part(theme(no_fol_hlink))), "missing field `folHlink`"},
          {list(theme_part(theme(eleven))), "invalid length 11, expected struct ThemeColorScheme with 12 elements"},
          {list(theme_part(theme(twelve))), list(theme_part(theme(twelve_written)))},
          {list(theme_part(theme(R"({"dk1":0})"))), "invalid type: integer `0`, expected a string"},
          {list(theme_part(theme(R"({"dk1":"a","dk1":"b"})"))), "duplicate field `dk1`"},
          {list(theme_part(R"(["Office Theme",)" + kColors + "," + kFonts + "]")), t0},
          {list(theme_part(R"(["Office Theme",)" + kColors + "]")), "invalid length 2, expected struct Theme with 4 elements"},
          {list(R"(["t"])"), "invalid length 1, expected struct ThemePart with 4 elements"},
          {list(R"(["t",)" + theme() + "]"), t0},
          {list(R"({"partPath":"t","theme":)" + theme() + R"(,"theme":)" + theme() + "}"), "duplicate field `theme`"},
          {list(R"({"partPath":"t"})"), "missing field `theme`"},
          {list(R"({"partPath":"t","theme":{"name":"x","fontScheme":)" + kFonts + "}}"), "missing field `colorScheme`"},
          // Fonts.
          {with_fonts(R"({"majorFont":{"latin":"Calibri","ea":"","cs":""},"minorFont":)" + kFont + "}"),
           "missing field `fonts`"},
          {with_fonts(R"({"majorFont":{"latin":"Calibri","ea":"","cs":"","fonts":null},"minorFont":)" + kFont + "}"),
           "invalid type: null, expected a map"},
          {with_fonts(R"({"majorFont":{"latin":"Calibri","ea":"","cs":"","fonts":[]},"minorFont":)" + kFont + "}"),
           "invalid type: sequence, expected a map"},
          {with_fonts(R"({"majorFont":{"latin":"Calibri","ea":null,"cs":"","fonts":{}},"minorFont":)" + kFont + "}"),
           "invalid type: null, expected a string"},
          {with_fonts(R"({"majorFont":{"latin":"A","ea":"","cs":"","fonts":{"Jpan":"x","Hang":"y","Jpan":"z"}},"minorFont":)" +
                      kFont + "}"),
           with_fonts(R"({"majorFont":{"latin":"A","ea":"","cs":"","fonts":{"Jpan":"z","Hang":"y"}},"minorFont":)" + kFont +
                      "}")},
          {with_fonts(R"({"majorFont":["Calibri","",""],"minorFont":)" + kFont + "}"),
           "invalid length 3, expected struct ThemeFont with 4 elements"},
          {with_fonts(R"({"majorFont":["Calibri","","",{}],"minorFont":)" + kFont + "}"), t0},
          {with_fonts(R"({"majorFont":)" + kFont + "}"), "missing field `minorFont`"},
          {with_fonts(R"({"majorFont":)" + kFont + R"(,"majorFont":)" + kFont + "}"), "duplicate field `majorFont`"},
          {with_fonts(R"([)" + kFont + "]"), "invalid length 1, expected struct ThemeFontScheme with 2 elements"},
          {with_fonts(R"([)" + kFont + "," + kFont + "]"), t0},
          {"null", "invalid type: null, expected a sequence"},
      },
      read_theme_parts_json_bytes, write_theme_part);
}

}  // namespace
}  // namespace vmq::pptx
