// Where converted bytes go, under the name that messages give it.
#pragma once

#include <string>
#include <string_view>

namespace lumvik::filter {

class Output {
 public:
  explicit Output(std::string name) : name_(std::move(name)) {}
  Output(const Output&) = delete;
  Output& operator=(const Output&) = delete;
  virtual ~Output() = default;

  // Takes the next bytes; false on an error, which error() then holds.
  virtual bool Put(std::string_view bytes) = 0;

  const std::string& name() const { return name_; }
  int error() const { return error_; }

 protected:
  // Always false, for return Fail(errno).
  bool Fail(int error) {
    error_ = error;
    return false;
  }

 private:
  std::string name_;
  int error_ = 0;
};

// Bytes written as they come to an open descriptor: standard output.
class DescriptorOutput final : public Output {
 public:
  DescriptorOutput(int fd, std::string name)
      : Output(std::move(name)), fd_(fd) {}
  bool Put(std::string_view bytes) override;

 private:
  int fd_;
};

}  // namespace lumvik::filter
