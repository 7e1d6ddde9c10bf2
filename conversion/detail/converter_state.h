/*
 * Groups two conversion flags and a text as plain data.
 */
#pragma once

#include <string>

namespace lumvik::detail {

struct ConverterState {
  bool markup = true;
  bool keepLines = false;
  std::string text;
};

}  // namespace lumvik::detail
