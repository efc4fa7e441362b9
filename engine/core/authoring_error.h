#pragma once
// AuthoringError: the one error type for a fault in an authored file, so that every loader fails
// the same way and a caller can catch every such fault at once. Its message reads
// "<file>: <entry>: <problem>", or "<file>: <problem>" for a fault of the whole file.
//
// A loader throws it and logs nothing: the one that catches it says it, once (the game's runner
// ends the run with it), so one fault is one line of the log.
//
// JsonReader (json_reader.h) throws it for JSON files; a header that only says that it throws it
// includes this one, which pulls in no JSON library.

#include <stdexcept>
#include <string>

namespace engine {

// An entry of an authored file that cannot be used. what() is the whole one-line message.
class AuthoringError : public std::runtime_error {
 public:
  // `entry` is empty for a fault of the whole file.
  AuthoringError(std::string file, std::string entry, std::string problem);

  const std::string& File() const { return file_; }
  const std::string& Entry() const { return entry_; }
  const std::string& Problem() const { return problem_; }

 private:
  std::string file_;
  std::string entry_;
  std::string problem_;
};

}  // namespace engine
