#include "engine/core/authoring_error.h"

#include <utility>

namespace engine {

namespace {

std::string Message(const std::string& file, const std::string& entry, const std::string& problem) {
  return file + ": " + (entry.empty() ? "" : entry + ": ") + problem;
}

}  // namespace

AuthoringError::AuthoringError(std::string file, std::string entry, std::string problem)
    : std::runtime_error(Message(file, entry, problem)),
      file_(std::move(file)),
      entry_(std::move(entry)),
      problem_(std::move(problem)) {}

}  // namespace engine
