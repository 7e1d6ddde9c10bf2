/*
 * Runs a whole text through its own tie writer; only Close fills the result.
 */
#include "conversion.h"
#include "detail/tie_writer.h"

namespace lumvik {

std::string InsertHardSpaces(std::string_view text) {
  detail::TieWriter ties;
  std::string result;
  ties.Text(text);
  ties.Close(result);
  return result;
}

}  // namespace lumvik
