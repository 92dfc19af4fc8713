#pragma once
// Parsing a scene file's text a share at a time, so that a background load can report
// how far the parse has come and keep the frame going while a large map is read.
//
// The text is first cut (a quick scan of brackets and strings) into its top-level
// members, and the "objects" list into its entries; then each step parses whole
// pieces until its byte budget is spent. Whatever the scan cannot make sense of is
// left to one parse of the whole text at the end, which gives the usual error with
// line and column, so a broken file fails exactly as it does in a load at once.
#include <cstddef>
#include <string>
#include <vector>

#include "engine/scene/load_context.hpp"

namespace motor {

class SceneTextParser {
 public:
  SceneTextParser(std::string text, std::string shown_name);

  /// Parses pieces until at least `byte_budget` bytes of text are parsed (at least one
  /// piece); true when the whole document is parsed. Throws SceneError.
  bool step(std::size_t byte_budget);
  /// Fraction of the text parsed so far (0..1).
  float progress() const;
  bool done() const { return done_; }
  /// Bytes of text in all.
  std::size_t size() const { return text_.size(); }
  /// The parsed document, once done.
  Json take() { return std::move(document_); }

 private:
  struct Span {
    std::size_t begin = 0, end = 0;
  };
  struct Member {
    std::string key;
    Span value;
  };
  bool split();
  void finish_whole();

  std::string text_;
  std::string shown_;
  std::vector<Member> members_;   // top-level members other than "objects"
  std::vector<Span> objects_;     // entries of the "objects" list
  bool has_objects_ = false;
  bool split_ok_ = false;
  std::size_t next_ = 0;          // next piece: members first, then objects
  std::size_t parsed_bytes_ = 0;
  Json document_;
  Json objects_json_ = Json::array();
  bool done_ = false;
};

}  // namespace motor
