// Transaction origins of a deck document. Every write transaction carries
// one; the undo history records only the local one, and peers see the
// others as plain byte strings.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vmq::edit {

inline constexpr std::string_view kAgentOrigin = "pptx:agent";
inline constexpr std::string_view kRemoteOrigin = "pptx:remote";
inline constexpr std::string_view kSystemOrigin = "pptx:system";
inline constexpr std::string_view kHostOrigin = "pptx:host";
// The bootstrap origin ("pptx:bootstrap") lives beside bootstrap_document.
inline constexpr std::string_view kHydrateOrigin = "pptx:hydrate";

// Who an edit is made for; the numbers are part of the binding's interface.
enum class OriginKind : uint8_t { Local = 0, Agent = 1, Remote = 2, System = 3 };

// The origin bytes of an edit of that kind; Local is the client id as eight
// bytes, most significant first (local_origin).
std::string origin_bytes(OriginKind kind, uint64_t client_id);

}  // namespace vmq::edit
