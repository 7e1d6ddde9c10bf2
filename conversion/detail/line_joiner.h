#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "block_text.h"
#include "markup.h"
#include "tie_writer.h"

namespace lumvik::detail {

// How far the conversion looks ahead: a tag or comment that does not close
// within it stands as it is for that far, and so does a stretch between two
// words that runs longer.
inline constexpr std::size_t kLookAhead = 64 * 1024;

// The first half of the conversion: splits the text into lines, reads
// markup and character references, and gives the words with one byte for
// each stretch between them to a TieWriter; what it does not tie it writes
// itself.
class LineJoiner {
 public:
  LineJoiner(bool markup, bool keepLines)
      : markup_(markup),
        keep_(keepLines),
        ties_(keepLines),
        blocks_(std::make_unique<BlockText>(markup, !keepLines)) {}
  void Feed(std::string_view block, std::string& out);
  void Finish(std::string& out);
  // The lines are joined and the text so far ends in a word within a line,
  // with nothing held back.
  bool InJoinedText() const {
    return !keep_ && mode_ == Mode::kText && lineHasContent_ && held_.empty() &&
           stretch_.untied.empty() && !spill_;
  }
  // The lines are kept and the text so far ends in a word, with nothing
  // held back: no blanks or line break waiting for what follows.
  bool InKeptText() const {
    return keep_ && started_ && mode_ == Mode::kText && held_.empty() &&
           stretch_.untied.empty() && !spill_;
  }
  // The text so far ends inside an element whose content passes as it
  // stands.
  bool InRawElement() const {
    return mode_ == Mode::kRaw || mode_ == Mode::kWordElement;
  }

 private:
  enum class Mode { kText, kTag, kRaw, kReference, kWordElement };
  // Of a raw element that stands as a word, held while it may be of one
  // character: its content, the name of its end tag, the rest of that tag.
  enum class ElementPart { kContent, kEndName, kEndTag };
  enum class Tag { kOpen, kEndOpen, kBang, kBangDash, kComment, kBogus, kBody };

  // What stands between two words: gaps, no-break spaces and tags, as they
  // came and as they are written tied.
  struct Stretch {
    std::string untied;
    std::string tied;
    bool gap = false;
    bool bound = false;
    // The last of it is a gap, which a gap after it joins.
    bool inGap = false;
  };

  // With nothing held and the bytes before at the end of a word of five
  // letters or digits or more, or with wall a tag that ends the run, the
  // text goes on in whole blocks from at.
  bool BlocksMayTake(std::string_view text, std::size_t at, bool wall) const;
  // Text up to the end, or up to markup or a reference that is held;
  // gives the position after what it took.
  std::size_t Text(std::string_view text, std::size_t at, bool markup,
                   std::string& out);
  std::size_t AfterWord(std::string_view text, std::size_t at, bool markup);
  template <bool kMarkup>
  static std::size_t TakeAfterWord(void* joiner, std::string_view text,
                                   std::size_t at);
  // Before every piece of content: the join, the blanks held.
  void Content();
  void CommitHeld();
  void Blank(std::string_view blanks, std::string& out);
  void Break(char c, std::string& out);
  void Word(std::string_view bytes);
  void BeforeWord(char visible, std::string_view written, bool standing);
  void ClearStretch();
  void Gap(std::string_view bytes);
  void Between(std::string_view bytes, bool tag, std::string& out);
  void CheckLength(std::string& out);
  void EmitStretch();
  // Ends the run of text and writes what follows as it stands.
  void EndRun(std::string& out);
  void Markup(std::string_view markup, std::string& out);
  void Block(std::string_view markup, std::string& out);
  void WordOfMarkup(std::string_view markup, std::string& out);
  void Reference(std::string_view bytes, char32_t code, std::string& out);
  std::size_t ScanTag(std::string_view block, std::size_t at, std::string& out);
  std::size_t ScanRaw(std::string_view block, std::size_t at, std::string& out);
  std::size_t ScanReference(std::string_view block, std::size_t at,
                            std::string& out);
  std::size_t ScanWordElement(std::string_view block, std::size_t at,
                              std::string& out);
  // The element held is a word of more than one character after all.
  void WordElementIsLonger(std::string& out);
  void TagIsText(std::string& out);
  void ReferenceIsText();

  const bool markup_;
  const bool keep_;
  TieWriter ties_;
  std::unique_ptr<BlockText> blocks_;
  Mode mode_ = Mode::kText;

  // Lines: whether any content came yet and whether the current line has
  // some; the blanks held back (and, with kept lines, the line gap).
  bool started_ = false;
  bool lineHasContent_ = false;
  std::string held_;
  std::string committing_;
  bool heldBreak_ = false;
  Stretch stretch_;
  // The stretch that AfterWord reads, kept for its room.
  Stretch quick_;
  // After a stretch too long, what follows it up to the next word is
  // written as it stands.
  bool spill_ = false;
  // The text so far ends in a tag that ends the run, or in the end tag of
  // a raw element that started with one (rawEndsRun_), with nothing after.
  bool wall_ = false;

  // A possible tag or reference, held until its end shows whether it is one.
  std::string tag_;
  Tag tagState_ = Tag::kOpen;
  TagReader reader_;
  std::string reference_;

  // The element whose content passes as it stands, up to its end tag.
  std::string_view rawName_;
  bool rawNests_ = false;
  int depth_ = 0;
  int match_ = -1;
  bool closing_ = false;
  bool rawClosing_ = false;
  bool rawEndsRun_ = false;

  // The raw element held, from its start tag, which ends at contentAt_.
  std::string element_;
  std::size_t contentAt_ = 0;
  ElementPart elementPart_ = ElementPart::kContent;
  std::size_t endMatched_ = 0;
};

}  // namespace lumvik::detail
