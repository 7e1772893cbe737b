/*
 * Checks sessions opened from a package: which packages and client ids are accepted, what the new
 * document contains, and what the session keeps of its source. Opening derives the document from
 * the package and a fingerprint, and two replicas of the same input must start with identical
 * items. The document itself is built on first need, while the deck can be read before that. A
 * snapshot of the opened deck is handed out once and only while nothing has changed, whereas the
 * baseline used for saving stays with the session. Some tests also hydrate a second document from
 * a session's full update and assemble a copy around it.
 */
#include <gtest/gtest.h>

#include <string>

#include "crdt/crdt.h"
#include "edit/rows/root_access.h"
#include "edit/schema/deck_schema.h"
#include "edit/session/fingerprint.h"
#include "edit/session/open_session.h"
#include "edit/snapshot/package_snapshot.h"
#include "edit/snapshot/session_snapshot.h"
#include "edit/stories/story_reader.h"
#include "edit/update/hydrate.h"
#include "pptx/testing/sample_package.h"

namespace vmq::edit {
namespace {

// Has the length of a SHA-256 digest in hex. Passing it explicitly makes the stored fingerprint
// independent of the package's source bytes.
const std::string kFingerprint(64, 'a');

// One slide holding one text shape.
pptx::PptxPackage small_package() {
  pptx::PptxPackage package;
  package.presentation.slides.push_back({256, "rId2", "/ppt/slides/slide1.xml"});
  pptx::Slide slide;
  // The same part path as in the presentation's slide entry above.
  slide.part_path = "/ppt/slides/slide1.xml";
  pptx::Shape shape;
  shape.header.id = 2;
  shape.header.name = "Title 1";
  shape.geometry = "rect";
  // Creates the text body; without one the shape would have no story for the tests to edit.
  shape.text.emplace();
  pptx::TextParagraph paragraph;
  paragraph.runs.push_back(pptx::TextRun{"Hello", {}, std::nullopt, std::nullopt, false});
  shape.text->paragraphs.push_back(paragraph);
  slide.shapes.push_back(shape);
  package.slides.push_back(slide);
  return package;
}

// Many slides of many shapes.
pptx::PptxPackage many_shapes_package() {
  pptx::PptxPackage package;
  const pptx::Slide one = small_package().slides[0];
  // Slide entries run from id 256 with rId2 to id 267 with rId13.
  for (uint32_t i = 0; i < 12; ++i) {
    const std::string path = "/ppt/slides/slide" + std::to_string(i + 1) + ".xml";
    package.presentation.slides.push_back({256 + i, "rId" + std::to_string(i + 2), path});
    pptx::Slide slide = one;
    slide.part_path = path;
    // Starts at 1 because the copied slide already holds the shape with id 2: the 39 copies take
    // ids 3 to 41, which makes 40 shapes a slide.
    for (int64_t k = 1; k < 40; ++k) {
      pptx::Shape copy = std::get<pptx::Shape>(one.shapes[0]);
      copy.header.id = 2 + k;
      slide.shapes.push_back(copy);
    }
    package.slides.push_back(slide);
  }
  return package;
}

TEST(OpenSession, APackageOutlivesItsSessionWhileAnotherHolderSharesIt) {
  const pptx::PptxPackage expected = many_shapes_package();
  SharedPackage kept;
  {
    auto session = open_session(expected, kFingerprint, 3);
    ASSERT_TRUE(session.ok());
    // Takes a share of the ownership, not a copy of the package.
    kept = (*session)->shared_package();
  }
  // The session is gone; its package is freed only by the last holder.
  ASSERT_EQ(kept.use_count(), 1);
  // Reads the whole package after the session has gone, and compares it with the one built at the
  // start.
  EXPECT_TRUE(kept->same_content(expected));
  kept.reset();
}

TEST(OpenSession, ClientIdRange) {
  const struct {
    uint64_t id;
    bool ok;
  } cases[] = {{1, true}, {kMaxSessionClientId, true}, {0, false}, {kBootstrapClientId, false}};
  for (const auto& c : cases) {
    // Opening applies the same range and the same message as assembling a session around a
    // document.
    auto session = open_session(small_package(), kFingerprint, c.id);
    EXPECT_EQ(session.ok(), c.ok) << c.id;
    if (!c.ok) {
      EXPECT_EQ(fmt_edit_error(session.error()), "invalid client ID " + std::to_string(c.id));
    }
  }
}

TEST(OpenSession, FirstFullUpdateIsTheDocumentsOwnEncoding) {
  const pptx::PptxPackage packages[] = {small_package(), pptx::testing::make_sample_package(), pptx::PptxPackage{}};
  size_t opened = 0;
  for (const auto& package : packages) {
    // Computed apart from the session, so the cached update can be compared with both a separate
    // bootstrap and a fresh encoding of the document.
    auto bootstrap = bootstrap_update(package, kFingerprint);
    auto session = open_session(package, kFingerprint, 5);
    if (!session.ok()) continue;  // a package the checks refuse has no session to cache for
    ++opened;
    ASSERT_TRUE(bootstrap.ok());
    const auto cached = cached_full_update(**session);
    EXPECT_EQ(*cached, *bootstrap);
    EXPECT_EQ(*cached, crdt::encode_state_as_update((*session)->doc()));
  }
  // Refused packages are skipped, so without a minimum the loop could pass having compared
  // nothing.
  EXPECT_GE(opened, 2u);
}

TEST(OpenSession, ReplicasShareTheBootstrapItems) {
  auto one = open_session(small_package(), kFingerprint, 1);
  auto other = open_session(small_package(), kFingerprint, 77);
  ASSERT_TRUE(one.ok() && other.ok());
  EXPECT_EQ(*cached_full_update(**one), *cached_full_update(**other));
  // A single entry, for the bootstrap client, shows that opening writes nothing under the
  // session's own id. Replicas 1 and 77 therefore hold the same items, and merging them does not
  // duplicate the deck.
  const auto sv = (*one)->doc().state_vector();
  ASSERT_EQ(sv.size(), 1u);
  EXPECT_EQ(sv.begin()->first, kBootstrapClientId);
  EXPECT_NE((*one)->session_id(), (*other)->session_id());
  EXPECT_EQ((*one)->object_counter(), 0u);
}

TEST(OpenSession, VersionStartsAtZeroAndCountsEdits) {
  auto session = open_session(small_package(), kFingerprint, 3);
  ASSERT_TRUE(session.ok()) << fmt_edit_error(session.error());
  auto& s = **session;
  EXPECT_EQ(s.version(), 0u);
  // The deck's one shape: slide at index 0 with presentation id 256, shape at path "0".
  const std::string story = shape_story_id(shape_id(slide_id(0, 256), "0"));
  auto text = story_text(s.doc(), story);
  ASSERT_TRUE(text.ok());
  {
    auto txn = begin_origin_transaction(s, OriginKind::Local);
    ASSERT_TRUE(txn.ok());
    text->insert(**txn, 0, "Oh, ");
  }
  EXPECT_EQ(s.version(), 1u);
  ASSERT_TRUE(*undo_step(s));
  // Undo changes the document through a transaction of its own, so the version moves on to 2
  // instead of going back to 0.
  EXPECT_EQ(s.version(), 2u);
  // Compares the first five characters, which leaves open what the stored story holds after the
  // run's text.
  EXPECT_EQ(text->to_string().substr(0, 5), "Hello");
}

TEST(OpenSession, RefusesDecksWithoutASlideSize) {
  // Zero width, zero height and a negative width, with the other side valid so that one bad
  // dimension is enough. The first pair spells out its type so that the list's type can be
  // deduced.
  for (auto [w, h] : {std::pair<int64_t, int64_t>{0, 100}, {100, 0}, {-5, 100}}) {
    auto package = small_package();
    package.presentation.width_emu = w;
    package.presentation.height_emu = h;
    auto session = open_session(std::move(package), kFingerprint, 1);
    ASSERT_FALSE(session.ok());
    EXPECT_EQ(fmt_edit_error(session.error()), "invalid deck state: slide dimensions must be positive");
  }
}

TEST(OpenSession, KeepsThePackageItWasGiven) {
  auto package = small_package();
  package.source_bytes = std::vector<uint8_t>{1, 2, 3};
  auto session = open_session(package, kFingerprint, 1);
  ASSERT_TRUE(session.ok());
  EXPECT_EQ((*session)->package().source_bytes, (std::vector<uint8_t>{1, 2, 3}));
  auto meta = root_map((*session)->doc(), kMetaRoot);
  ASSERT_TRUE(meta.ok());
  // The fingerprint given by the caller is stored, even though the package carries source bytes
  // that could be hashed.
  EXPECT_EQ(meta->get("fingerprint")->any.as_string(), kFingerprint);
}

TEST(OpenSession, AssembledCopyFromTheFullUpdate) {
  auto live = open_session(small_package(), kFingerprint, 5);
  ASSERT_TRUE(live.ok());
  (*live)->take_object_number();
  // Uses the live session's client id, because the local origin is derived from it and the two are
  // compared below.
  auto copy_doc = std::make_shared<crdt::Doc>(5);
  ASSERT_FALSE(hydrate_document(*copy_doc, *cached_full_update(**live)).has_value());
  // The object counter is not part of the update and is handed over separately; here it is 1 after
  // one number was taken.
  auto copy = assemble_session(copy_doc, 5, (*live)->object_counter(), (*live)->shared_package(), 0);
  ASSERT_TRUE(copy.ok()) << fmt_edit_error(copy.error());
  EXPECT_EQ((*copy)->local_origin(), (*live)->local_origin());
  EXPECT_EQ((*copy)->object_counter(), 1u);
  EXPECT_EQ(*cached_full_update(**copy), *cached_full_update(**live));
  {
    auto txn = begin_origin_transaction(**copy, OriginKind::Agent);
    ASSERT_TRUE(txn.ok());
    // Writing through the test's own pointer still counts for the copy, as the session shares this
    // document. The live session has another document and stays at version 0.
    copy_doc->get_or_create_map(kMetaRoot).set(**txn, "extra", crdt::Any::boolean(true));
  }
  EXPECT_EQ((*copy)->version(), 1u);
  EXPECT_EQ((*live)->version(), 0u);
  // Session id 0 gives sixteen zeros, followed by version 1.
  EXPECT_EQ(version_token(**copy), "0000000000000000-1");
}

TEST(OpenSession, OpeningSnapshotOnceAndOnlyUnchanged) {
  for (const auto& package : {small_package(), pptx::testing::make_sample_package()}) {
    auto session = open_session(package, kFingerprint, 4);
    ASSERT_TRUE(session.ok()) << fmt_edit_error(session.error());
    auto kept = take_opening_snapshot(**session);
    ASSERT_TRUE(kept.has_value());
    // Read from the session independently, to prove that the kept snapshot describes the same
    // deck.
    auto read = snapshot_deck(**session);
    ASSERT_TRUE(read.ok());
    EXPECT_EQ(*kept, *read);
    EXPECT_FALSE(take_opening_snapshot(**session).has_value());
    // Handing it out leaves the save baseline: the package's own snapshot.
    ASSERT_NE(source_snapshot(**session), nullptr);
    EXPECT_EQ(*source_snapshot(**session), *snapshot_of_package(package));
  }
  // A change before the first ask makes the kept snapshot stale.
  auto session = open_session(small_package(), kFingerprint, 4);
  ASSERT_TRUE(session.ok());
  {
    auto txn = begin_origin_transaction(**session, OriginKind::Local);
    ASSERT_TRUE(txn.ok());
    (*session)->doc().get_or_create_map(kMetaRoot).set(**txn, "extra", crdt::Any::boolean(true));
  }
  EXPECT_FALSE(take_opening_snapshot(**session).has_value());
  // The baseline is still the deck as opened, not as changed.
  ASSERT_NE(source_snapshot(**session), nullptr);
  EXPECT_EQ(*source_snapshot(**session), *snapshot_of_package(small_package()));
  // Sessions assembled around a document have none.
  auto doc = std::make_shared<crdt::Doc>(5);
  ASSERT_FALSE(hydrate_document(*doc, *cached_full_update(**session)).has_value());
  // The package is shared with the opened session, yet that alone gives the assembled one neither
  // an opening snapshot nor a save baseline.
  auto copy = assemble_session(doc, 5, 0, (*session)->shared_package(), 0);
  ASSERT_TRUE(copy.ok());
  EXPECT_FALSE(take_opening_snapshot(**copy).has_value());
  EXPECT_EQ(source_snapshot(**copy), nullptr);
}

// The document waits until something asks for it; reading the deck does
// not, and what is finally built is what opening would have built at once.
TEST(OpenSession, DocumentIsBuiltWhenFirstNeeded) {
  const pptx::PptxPackage package = pptx::testing::make_sample_package();
  auto session = open_session(package, kFingerprint, 7);
  ASSERT_TRUE(session.ok()) << fmt_edit_error(session.error());
  EditSession& s = **session;
  EXPECT_FALSE(s.has_document());
  auto before = snapshot_deck(s);
  ASSERT_TRUE(before.ok());
  auto ids = session_slide_ids(s);
  ASSERT_TRUE(ids.ok());
  EXPECT_EQ(ids->size(), package.slides.size());
  // The first 16 characters are the session id, which differs between openings, so the comparison
  // starts after them.
  EXPECT_EQ(version_token(s).substr(16), "-0");
  EXPECT_FALSE(s.has_document());

  // Asking for the full update is what builds the document here.
  EXPECT_EQ(*cached_full_update(s), *bootstrap_update(package, kFingerprint));
  EXPECT_TRUE(s.has_document());
  EXPECT_EQ(s.doc().client_id(), 7u);
  // Building the document late is not an edit and must leave the version at 0.
  EXPECT_EQ(s.version(), 0u);
  auto after = snapshot_deck(s);
  ASSERT_TRUE(after.ok());
  EXPECT_EQ(*before, *after);
  EXPECT_EQ(*session_slide_ids(s), *ids);
  {
    // The block returns the borrow at once; undo and barriers are refused while one is held.
    auto undo = s.borrow_undo();
    EXPECT_TRUE(undo);
  }
  auto txn = begin_origin_transaction(s, OriginKind::Local);
  ASSERT_TRUE(txn.ok());
  s.doc().get_or_create_map(kMetaRoot).set(**txn, "extra", crdt::Any::boolean(true));
  // Ends the transaction, and so commits it, before the version is read.
  txn->reset();
  EXPECT_EQ(s.version(), 1u);
}

// Without a given fingerprint the document stores the hash of the package's
// own source bytes.
TEST(OpenSession, FingerprintOfTheSourceBytes) {
  pptx::PptxPackage package = small_package();
  const std::string source = "not really a zip, but the bytes the package came from";
  package.source_bytes = source;
  // This overload takes no fingerprint and hashes the package's source bytes itself.
  auto session = open_session(package, 3);
  ASSERT_TRUE(session.ok()) << fmt_edit_error(session.error());
  auto meta = (*session)->doc().get_or_create_map(kMetaRoot);
  EXPECT_EQ(meta.get_any("fingerprint")->as_string(),
            source_fingerprint({reinterpret_cast<const uint8_t*>(source.data()), source.size()}));
}

TEST(Fingerprint, Sha256Hex) {
  const std::string abc = "abc";
  // The well-known SHA-256 test vector for "abc", in lower-case hex.
  EXPECT_EQ(source_fingerprint({reinterpret_cast<const uint8_t*>(abc.data()), abc.size()}),
            "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

}  // namespace
}  // namespace vmq::edit
