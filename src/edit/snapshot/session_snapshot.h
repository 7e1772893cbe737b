// Snapshots of an open session's deck, read against the session's package.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "edit/session/edit_session.h"
#include "edit/snapshot/deck_snapshot.h"

namespace vmq::edit {

EditResult<DeckSnapshot> snapshot_deck(const EditSession& session);
// The same, read once per version and shared: later calls at the same
// version get the same snapshot. The version moves with every change of
// the deck's content (updates that only wait for earlier ones change
// none). Not thread-safe, like the session: only for callers that hold
// the session alone; a re-entrant call reads the deck afresh. Before the
// document is built every call gets the snapshot opening read from the
// package (or, for a session opened some other way, a fresh read of it).
EditResult<std::shared_ptr<const DeckSnapshot>> shared_snapshot(EditSession& session);
// Keeps `snapshot` as what the deck reads at the current version; only
// for a snapshot equal to what snapshot_deck(session) gives now (what a
// rehearsed adoption proved it reads).
void seed_shared_snapshot(EditSession& session, std::shared_ptr<const DeckSnapshot> snapshot);
EditResult<SlideAtPosition> snapshot_slides(const EditSession& session, uint64_t index);
// The distinct ids of the slide order, in order.
EditResult<std::vector<std::string>> session_slide_ids(const EditSession& session);

// Opening snapshot: open_session checks the new document by snapshotting
// it, and keeps that snapshot so the first reader need not walk the
// document again. take_opening_snapshot hands it out (a copy sharing its
// slide records) on the first call only, and only while session.version() is still 0 (no change since
// opening); it then equals snapshot_deck(session). Every other call, and
// every session not made by open_session, gets nullopt: read the document
// with snapshot_deck(session) instead. Not thread-safe, like the session.
std::optional<DeckSnapshot> take_opening_snapshot(EditSession& session);

// Keeps `snapshot` as the opening snapshot (open_session only: it must be
// what snapshot_deck(session) gives at version 0).
void seed_opening_snapshot(EditSession& session, DeckSnapshot snapshot);

// What snapshot_of_package(session.package()) gives, when opening kept it
// (the opening snapshot, whatever the version now); null otherwise.
std::shared_ptr<const DeckSnapshot> source_snapshot(const EditSession& session);

}  // namespace vmq::edit
