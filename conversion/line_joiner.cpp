#include "detail/line_joiner.h"

#include <algorithm>
#include <bit>

#include "detail/joined_run.h"
#include "detail/markup.h"
#include "detail/simd.h"

namespace lumvik::detail {

namespace {

bool IsBreak(char c) { return c == '\n' || c == '\r'; }

// With joined lines, a line feed between two word bytes (not the first byte
// looked at) stands for the space that joins the two lines.
bool JoinsLines(std::string_view text, std::size_t from, std::size_t at) {
  return text[at] == '\n' && at > from && at + 1 < text.size() &&
         IsWordByte(text[at - 1]) && IsWordByte(text[at + 1]);
}

// The first byte at or after from that is a control code, or a '<' when
// markup counts; with join, a line feed that joins lines is no stop. With
// copy, the bytes up to there go to copy on the way, the line feeds as
// spaces, and some after them too: copy has room for the rest of text.
std::size_t FindSpecial(std::string_view text, std::size_t from, bool markup,
                        bool join, char* copy) {
  std::size_t at = from;
  const char open = markup ? '<' : '\x1F';
  for (; at + 16 <= text.size(); at += 16) {
    const simd::Block<16> block(text.data() + at);
    if (copy != nullptr) block.StoreReplacing(copy + (at - from), '\n', ' ');
    // The joining line feeds are told apart only when found, which is
    // cheaper than looking at every byte's neighbours.
    for (std::uint64_t found =
             (block.AtMost('\x1F') | block.Equal(open)).Bits();
         found != 0; found &= found - 1) {
      const std::size_t special =
          at + static_cast<std::size_t>(std::countr_zero(found));
      if (!join || !JoinsLines(text, from, special)) return special;
    }
  }
  for (; at < text.size(); ++at) {
    const bool joins = join && JoinsLines(text, from, at);
    const auto c = static_cast<unsigned char>(text[at]);
    if (!joins && (c < 0x20 || (markup && c == '<'))) return at;
    if (copy != nullptr) copy[at - from] = joins ? ' ' : text[at];
  }
  return at;
}

// The end of a whole tag or comment that starts at at, in one reading: the
// common case of one within a block, read without holding it; 0 when unsure.
std::size_t WholeTag(std::string_view block, std::size_t at) {
  if (at + 2 >= block.size() || block[at] != '<') return 0;
  const std::size_t limit = std::min(block.size(), at + kLookAhead + 1);
  if (block[at + 1] == '!') {
    // A comment ends at the first "-->", which may share the dashes of its
    // "<!--".
    if (block.substr(at + 2, 2) != "--") return 0;
    const std::size_t close = block.substr(0, limit).find("-->", at + 2);
    return close == block.npos ? 0 : close + 3;
  }
  const std::size_t name = at + (block[at + 1] == '/' ? 2 : 1);
  if (name >= block.size() || !IsLetter(block[name])) return 0;
  TagReader reader;
  for (std::size_t i = name + 1; i < limit; ++i)
    if (reader.Ends(block[i])) return i + 1;
  return 0;
}

}  // namespace

bool TagReader::Ends(char c) {
  if (quote != 0) {
    if (c == quote) quote = 0;
  } else if (c == '>') {
    return true;
  } else if (afterEquals && (c == '"' || c == '\'')) {
    quote = c;
    afterEquals = false;
  } else if (c == '=') {
    afterEquals = true;
  } else if (!IsTagSpace(c)) {
    afterEquals = false;
  }
  return false;
}

void LineJoiner::Feed(std::string_view block, std::string& out) {
  // The joined text is never longer than the text and one space per line.
  ties_.Reserve(block.size() + block.size() / 8, out);
  std::size_t at = 0;
  while (at < block.size()) {
    switch (mode_) {
      case Mode::kText:
        at += Text(block.substr(at), markup_, out);
        if (mode_ == Mode::kText && at < block.size()) {
          tag_.assign(1, '<');
          tagState_ = Tag::kOpen;
          mode_ = Mode::kTag;
          ++at;
        }
        break;
      case Mode::kTag:
        at = ScanTag(block, at, out);
        break;
      case Mode::kRaw:
        at = ScanRaw(block, at);
        break;
    }
  }
  ties_.Write(out);
}

void LineJoiner::Finish(std::string& out) {
  if (mode_ == Mode::kTag) TagIsText(out);
  mode_ = Mode::kText;
  ties_.Close(out);
  if (keep_) out += held_;
  held_.clear();
}

std::size_t LineJoiner::Text(std::string_view text, bool markup,
                             std::string& out) {
  std::size_t at = 0;
  while (at < text.size()) {
    // A word byte that starts a joined line lets it go straight on.
    if (!keep_ && !lineHasContent_ && IsWordByte(text[at]) && text[at] != '<')
      Content();
    // Within a joined line with nothing held, the common case, the run is
    // copied into the joined text while it is looked for.
    const bool copied = !keep_ && lineHasContent_ && held_.empty();
    // Most of a text goes straight into the joined text, a window at a time;
    // not from a control code, which the windows would stop at.
    if (copied && IsWordByte(text[at])) {
      const std::size_t taken = ties_.JoinedLinesFrom(text, at, markup, out);
      if (taken != at) spill_ = false;
      at = taken;
    }
    const std::size_t special =
        FindSpecial(text, at, markup, !keep_,
                    copied ? ties_.JoinedRoom(text.size() - at) : nullptr);
    const std::string_view run = text.substr(at, special - at);
    // A tag or comment that lies whole in the text is read at once, without
    // holding it.
    const std::size_t end = special < text.size() && text[special] == '<'
                                ? WholeTag(text, special)
                                : 0;
    if (!run.empty()) Words(run, end != 0, copied, out);
    at = special;
    if (at == text.size()) return at;
    if (text[at] == '<') {
      if (end == 0) return at;
      TagIsMarkup(text.substr(at, end - at));
      at = end;
      if (mode_ != Mode::kText) return at;
      continue;
    }
    if (IsBreak(text[at])) {
      Break(text[at], out);
    } else {
      Blanks(text.substr(at, 1), out);
    }
    ++at;
  }
  return at;
}

// A run of spaces and word bytes within a line; with contentFollows, a whole
// tag comes right after it; with copied, it stands already at the end of the
// joined text, not yet counted. Blanks that would only be held until the
// next content go in at once.
void LineJoiner::Words(std::string_view run, bool contentFollows, bool copied,
                       std::string& out) {
  if (run.front() == ' ') {
    const std::size_t first = run.find_first_not_of(' ');
    if (first == run.npos) return Blanks(run, out);
    if (!MidLine()) {
      Blanks(run.substr(0, first), out);
      run.remove_prefix(first);
    }
  }
  const std::size_t end = contentFollows || run.back() != ' '
                              ? run.size()
                              : run.find_last_not_of(' ') + 1;
  Content();
  // Joined, the line feeds left in a run stand between two words (the scan
  // stops at every other one): they are the spaces that join the lines.
  if (copied) {
    ties_.JoinedWritten(end);
  } else if (keep_) {
    ties_.Text(run.substr(0, end));
  } else {
    ties_.JoinedLines(run.substr(0, end));
  }
  if (end < run.size()) Blanks(run.substr(end), out);
}

// Within a line after some content, where blanks are held (or spilled) as
// text rather than dropped or written past the ties.
bool LineJoiner::MidLine() const {
  return keep_ ? started_ && !verbatim_ && !heldBreak_ : lineHasContent_;
}

void LineJoiner::ContentAfterBreak() {
  if (keep_) {
    if (verbatim_) {
      verbatim_ = false;
    } else if (heldBreak_) {
      ties_.Gap(held_);
    } else if (!held_.empty()) {
      ties_.Text(held_);
    }
  } else if (!lineHasContent_) {
    if (started_) ties_.Text(" ");
  } else if (!held_.empty()) {
    ties_.Text(held_);
  }
  held_.clear();
  heldBreak_ = false;
  spill_ = false;
  lineHasContent_ = true;
  started_ = true;
}

void LineJoiner::Blanks(std::string_view blanks, std::string& out) {
  if (keep_ ? !started_ || verbatim_ : !lineHasContent_) {
    // Before the first line, kept lines keep their blanks, joined ones lose
    // them; ties_ holds nothing then.
    if (keep_) out += blanks;
    return;
  }
  if (spill_) return ties_.Text(blanks);
  held_ += blanks;
  if (held_.size() > kLookAhead) HeldOverflow(out);
}

void LineJoiner::Break(char c, std::string& out) {
  if (!keep_) {
    held_.clear();
    spill_ = false;
    lineHasContent_ = false;
    return;
  }
  if (!started_ || verbatim_) {
    out += c;
    return;
  }
  spill_ = false;
  held_ += c;
  heldBreak_ = true;
  if (held_.size() > kLookAhead) HeldOverflow(out);
}

void LineJoiner::HeldOverflow(std::string& out) {
  if (heldBreak_) {
    // A line gap too long to hold is never tied: the text before it ends
    // there, and the gap goes out as it stands.
    ties_.Close(out);
    out += held_;
    verbatim_ = true;
  } else {
    ties_.Text(held_);
    spill_ = true;
  }
  held_.clear();
  heldBreak_ = false;
}

// Reads a possible tag from at on; the tag is held in tag_ until its end
// shows whether it is markup.
std::size_t LineJoiner::ScanTag(std::string_view block, std::size_t at,
                                std::string& out) {
  for (; at < block.size(); ++at) {
    const char c = block[at];
    switch (tagState_) {
      case Tag::kOpen:
        if (IsLetter(c)) {
          tagState_ = Tag::kBody;
          reader_ = {};
        } else if (c == '/') {
          tagState_ = Tag::kEndOpen;
        } else if (c == '!') {
          tagState_ = Tag::kBang;
        } else if (c == '?') {
          tagState_ = Tag::kBogus;
        } else {
          TagIsText(out);
          return at;
        }
        tag_ += c;
        continue;
      case Tag::kEndOpen:
        if (!IsLetter(c)) {
          TagIsText(out);
          return at;
        }
        tagState_ = Tag::kBody;
        reader_ = {};
        tag_ += c;
        continue;
      case Tag::kBang:
        tagState_ = c == '-' ? Tag::kBangDash : Tag::kBogus;
        break;
      case Tag::kBangDash:
        tagState_ = c == '-' ? Tag::kComment : Tag::kBogus;
        break;
      case Tag::kComment:
        tag_ += c;
        // The "-->" may share its dashes with the opening "<!--".
        if (c == '>' && tag_.size() >= 5 &&
            tag_.compare(tag_.size() - 3, 3, "-->") == 0) {
          TagIsMarkup(tag_);
          return at + 1;
        }
        if (tag_.size() > kLookAhead) {
          TagIsText(out);
          return at + 1;
        }
        continue;
      case Tag::kBogus:
        break;
      case Tag::kBody:
        if (reader_.Ends(c)) break;
        tag_ += c;
        if (tag_.size() > kLookAhead) {
          TagIsText(out);
          return at + 1;
        }
        continue;
    }
    // Here the states that end at the first '>' outside quotes.
    tag_ += c;
    if (c == '>' && tagState_ != Tag::kBangDash && tagState_ != Tag::kComment) {
      TagIsMarkup(tag_);
      return at + 1;
    }
    if (tag_.size() > kLookAhead) {
      TagIsText(out);
      return at + 1;
    }
  }
  return at;
}

// What was held as a possible tag is text after all; a '<' in it opens no
// markup, so that each byte is looked at a bounded number of times.
void LineJoiner::TagIsText(std::string& out) {
  const std::string text = std::move(tag_);
  tag_.clear();
  mode_ = Mode::kText;
  Text(text, false, out);
}

void LineJoiner::TagIsMarkup(std::string_view tag) {
  Content();
  ties_.Markup(tag);
  mode_ = Mode::kText;
  const RawElement* raw = RawElementOf(tag);
  if (raw != nullptr) {
    mode_ = Mode::kRaw;
    rawName_ = raw->name;
    rawNests_ = raw->nests;
    depth_ = 0;
    match_ = -1;
    rawClosing_ = false;
  }
  tag_.clear();
}

// The content of a raw element and its end tag pass as they stand; only
// the tags of the element's own name are followed.
std::size_t LineJoiner::ScanRaw(std::string_view block, std::size_t at) {
  std::size_t end = at;
  bool closed = false;
  for (; end < block.size() && !closed; ++end) {
    if (match_ < 0 && !rawClosing_) {
      // Up to the next '<', the content holds no tag to follow.
      end = std::min(block.find('<', end), block.size());
      if (end == block.size()) break;
    }
    const char c = block[end];
    if (rawClosing_) {
      closed = c == '>';
      continue;
    }
    if (match_ < 0) {
      if (c == '<') {
        match_ = 0;
        closing_ = false;
      }
      continue;
    }
    if (match_ == 0 && !closing_ && c == '/') {
      closing_ = true;
      continue;
    }
    const auto matched = static_cast<std::size_t>(match_);
    if (matched < rawName_.size()) {
      if (Lower(c) == rawName_[matched]) {
        ++match_;
        continue;
      }
    } else if (IsNameEnd(c)) {
      if (!closing_) {
        if (rawNests_) ++depth_;
      } else if (depth_ > 0) {
        --depth_;
      } else {
        rawClosing_ = true;
        closed = c == '>';
      }
    }
    match_ = -1;
    if (c == '<') {
      match_ = 0;
      closing_ = false;
    }
  }
  ties_.Markup(block.substr(at, end - at));
  if (closed) mode_ = Mode::kText;
  return end;
}

}  // namespace lumvik::detail
