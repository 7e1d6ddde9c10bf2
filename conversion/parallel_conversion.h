// The conversion of a long file on several threads, for the filter.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

#include "conversion.h"

namespace lumvik {

// Reads up to size bytes at offset into buffer: how many, fewer only at the
// end; -1 on an error, with errno set.
using ReadAt = std::function<std::int64_t(char* buffer, std::size_t size,
                                          std::uint64_t offset)>;
// Takes the converted bytes in order; false on an error.
using WriteOut = std::function<bool(std::string_view bytes)>;

enum class PartsEnd { kDone, kReadError, kWriteError };

// Goes on with converter over the size bytes that read gives from offset 0
// on, and writes what it gives. The bytes are cut into parts of about
// partSize, which threads convert side by side, each with a converter of its
// own started afresh. A part starts just after a line feed between two words
// that cannot be one character, so that the space joining them is never
// tied. It is taken when the text before it ends in text (Converter::
// InJoinedText), where a conversion started afresh at a word goes on as the
// whole would; otherwise its bytes are converted again, in order. So the
// output equals that of converter fed the same bytes. Afterwards converter
// holds the state after the bytes read (it may be another object); a file
// that turns out shorter than size ends the bytes early.
PartsEnd ConvertInParts(std::unique_ptr<Converter>& converter,
                        const Options& options, std::uint64_t size,
                        const ReadAt& read, const WriteOut& write,
                        unsigned threads, std::size_t partSize);

}  // namespace lumvik
