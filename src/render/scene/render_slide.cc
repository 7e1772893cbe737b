/*
 * Builds the display list of one slide. It resolves the layout, master, theme and colour map, puts
 * them into one LayoutContext, and lets the steps append their primitives to it: background
 * picture, master shapes, layout shapes, then the slide's own. The finished vectors move from the
 * context into the list at the end, and a walk that fails returns its error instead of a partial
 * list. render_session_slide wraps this for an edit session, taking the slide from a snapshot and
 * folding both kinds of error into a RenderFailure.
 */
#include "render/scene/render_slide.h"

#include <cmath>

#include "display/units.h"
#include "edit/layout/layout_chain.h"
#include "edit/snapshot/session_snapshot.h"
#include "pptx/model/theme/default_theme.h"
#include "render/pictures/picture_primitives.h"
#include "render/scene/background.h"
#include "render/walk/inherited_walk.h"
#include "render/walk/slide_walk.h"

namespace vmq::render {

namespace {

std::optional<std::string_view> view_of(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  // The view borrows the string's storage, so the optional passed in must outlive it.
  return std::string_view(*text);
}

const pptx::ThemePart* theme_part_of(const pptx::PptxPackage& package, const pptx::SlideMaster* master) {
  if (master != nullptr && master->theme_part_path) {
    for (const pptx::ThemePart& part : package.themes) {
      if (part.part_path == *master->theme_part_path) return &part;
    }
  }
  // Also used when the master names a theme the package does not hold. The result is null only for
  // a package without themes.
  return package.themes.empty() ? nullptr : &package.themes.front();
}

// The colour map in force: the slide's override, the layout's, the master's.
const pptx::ColorMap* color_map_of(const edit::LayoutChain& chain) {
  if (chain.slide != nullptr && chain.slide->color_map_override) return &*chain.slide->color_map_override;
  if (chain.layout != nullptr && chain.layout->color_map_override) return &*chain.layout->color_map_override;
  if (chain.master != nullptr) return &chain.master->color_map;
  // With neither an override nor a master, the caller keeps the theme's own map.
  return nullptr;
}

void append_background_picture(display::LayoutContext& context, const pptx::PictureFill& fill, float width,
                               float height) {
  if (!fill.media_part_path) return;
  display::ImageContent image;
  image.assetId = fill.media_part_path;
  image.crop = crop_fraction(fill);
  if (fill.tile) image.tile = tile_scale(*fill.tile, media_resolution(context, fill.media_part_path));
  display::Primitive primitive;
  primitive.objectId = 0;
  primitive.name = "Background";
  // The picture covers the full slide size; how it fits in there is left to the crop and tile.
  primitive.w = width;
  primitive.h = height;
  primitive.content = std::move(image);
  context.primitives.push_back(std::move(primitive));
}

// Master shapes, then layout shapes, each without their placeholders.
display::LayoutStatus walk_inherited_trees(display::LayoutContext& context, const PlacementTransform& top) {
  auto walk_tree = [&](const std::vector<pptx::ShapeNode>& shapes, const char* kind,
                       const std::string& part_path) -> display::LayoutStatus {
    for (size_t i = 0; i < shapes.size(); ++i) {
      if (shapes[i].header().placeholder) continue;
      // The index counts skipped placeholders too, so a shape's prefix follows its place in the
      // tree: the fourth shape gets 3 even when the first three are skipped.
      const std::string prefix = std::string(kind) + ":" + part_path + ":" + std::to_string(i);
      // A status that holds a value is a failure, so the first one ends the walk.
      if (display::LayoutStatus failed = walk_inherited_shapes(context, shapes[i], prefix, top)) return failed;
    }
    return std::nullopt;
  };
  // A slide that turns master shapes off loses the layout's shapes as well.
  if (context.slide != nullptr && !context.slide->show_master_shapes) return std::nullopt;
  // The layout's own flag hides just the master's shapes; the layout's are still walked below.
  const bool show_master = context.master != nullptr && (context.layout == nullptr || context.layout->show_master_shapes);
  if (show_master) {
    if (display::LayoutStatus failed = walk_tree(context.master->shapes, "master", context.master->part_path)) {
      return failed;
    }
  }
  if (context.layout != nullptr) return walk_tree(context.layout->shapes, "layout", context.layout->part_path);
  return std::nullopt;
}

}  // namespace

float slide_size_px(int64_t emu) {
  // There are 12700 EMU to a point and 4/3 pixels to a point. The size is rounded to whole points
  // first: 12192000 gives 960 points and so 1280 pixels.
  const double px = std::round(static_cast<double>(emu) / 12700.0) * (4.0 / 3.0);
  return display::clamp_px(static_cast<float>(px));
}

display::LayoutResult<display::DisplayList> render_slide_display_list(const text::FontStore* store,
                                                                      const pptx::PptxPackage& package,
                                                                      const edit::SlideAtPosition& view) {
  const edit::LayoutChain chain =
      edit::resolve_layout_chain(package, view_of(view.slide.sourcePartPath), view_of(view.slide.layoutPartPath));
  const pptx::ThemePart* theme_part = theme_part_of(package, chain.master);
  // A named local because base_theme may refer to it for the rest of the function.
  const pptx::Theme default_theme = pptx::default_theme();
  const pptx::Theme& base_theme = theme_part != nullptr ? theme_part->theme : default_theme;
  const pptx::ColorMap* color_map = color_map_of(chain);
  std::optional<pptx::Theme> mapped_theme;
  // An empty map does not count as a choice, so the theme's own map stays in force.
  if (color_map != nullptr && !color_map->empty()) {
    // The map is changed on a copy, since the package's theme is const and belongs to the whole
    // deck.
    mapped_theme = base_theme;
    mapped_theme->color_map = *color_map;
  }
  const pptx::Theme& theme = mapped_theme ? *mapped_theme : base_theme;
  const pptx::ThemeFormatScheme empty_scheme;
  const pptx::ThemeFormatScheme& scheme = theme_part != nullptr ? theme_part->format_scheme : empty_scheme;

  display::DisplayList list;
  list.width = slide_size_px(view.widthEmu);
  list.height = slide_size_px(view.heightEmu);

  display::LayoutContext context(package, theme, scheme, store);
  if (theme_part != nullptr) context.theme_part_path = theme_part->part_path;
  // These three must be set before the walks, as walk_inherited_trees reads its shapes and flags
  // from the context.
  context.slide = chain.slide;
  context.layout = chain.layout;
  context.master = chain.master;
  // With a first slide number of 1, index 2 gives slide number 3.
  context.slide_number = static_cast<int64_t>(view.index) + package.presentation.first_slide_num;

  // Needs the context built first, because the theme colours are read from it.
  SlideBackdrop backdrop = slide_backdrop(chain.slide, chain.layout, chain.master, theme_part, scheme, context.colors);
  list.background = std::move(backdrop.paint);
  // Comes before the walks so that the picture is the first primitive and lies under the shapes.
  if (backdrop.picture != nullptr) append_background_picture(context, *backdrop.picture, list.width, list.height);

  const PlacementTransform top;
  if (display::LayoutStatus failed = walk_inherited_trees(context, top)) return *failed;
  for (const pptx::ShapeRecord& record : view.slide.shapes) {
    if (display::LayoutStatus failed = walk_slide_shapes(context, record, top)) return *failed;
  }
  // Moved out only after the last walk, since the walks append to these vectors.
  list.primitives = std::move(context.primitives);
  list.shapeFrames = std::move(context.shapeFrames);
  list.fontSubstitutions = std::move(context.substitutions.substitutions);
  return list;
}

SessionRender render_session_slide(const edit::EditSession& session, const text::FontStore* store, uint64_t index) {
  edit::EditResult<edit::SlideAtPosition> slide = edit::snapshot_slides(session, index);
  if (!slide.ok()) {
    // An index outside the deck is reported as a layout error that carries the index; other edit
    // errors are passed on as they are.
    if (slide.error().kind == edit::EditErrorKind::IndexOutOfRange) {
      return {RenderFailure(display::LayoutError::slide_index_outside_deck(index))};
    }
    return {RenderFailure(slide.error())};
  }
  display::LayoutResult<display::DisplayList> list = render_slide_display_list(store, session.package(), *slide);
  if (!list.ok()) return {RenderFailure(list.error())};
  return {std::move(list.value())};
}

}  // namespace vmq::render
