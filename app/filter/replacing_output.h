// The converted text of a file edited in place. It is compared with the
// file as it comes, and only from the first difference on written to a new
// file beside it, which starts with the bytes that were the same: a file
// that stays as it is needs neither a new file nor free space.
#pragma once

#include <cstdint>
#include <string>

#include "output.h"
#include "temporary_file.h"

namespace lumvik::filter {

class ReplacingOutput final : public Output {
 public:
  // The file is open as original, in folder (which ends in '/'); name is
  // what messages call it.
  ReplacingOutput(int original, std::string folder, std::string name);

  bool Put(std::string_view bytes) override;
  // After the last byte: a file longer than its text has changed too.
  // False on an error.
  bool End();

  // Whether the text differs from the file; the new file then holds it.
  bool changed() const { return replacement_.created(); }
  TemporaryFile& replacement() { return replacement_; }

 private:
  // How many of bytes the file holds next.
  bool CountSame(std::string_view bytes, std::size_t& same);
  // Creates the new file with the bytes that were the same.
  bool Diverge();

  const int original_;
  const std::string folder_;
  std::uint64_t same_ = 0;
  std::string buffer_;
  TemporaryFile replacement_;
};

}  // namespace lumvik::filter
