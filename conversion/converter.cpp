/*
 * Puts the handling of a byte-order mark in front of the line joiner, which does the conversion
 * itself. Feed holds back opening bytes that match the mark, even across calls, until they prove
 * to be one or not; later blocks go straight to the joiner. Finish comes after the last Feed and
 * hands over what is still held.
 */
#include "conversion.h"
#include "detail/line_joiner.h"

namespace lumvik {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

}  // namespace

Converter::Converter(const Options& options)
    : options_(options),
      joiner_(std::make_unique<detail::LineJoiner>(
          options.markup, options.lineBreaks == LineBreaks::kKeep)) {}

Converter::~Converter() = default;

void Converter::Feed(std::string_view block, std::string& out) {
  if (!started_) block = PassByteOrderMark(block, out);
  if (!block.empty()) joiner_->Feed(block, out);
}

void Converter::Finish(std::string& out) {
  // A text that ends inside a possible mark, such as EF BB alone, gives those bytes to the joiner
  // as ordinary text.
  if (!started_) joiner_->Feed(kByteOrderMark.substr(0, markHeld_), out);
  joiner_->Finish(out);
}

bool Converter::InJoinedText() const {
  // While bytes are held, the joiner has not seen them, so its answer would be about an earlier
  // point.
  return markHeld_ == 0 && joiner_->InJoinedText();
}

bool Converter::InKeptText() const {
  return markHeld_ == 0 && joiner_->InKeptText();
}

std::string_view Converter::PassByteOrderMark(std::string_view block,
                                              std::string& out) {
  while (markHeld_ < kByteOrderMark.size() && !block.empty() &&
         block.front() == kByteOrderMark[markHeld_]) {
    ++markHeld_;
    block.remove_prefix(1);
  }
  if (markHeld_ == kByteOrderMark.size()) {
    out += kByteOrderMark;
    markHeld_ = 0;
    started_ = true;
  } else if (!block.empty()) {
    // Not a mark: the bytes held are the text's own.
    joiner_->Feed(kByteOrderMark.substr(0, markHeld_), out);
    markHeld_ = 0;
    started_ = true;
  }
  return block;
}

bool Converter::InRawElement() const { return joiner_->InRawElement(); }

std::string ConvertText(std::string_view text, const Options& options) {
  Converter converter(options);
  std::string out;
  converter.Feed(text, out);
  converter.Finish(out);
  return out;
}

}  // namespace lumvik
