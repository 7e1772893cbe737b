// The namespace, relationship-type and content-type names the package
// writer puts into parts (Office Open XML, and the PowerPoint extensions for
// threaded comments).
#pragma once

#include <string_view>

namespace vmq::pptx::write {

// Gives each fixed URI and media type of a package one spelling, so code that writes an entry and
// code that looks it up compare the same bytes. The names fall into three groups that can't stand
// in for each other: XML namespaces, relationship types and content types. A relationship entry
// carries the second kind and a content type override the third; since all are plain string views,
// a name from the wrong group still compiles but matches nothing.
inline constexpr std::string_view kPackageRelationshipsNamespace =
    "http://schemas.openxmlformats.org/package/2006/relationships";
inline constexpr std::string_view kDrawingMlNamespace = "http://schemas.openxmlformats.org/drawingml/2006/main";
inline constexpr std::string_view kPresentationMlNamespace =
    "http://schemas.openxmlformats.org/presentationml/2006/main";
// Unlike the package namespace above, which new_relationships_root puts on the root of a
// relationships part, this one qualifies attributes such as r:id inside slides and other content
// parts.
inline constexpr std::string_view kRelationshipsNamespace =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

inline constexpr std::string_view kModernCommentsNamespace = "http://schemas.microsoft.com/office/powerpoint/2018/8/main";
inline constexpr std::string_view kPowerPointCommandNamespace =
    "http://schemas.microsoft.com/office/powerpoint/2013/main/command";

inline constexpr std::string_view kSlideRelationship =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/slide";
inline constexpr std::string_view kSlideLayoutRelationship =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/slideLayout";
// notes_part_of and notes_part_names_in_use both select relationships by this exact string.
inline constexpr std::string_view kNotesSlideRelationship =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/notesSlide";
inline constexpr std::string_view kNotesMasterRelationship =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/notesMaster";
inline constexpr std::string_view kImageRelationship =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/image";
inline constexpr std::string_view kLegacyCommentsRelationship =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/comments";
inline constexpr std::string_view kLegacyAuthorsRelationship =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/commentAuthors";
// Threaded comments have relationship types and content types of their own, which is what tells
// them apart from legacy comments on the same slide.
inline constexpr std::string_view kModernCommentsRelationship =
    "http://schemas.microsoft.com/office/2018/10/relationships/comments";
inline constexpr std::string_view kModernAuthorsRelationship =
    "http://schemas.microsoft.com/office/2018/10/relationships/authors";

inline constexpr std::string_view kSlideContentType =
    "application/vnd.openxmlformats-officedocument.presentationml.slide+xml";
inline constexpr std::string_view kNotesSlideContentType =
    "application/vnd.openxmlformats-officedocument.presentationml.notesSlide+xml";
inline constexpr std::string_view kLegacyCommentsContentType =
    "application/vnd.openxmlformats-officedocument.presentationml.comments+xml";
inline constexpr std::string_view kModernCommentsContentType = "application/vnd.ms-powerpoint.comments+xml";
inline constexpr std::string_view kLegacyAuthorsContentType =
    "application/vnd.openxmlformats-officedocument.presentationml.commentAuthors+xml";
inline constexpr std::string_view kModernAuthorsContentType = "application/vnd.ms-powerpoint.authors+xml";

}  // namespace vmq::pptx::write
