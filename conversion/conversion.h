// Ties every one-character word of a text to the next word with "&nbsp;".
//
// A word is what a reader sees between gaps. Text is UTF-8 in std::string,
// read as whole characters: a non-ASCII letter standing alone is a
// one-character word, and a byte that is not valid UTF-8 counts as one
// character. Nothing is replaced but gaps, and markup and character
// references come out byte for byte.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace lumvik {

namespace detail {
class LineJoiner;
}

enum class LineBreaks {
  kJoin,  // the text's lines joined into one, as the clipboard wants it
  kKeep,  // the text's own lines kept; only a tie joins two of them
};

struct Options {
  // HTML: markup (tags, comments, the content of pre, code, script and the
  // like) passes through byte for byte; tags of text (b, a, span, names a
  // browser does not know and the like) are transparent to the words, every
  // other tag ends the run of text; a character reference is the character
  // it stands for.
  bool markup = true;
  LineBreaks lineBreaks = LineBreaks::kJoin;
};

// The whole conversion of a text, split into lines at LF, CRLF and CR. A
// UTF-8 byte-order mark that opens the text passes as it is, and the text
// starts after it, as a reader sees it. A
// gap (a run of spaces and tabs, or a line break with the blanks around it)
// after a one-character word, or before a standing dash or closing mark,
// becomes one "&nbsp;"; a no-break space ends a word without being a gap,
// and opening brackets and quotes before a letter do not lengthen it. Empty
// when the lines are joined and the text is blank. Look-ahead is bounded at
// 64 KiB: a longer tag or comment stands as it is for that far, and so does
// a longer stretch between two words.
std::string ConvertText(std::string_view text, const Options& options = {});

// The same conversion in blocks, with bounded state: for any split of the
// input, the output of the Feed calls and of Finish together equals
// ConvertText of the whole.
class Converter {
 public:
  explicit Converter(const Options& options = {});
  ~Converter();
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;
  // Both append to out.
  void Feed(std::string_view block, std::string& out);
  void Finish(std::string& out);
  // With joined lines, the text fed so far ends in text within a line, with
  // nothing held back but the ties to decide: no markup open or waiting for
  // its end, no blanks waiting for what follows.
  bool InJoinedText() const;
  // The same with kept lines: the text fed so far ends in text, with no
  // blanks or line break waiting for what follows. A line feed and a
  // conversion started afresh after it then go on as this one would.
  bool InKeptText() const;
  // The text fed so far ends inside an element whose content passes as it
  // stands, line breaks included (pre, code, script and the like): a line
  // break added now would go into it.
  bool InRawElement() const;
  const Options& options() const { return options_; }

 private:
  // Passes a byte-order mark that opens the text, holding back the bytes
  // that may begin one; gives the rest of block.
  std::string_view PassByteOrderMark(std::string_view block, std::string& out);

  Options options_;
  std::unique_ptr<detail::LineJoiner> joiner_;
  // The bytes of a byte-order mark held back; the text has started once
  // they are known to be one or not.
  std::size_t markHeld_ = 0;
  bool started_ = false;
};

// The same conversion of a long input on several threads, for the filter.
//
// Reads up to size bytes into buffer, going on where the last read ended:
// how many, 0 at the end; -1 on an error, with errno set.
using ReadOn = std::function<std::int64_t(char* buffer, std::size_t size)>;
// Takes the converted bytes in order; false on an error.
using WriteOut = std::function<bool(std::string_view bytes)>;

enum class PartsEnd { kDone, kReadError, kWriteError };

// Goes on with converter over the bytes that read gives up to their end,
// and writes what it gives. The bytes are read ahead into parts of about
// partSize, which threads convert side by side, each with a converter of its
// own started afresh with the same options, while a bounded number of parts
// is in flight. A part starts just after a line feed between two words that
// cannot be one character, so that the gap between them is never tied. It is
// taken when the text before it ends in text (Converter::InJoinedText, or
// InKeptText with kept lines), where a conversion started afresh at a word
// goes on as the whole would; otherwise its bytes are converted again, in
// order. So the output equals that of converter fed the same bytes.
// Afterwards converter holds the state after the bytes read (it may be
// another object); on a read error, after every byte read before it.
PartsEnd ConvertInParts(std::unique_ptr<Converter>& converter,
                        const ReadOn& read, const WriteOut& write,
                        unsigned threads, std::size_t partSize);

}  // namespace lumvik
