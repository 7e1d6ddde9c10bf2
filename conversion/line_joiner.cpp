#include "detail/line_joiner.h"

#include <algorithm>
#include <bit>
#include <optional>
#include <utility>

#include "detail/characters.h"
#include "detail/joined_run.h"
#include "detail/markup.h"
#include "detail/references.h"

namespace lumvik::detail {

namespace {

constexpr std::string_view kEntity = "&nbsp;";
constexpr std::string_view kNoBreakSpace = "\xC2\xA0";

bool IsBreak(char c) { return c == '\n' || c == '\r'; }
bool IsGapByte(char c) { return c == ' ' || c == '\t'; }

// A byte that is a word's and nothing else, for the text to tie to take as
// it is.
bool IsPlainWordByte(char c, bool markup) {
  return IsWordByte(c) && c != '\xC2' && !(markup && (c == '<' || c == '&'));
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
  return TagEnd(block, at, limit);
}

bool IsContinuation(char c) {
  return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

bool IsWhiteSpace(char32_t code) {
  return code == '\t' || code == '\n' || code == '\f' || code == '\r' ||
         code == ' ';
}

// The bytes after the first that stand for a character, which write
// nothing: the reference is written with the first.
void AsideRest(TieWriter& ties, const Visible& visible) {
  for (std::size_t i = 1; i < visible.length; ++i)
    ties.Aside(visible.bytes[i], {});
}

}  // namespace

void LineJoiner::Feed(std::string_view block, std::string& out) {
  // The text to tie is never longer than the text and one space per line.
  ties_.Reserve(block.size() + block.size() / 8, out);
  std::size_t at = 0;
  // The bytes up to limit are read one by one; from there on, whole blocks
  // take over where they may, and so they may right after a wall from
  // wallsFrom on, past the bytes that the last plan left.
  std::size_t limit = 0;
  std::size_t wallsFrom = 0;
  while (at < block.size()) {
    const bool wall = std::exchange(wall_, false) && at >= wallsFrom;
    if (at >= limit || wall) {
      std::size_t from = at;
      if (BlocksMayTake(block, at, wall)) {
        if (blocks_->Plan(block, at, wall)) {
          // The blocks start afresh, in a word that ties nothing or after a
          // wall: what stands before is decided. Where they end in a word,
          // two pairs of bytes that write nothing stand for its start.
          ties_.Close(out);
          at = blocks_->Run(block, out);
          if (!blocks_->endsAfterWall()) {
            ties_.Ghosts();
            ties_.Ghosts();
          }
        }
        from = std::max(at, blocks_->stop());
        wallsFrom = from;
      }
      if (from > limit || at >= limit)
        limit = BlockText::NextClean(block, from);
    }
    // Only text stops at the limit: within markup and raw content the
    // blocks cannot take over, and these are read to their end at once.
    switch (mode_) {
      case Mode::kText:
        at = Text(block.substr(0, limit), at, markup_, out);
        break;
      case Mode::kTag:
        at = ScanTag(block, at, out);
        break;
      case Mode::kRaw:
        at = ScanRaw(block, at, out);
        break;
      case Mode::kReference:
        at = ScanReference(block, at, out);
        break;
      case Mode::kWordElement:
        at = ScanWordElement(block, at, out);
        break;
    }
  }
  ties_.Write(out);
}

bool LineJoiner::BlocksMayTake(std::string_view text, std::size_t at,
                               bool wall) const {
  return mode_ == Mode::kText && (keep_ ? started_ : lineHasContent_) &&
         held_.empty() && !heldBreak_ && stretch_.untied.empty() &&
         !stretch_.gap && !stretch_.bound && !spill_ &&
         (wall || BlockText::IsClean(text, at));
}

void LineJoiner::Finish(std::string& out) {
  if (mode_ == Mode::kTag) TagIsText(out);
  if (mode_ == Mode::kReference) ReferenceIsText();
  if (mode_ == Mode::kWordElement) WordElementIsLonger(out);
  mode_ = Mode::kText;
  ties_.Close(out);
  // What follows the last word stands as it is.
  out += stretch_.untied;
  ClearStretch();
  if (keep_) out += held_;
  held_.clear();
  heldBreak_ = false;
  spill_ = false;
}

std::size_t LineJoiner::Text(std::string_view text, std::size_t at, bool markup,
                             std::string& out) {
  while (at < text.size()) {
    const char c = text[at];
    if (IsPlainWordByte(c, markup)) {
      BeforeWord(c, text.substr(at, 1), false);
      // Most of a text goes straight into the text to tie, a window at a
      // time, and what stops it right after a word is mostly common.
      const detail::AfterWord afterWord{
          markup ? &TakeAfterWord<true> : &TakeAfterWord<false>, this};
      at = ties_.TextFrom(text, at + 1, markup, !keep_, afterWord, out);
      continue;
    }
    if (IsBreak(c)) {
      Break(c, out);
      ++at;
    } else if (IsGapByte(c) || c == '\f') {
      // Blanks come in runs, as the indents of markup do.
      std::size_t end = at + 1;
      while (end < text.size() && (IsGapByte(text[end]) || text[end] == '\f'))
        ++end;
      Blank(text.substr(at, end - at), out);
      at = end;
    } else if (!IsWordByte(c)) {
      // Any other control code is a character that a browser draws.
      Word(text.substr(at, 1));
      ++at;
    } else if (c == '\xC2') {
      if (at + 1 == text.size()) {
        reference_.assign(1, c);
        mode_ = Mode::kReference;
        return at + 1;
      }
      if (text[at + 1] == '\xA0') {
        Between(kNoBreakSpace, false, out);
        at += 2;
      } else {
        Word(text.substr(at, 1));
        ++at;
      }
    } else if (c == '&') {
      const detail::Reference reference = ReferenceAt(text.substr(at));
      if (reference.kind == Reference::Kind::kMore) {
        reference_.assign(text.substr(at));
        mode_ = Mode::kReference;
        return text.size();
      }
      if (reference.kind == Reference::Kind::kReference) {
        Reference(text.substr(at, reference.length), reference.code, out);
        at += reference.length;
      } else {
        Word(text.substr(at, 1));
        ++at;
      }
    } else {
      // A '<' that may open markup: read whole when it lies in the text,
      // held until its end otherwise.
      const char next = at + 1 < text.size() ? text[at + 1] : '\0';
      if (at + 1 < text.size() && !IsLetter(next) && next != '/' &&
          next != '!' && next != '?') {
        Word(text.substr(at, 1));
        ++at;
        continue;
      }
      if (const std::size_t end = WholeTag(text, at); end != 0) {
        Markup(text.substr(at, end - at), out);
        at = end;
        if (mode_ != Mode::kText || wall_) return at;
        continue;
      }
      tag_.assign(1, '<');
      tagState_ = Tag::kOpen;
      mode_ = Mode::kTag;
      return at + 1;
    }
  }
  return at;
}

// Right after a word, with nothing held: takes a common stretch up to the
// next word, as the steps of Text would, and gives where the text to tie
// goes on; at when the stretch is none of them. Common are blanks and line
// breaks, short tags of text, a no-break space and a character reference.
std::size_t LineJoiner::AfterWord(std::string_view text, std::size_t at,
                                  bool markup) {
  constexpr std::size_t kLongest = 256;
  if (at + 1 >= text.size()) return at;
  const char first = text[at];
  if (first == '\xC2') {
    if (text[at + 1] != '\xA0' || at + 2 == text.size() ||
        !IsPlainWordByte(text[at + 2], markup))
      return at;
    ties_.Bound(kNoBreakSpace);
    return at + 2;
  }
  if (first == '&' && markup) {
    const detail::Reference reference = ReferenceAt(text.substr(at));
    if (reference.kind != Reference::Kind::kReference) return at;
    const std::string_view bytes = text.substr(at, reference.length);
    const std::size_t end = at + reference.length;
    if (reference.code != 0xA0 && !IsWhiteSpace(reference.code)) {
      const Visible visible = VisibleOf(reference.code);
      ties_.Aside(visible.bytes[0], bytes);
      AsideRest(ties_, visible);
      return end;
    }
    if (end == text.size() || !IsPlainWordByte(text[end], markup)) return at;
    ties_.Bound(bytes);
    return end;
  }
  // Blanks and line breaks alone, the most common, up to a word.
  std::size_t end = at;
  bool breaks = false;
  while (end < text.size() && (IsGapByte(text[end]) || IsBreak(text[end]))) {
    breaks |= IsBreak(text[end]);
    ++end;
  }
  if (end > at && end < text.size() && end - at < kLongest &&
      IsPlainWordByte(text[end], markup)) {
    const std::string_view blanks = text.substr(at, end - at);
    if (!keep_ && breaks) {
      ties_.Text(" ");
    } else if (blanks == " " || (keep_ && blanks == "\n")) {
      ties_.Text(blanks);
    } else {
      ties_.Separator(blanks, kEntity);
    }
    return end;
  }
  // Blanks, line breaks and tags of text, up to a word.
  std::string& untied = quick_.untied;
  std::string& tied = quick_.tied;
  untied.clear();
  tied.clear();
  bool gap = false;
  bool inGap = false;
  const auto addGap = [&](std::string_view bytes) {
    untied += bytes;
    if (!inGap) tied += kEntity;
    inGap = true;
    gap = true;
  };
  end = at;
  while (end < text.size() && end - at < kLongest) {
    const char c = text[end];
    if (IsGapByte(c) || IsBreak(c)) {
      std::size_t blanks = end;
      bool breaks = false;
      while (blanks < text.size() &&
             (IsGapByte(text[blanks]) || IsBreak(text[blanks]))) {
        breaks |= IsBreak(text[blanks]);
        ++blanks;
      }
      // Joined, blanks around a line break give the space that joins.
      addGap(!keep_ && breaks ? std::string_view(" ")
                              : text.substr(end, blanks - end));
      end = blanks;
      continue;
    }
    if (c != '<' || !markup) break;
    const std::size_t close = WholeTag(text, end);
    if (close == 0 || text[end + 1] == '!' || text[end + 1] == '?') return at;
    const std::string_view tag = text.substr(end, close - end);
    if (TagKindOf(tag) != kInline) return at;
    untied += tag;
    tied += tag;
    end = close;
  }
  if (end == text.size() || end - at >= kLongest ||
      !IsPlainWordByte(text[end], markup))
    return at;
  if (!gap) {
    untied += text[end];
    ties_.Aside(IsContinuation(text[end]) ? 'a' : text[end], untied);
    return end + 1;
  }
  if (untied == " " || (keep_ && untied == "\n")) {
    ties_.Text(untied);
  } else {
    ties_.Separator(untied, tied);
  }
  return end;
}

template <bool kMarkup>
std::size_t LineJoiner::TakeAfterWord(void* joiner, std::string_view text,
                                      std::size_t at) {
  return static_cast<LineJoiner*>(joiner)->AfterWord(text, at, kMarkup);
}

void LineJoiner::Content() {
  if (keep_) {
    started_ = true;
  } else if (!lineHasContent_) {
    // The space that joins two lines.
    if (started_) Gap(" ");
    lineHasContent_ = true;
    started_ = true;
  }
}

// The blanks held are within the line after all: a kept line gap as a
// whole; within a line, spaces and tabs are gaps and the other blanks
// characters of words.
void LineJoiner::CommitHeld() {
  if (held_.empty()) return;
  // Taken out first, as a word in it comes here again; its room is kept.
  std::swap(held_, committing_);
  if (heldBreak_) {
    heldBreak_ = false;
    Gap(committing_);
  } else {
    const std::string_view held = committing_;
    std::size_t from = 0;
    for (std::size_t at = 0; at < held.size(); ++at) {
      if (IsGapByte(held[at])) continue;
      if (at > from) Gap(held.substr(from, at - from));
      BeforeWord(held[at], held.substr(at, 1), false);
      from = at + 1;
    }
    if (held.size() > from) Gap(held.substr(from));
  }
  committing_.clear();
}

void LineJoiner::Blank(std::string_view blanks, std::string& out) {
  if (keep_ ? !started_ : !lineHasContent_) {
    // Before the first line, kept lines keep their blanks, joined ones lose
    // them, as at the start of every joined line.
    if (keep_) out += blanks;
    return;
  }
  if (spill_) {
    out += blanks;
    return;
  }
  held_ += blanks;
  CheckLength(out);
}

void LineJoiner::Break(char c, std::string& out) {
  if (!keep_) {
    held_.clear();
    lineHasContent_ = false;
    spill_ = false;
    return;
  }
  if (!started_ || spill_) {
    out += c;
    return;
  }
  held_ += c;
  heldBreak_ = true;
  CheckLength(out);
}

void LineJoiner::Word(std::string_view bytes) {
  BeforeWord(bytes[0], bytes.substr(0, 1), false);
  ties_.Text(bytes.substr(1));
}

// Takes the first byte of a word, visible, written as written: as it is,
// unless standing for it. What stands before the word goes first: a
// separator, or tags only, which are written with the byte.
void LineJoiner::BeforeWord(char visible, std::string_view written,
                            bool standing) {
  Content();
  CommitHeld();
  spill_ = false;
  if (stretch_.gap || stretch_.bound) {
    EmitStretch();
  } else if (!stretch_.untied.empty()) {
    // A byte that goes on a UTF-8 sequence does not go on one from before
    // the tags: it stands alone, as a character of a letter's kind.
    ties_.Aside(IsContinuation(visible) ? 'a' : visible,
                stretch_.untied + std::string(written));
    ClearStretch();
    return;
  }
  if (standing) {
    ties_.Aside(visible, written);
  } else {
    ties_.Text(written);
  }
}

// Keeps the room of the stretch's texts, which are short and many.
void LineJoiner::ClearStretch() {
  stretch_.untied.clear();
  stretch_.tied.clear();
  stretch_.gap = false;
  stretch_.bound = false;
  stretch_.inGap = false;
}

void LineJoiner::Gap(std::string_view bytes) {
  stretch_.untied += bytes;
  if (!stretch_.inGap) stretch_.tied += kEntity;
  stretch_.inGap = true;
  stretch_.gap = true;
}

// A no-break space, or a tag that the words and gaps run through.
void LineJoiner::Between(std::string_view bytes, bool tag, std::string& out) {
  Content();
  CommitHeld();
  if (spill_) {
    out += bytes;
    return;
  }
  stretch_.untied += bytes;
  stretch_.tied += bytes;
  if (!tag) {
    stretch_.bound = true;
    stretch_.inGap = false;
  }
  CheckLength(out);
}

void LineJoiner::CheckLength(std::string& out) {
  if (stretch_.untied.size() + held_.size() <= kLookAhead) return;
  EndRun(out);
  out += held_;
  held_.clear();
  heldBreak_ = false;
  spill_ = true;
}

void LineJoiner::EmitStretch() {
  if (stretch_.untied == " " || (keep_ && stretch_.untied == "\n")) {
    ties_.Text(stretch_.untied);
  } else if (stretch_.gap) {
    ties_.Separator(stretch_.untied, stretch_.tied);
  } else {
    ties_.Bound(stretch_.untied);
  }
  ClearStretch();
}

void LineJoiner::EndRun(std::string& out) {
  ties_.Close(out);
  out += stretch_.untied;
  ClearStretch();
}

void LineJoiner::Markup(std::string_view markup, std::string& out) {
  const RawElement* raw = RawElementOf(markup);
  if (raw != nullptr) {
    if (raw->word) {
      // Held until its content shows whether it is one character.
      element_.assign(markup);
      contentAt_ = markup.size();
      elementPart_ = ElementPart::kContent;
      mode_ = Mode::kWordElement;
    } else {
      Block(markup, out);
      mode_ = Mode::kRaw;
    }
    rawEndsRun_ = !raw->word;
    rawName_ = raw->name;
    rawNests_ = raw->nests;
    depth_ = 0;
    match_ = -1;
    rawClosing_ = false;
  } else if (markup[1] == '!' || markup[1] == '?' || EndsRun(markup)) {
    Block(markup, out);
  } else {
    Between(markup, true, out);
  }
}

void LineJoiner::Block(std::string_view markup, std::string& out) {
  Content();
  CommitHeld();
  spill_ = false;
  EndRun(out);
  out += markup;
  wall_ = true;
}

// Markup that stands as a word, written apart: the text to tie gets two
// bytes of a word that write nothing, before it and after it, and tags
// right before it are written with it.
void LineJoiner::WordOfMarkup(std::string_view markup, std::string& out) {
  Content();
  CommitHeld();
  spill_ = false;
  if (stretch_.gap || stretch_.bound) EmitStretch();
  ties_.Ghosts();
  EndRun(out);
  out += markup;
  ties_.Ghosts();
}

void LineJoiner::Reference(std::string_view bytes, char32_t code,
                           std::string& out) {
  if (code == 0xA0 || IsWhiteSpace(code)) return Between(bytes, false, out);
  const Visible visible = VisibleOf(code);
  BeforeWord(visible.bytes[0], bytes, true);
  AsideRest(ties_, visible);
}

// Reads a possible tag from at on; the tag is held in tag_ until its end
// shows whether it is markup.
std::size_t LineJoiner::ScanTag(std::string_view block, std::size_t at,
                                std::string& out) {
  // A tag that the limit of the text cut off mostly ends within the block.
  if (tagState_ == Tag::kOpen && at > 0) {
    if (const std::size_t end = WholeTag(block, at - 1); end != 0) {
      tag_.clear();
      mode_ = Mode::kText;
      Markup(block.substr(at - 1, end - at + 1), out);
      return end;
    }
  }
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
          mode_ = Mode::kText;
          Markup(tag_, out);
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
      mode_ = Mode::kText;
      Markup(tag_, out);
      return at + 1;
    }
    if (tag_.size() > kLookAhead) {
      TagIsText(out);
      return at + 1;
    }
  }
  return at;
}

// What was held as a possible tag is none. Past the look-ahead it stands as
// it is, a word of its own, so that a text with it converts again the same;
// short of it, the text ended first, and it is read again as text in which
// a '<' or '&' opens nothing, so that each byte is looked at a bounded
// number of times.
void LineJoiner::TagIsText(std::string& out) {
  const std::string text = std::move(tag_);
  tag_.clear();
  mode_ = Mode::kText;
  if (text.size() > kLookAhead) return WordOfMarkup(text, out);
  Text(text, 0, false, out);
}

// A possible reference, or the first byte of a no-break space, held until
// the bytes after it show what it is.
std::size_t LineJoiner::ScanReference(std::string_view block, std::size_t at,
                                      std::string& out) {
  if (reference_[0] == '\xC2') {
    mode_ = Mode::kText;
    reference_.clear();
    if (block[at] == '\xA0') {
      Between(kNoBreakSpace, false, out);
      return at + 1;
    }
    Word("\xC2");
    return at;
  }
  for (; at < block.size(); ++at) {
    reference_ += block[at];
    const detail::Reference reference = ReferenceAt(reference_);
    if (reference.kind == Reference::Kind::kMore) continue;
    mode_ = Mode::kText;
    if (reference.kind == Reference::Kind::kReference) {
      const std::string bytes = std::move(reference_);
      reference_.clear();
      Reference(bytes, reference.code, out);
      return at + 1;
    }
    // The byte that showed it is none is read again.
    reference_.pop_back();
    ReferenceIsText();
    return at;
  }
  return at;
}

// The bytes held as a possible reference are a word's: the '&' and the
// letters, digits and '#' after it.
void LineJoiner::ReferenceIsText() {
  const std::string text = std::move(reference_);
  reference_.clear();
  mode_ = Mode::kText;
  Word(text);
}

// The one character of a raw element held, a reference counting as one:
// neither white space nor a no-break space; none otherwise. A NUL is one.
std::optional<char32_t> OneCharacter(std::string_view content) {
  std::optional<char32_t> code;
  if (content.empty()) return code;
  if (content[0] == '&') {
    const detail::Reference reference = ReferenceAt(content);
    if (reference.kind == Reference::Kind::kReference &&
        reference.length == content.size())
      code = reference.code;
  }
  const Utf8Character character = Utf8CharacterAt(content);
  if (!code && character.length == content.size()) code = character.code;
  if (code && (*code == 0xA0 || IsWhiteSpace(*code))) code.reset();
  return code;
}

// A raw element that stands as a word is held from its start tag while it
// may be one of a single character: that character and at once its end tag,
// closing within the look-ahead. Such an element is a one-character word,
// written as it stands.
std::size_t LineJoiner::ScanWordElement(std::string_view block, std::size_t at,
                                        std::string& out) {
  for (; at < block.size(); ++at) {
    const char c = block[at];
    switch (elementPart_) {
      case ElementPart::kContent:
        if (c != '<') {
          element_ += c;
          if (element_.size() - contentAt_ > kLongestReference) {
            WordElementIsLonger(out);
            return at + 1;
          }
          continue;
        }
        if (!OneCharacter(std::string_view(element_).substr(contentAt_))) {
          WordElementIsLonger(out);
          return at;
        }
        elementPart_ = ElementPart::kEndName;
        endMatched_ = 0;
        element_ += c;
        continue;
      case ElementPart::kEndName:
        if (endMatched_ == 0 ? c == '/'
                             : endMatched_ <= rawName_.size() &&
                                   Lower(c) == rawName_[endMatched_ - 1]) {
          ++endMatched_;
          element_ += c;
          continue;
        }
        if (endMatched_ <= rawName_.size() || !IsNameEnd(c)) {
          WordElementIsLonger(out);
          return at;
        }
        elementPart_ = ElementPart::kEndTag;
        break;
      case ElementPart::kEndTag:
        break;
    }
    element_ += c;
    if (element_.size() - contentAt_ > kLookAhead) {
      WordElementIsLonger(out);
      return at + 1;
    }
    if (c == '>') {
      const std::size_t end = element_.find('<', contentAt_);
      const std::optional<char32_t> code = OneCharacter(
          std::string_view(element_).substr(contentAt_, end - contentAt_));
      mode_ = Mode::kText;
      // A character written as other bytes, as a reference is.
      Reference(element_, *code, out);
      element_.clear();
      return at + 1;
    }
  }
  return at;
}

void LineJoiner::WordElementIsLonger(std::string& out) {
  const std::string element = std::move(element_);
  element_.clear();
  WordOfMarkup(std::string_view(element).substr(0, contentAt_), out);
  mode_ = Mode::kRaw;
  ScanRaw(std::string_view(element).substr(contentAt_), 0, out);
}

// The content of a raw element and its end tag pass as they stand; only
// the tags of the element's own name are followed.
std::size_t LineJoiner::ScanRaw(std::string_view block, std::size_t at,
                                std::string& out) {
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
  out += block.substr(at, end - at);
  if (closed) {
    mode_ = Mode::kText;
    wall_ = rawEndsRun_;
  }
  return end;
}

}  // namespace lumvik::detail
