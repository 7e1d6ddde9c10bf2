/*
 * Forwards the public conversion calls to one LineJoiner, which holds all the state between
 * blocks. ConvertText takes the same path with a single block, so its Finish is as necessary as
 * after many.
 */
#include "conversion.h"
#include "detail/line_joiner.h"

namespace lumvik {

Converter::Converter(const Options& options)
    : options_(options),
      joiner_(std::make_unique<detail::LineJoiner>(
          options.markup, options.lineBreaks == LineBreaks::kKeep)) {}

// Defined here, where LineJoiner is a complete type, because the unique_ptr must be able to delete
// it.
Converter::~Converter() = default;

void Converter::Feed(std::string_view block, std::string& out) {
  joiner_->Feed(block, out);
}

void Converter::Finish(std::string& out) { joiner_->Finish(out); }

bool Converter::InJoinedText() const { return joiner_->InJoinedText(); }

bool Converter::InKeptText() const { return joiner_->InKeptText(); }

bool Converter::InRawElement() const { return joiner_->InRawElement(); }

std::string ConvertText(std::string_view text, const Options& options) {
  Converter converter(options);
  std::string out;
  converter.Feed(text, out);
  converter.Finish(out);
  return out;
}

}  // namespace lumvik
