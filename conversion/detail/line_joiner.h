#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "tie_writer.h"

namespace lumvik::detail {

// How far the conversion looks ahead: a tag or comment that does not close
// within it is text, and a run of blanks longer than it is kept as it stands.
inline constexpr std::size_t kLookAhead = 64 * 1024;

// Reads a tag's attributes up to its closing '>', which a quoted value can
// hold without closing the tag.
struct TagReader {
  // True for the '>' that closes the tag.
  bool Ends(char c);

  char quote = 0;
  bool afterEquals = false;
};

// The first half of the conversion: splits the text into lines, recognises
// markup, and gives the joined text (or the kept lines) to a TieWriter.
class LineJoiner {
 public:
  LineJoiner(bool markup, bool keepLines)
      : markup_(markup), keep_(keepLines), ties_(keepLines) {}
  void Feed(std::string_view block, std::string& out);
  void Finish(std::string& out);
  // The lines are joined and the text so far ends in text within a line,
  // with no markup open or waiting for its end and no blanks held.
  bool InJoinedText() const {
    return !keep_ && mode_ == Mode::kText && lineHasContent_ && held_.empty();
  }

 private:
  enum class Mode { kText, kTag, kRaw };
  enum class Tag { kOpen, kEndOpen, kBang, kBangDash, kComment, kBogus, kBody };

  // Text up to the first '<' that may open markup (when markup counts);
  // gives the position of that '<' or the end.
  std::size_t Text(std::string_view text, bool markup, std::string& out);
  void Words(std::string_view run, bool contentFollows, bool copied,
             std::string& out);
  bool MidLine() const;
  void Blanks(std::string_view blanks, std::string& out);
  void Break(char c, std::string& out);
  // Comes before every word byte and every piece of markup.
  void Content() {
    // Within a line with nothing held, the common case, nothing is due.
    if (lineHasContent_ && held_.empty() && !verbatim_) {
      spill_ = false;
      return;
    }
    ContentAfterBreak();
  }
  // Content after a line break, held blanks or the start.
  void ContentAfterBreak();
  void HeldOverflow(std::string& out);
  std::size_t ScanTag(std::string_view block, std::size_t at, std::string& out);
  std::size_t ScanRaw(std::string_view block, std::size_t at);
  void TagIsText(std::string& out);
  void TagIsMarkup(std::string_view tag);

  const bool markup_;
  const bool keep_;
  TieWriter ties_;
  Mode mode_ = Mode::kText;

  // Lines: whether any content came yet and whether the current line has
  // some; the blanks held back (and, with kept lines, the line gap).
  bool started_ = false;
  bool lineHasContent_ = false;
  std::string held_;
  bool heldBreak_ = false;
  // A run of blanks too long to hold: written as text (spill_), or, for a
  // line gap, as it stands straight to the output (verbatim_).
  bool spill_ = false;
  bool verbatim_ = false;

  // A possible tag, held until its '>' shows whether it is one.
  std::string tag_;
  Tag tagState_ = Tag::kOpen;
  TagReader reader_;

  // The element whose content passes as it stands, up to its end tag.
  std::string_view rawName_;
  bool rawNests_ = false;
  int depth_ = 0;
  int match_ = -1;
  bool closing_ = false;
  bool rawClosing_ = false;
};

}  // namespace lumvik::detail
