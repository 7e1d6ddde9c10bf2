// The conversion of inputs read one after the other into one output, in
// blocks, and a long input in parts on several threads.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "conversion.h"
#include "output.h"

namespace lumvik::filter {

// How an input's conversion ended; every failure is named on standard
// error.
enum class InputEnd {
  kDone,
  // The input could not be read to its end or is no UTF-8 text; what was
  // read of it is converted, and the next input may follow.
  kFailed,
  // The output failed, or memory ran out: nothing more can be converted.
  kStopped,
};

class StreamConversion {
 public:
  StreamConversion(const Options& options, Output& output);

  // Converts what is left of the input open as fd, which messages call
  // name. Joined, each input ends a line.
  InputEnd Add(int fd, const std::string& name);
  // After the last input; false when the output failed.
  bool Finish();

 private:
  InputEnd Read(int fd, const std::string& name);
  // How many bytes of the input are read in blocks before the rest goes in
  // parts; never, as the largest value.
  std::uint64_t InPartsAfter(int fd) const;
  InputEnd ReadInParts(int fd, const std::string& name);
  // Converts the bytes, and hands the output on when a block has gathered;
  // false when the output failed.
  bool Feed(std::string_view bytes);
  bool Flush();
  InputEnd Stop();

  Output& output_;
  const bool join_;
  const unsigned threads_;
  std::unique_ptr<Converter> converter_;
  std::string block_;
  std::string out_;
  // Whether any text came out: joined, the output then ends a line.
  bool wrote_ = false;
};

}  // namespace lumvik::filter
