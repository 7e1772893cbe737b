// JSON forms of media parts (bytes as Base64 text), relationships and
// comments with their authors.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "json/codec.h"
#include "pptx/model/package/package_parts.h"

VMQ_JSON_DECLARE(vmq::pptx::MediaPart)
VMQ_JSON_DECLARE(vmq::pptx::TargetMode)
VMQ_JSON_DECLARE(vmq::pptx::Relationship)
VMQ_JSON_DECLARE(vmq::pptx::CommentFlavor)
VMQ_JSON_DECLARE(vmq::pptx::CommentAuthor)
VMQ_JSON_DECLARE(vmq::pptx::Comment)

namespace vmq::pptx {

void write_media_part(const MediaPart& media, std::string& out);
void write_relationship(const Relationship& relationship, std::string& out);
void write_comment_author(const CommentAuthor& author, std::string& out);
void write_comment(const Comment& comment, std::string& out);
// The map as an object, keys in ascending byte order: {"":[...],"ppt/presentation.xml":[...]}.
void write_relationships(const RelationshipMap& relationships, std::string& out);

json::Result<std::vector<MediaPart>> read_media_parts_json_bytes(std::string_view bytes);
json::Result<RelationshipMap> read_relationships_json_bytes(std::string_view bytes);
json::Result<std::vector<CommentAuthor>> read_comment_authors_json_bytes(std::string_view bytes);
json::Result<std::vector<Comment>> read_comments_json_bytes(std::string_view bytes);

}  // namespace vmq::pptx
