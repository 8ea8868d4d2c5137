#pragma once
// The print job text that pages send: a JSON object whose "prtLines" array
// holds the receipt lines, each an object with "Data" and optional
// "OptionX2". Job texts come from web pages, so the reader bounds their
// size and nesting and rejects text that is not UTF-8.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "json.h"

namespace kx {

inline constexpr std::size_t kMaxJobTextBytes = 1 << 20;  // a long receipt is a few kB
inline constexpr unsigned kMaxJobNesting = 64;

struct JobLine {
  std::string_view data;   // the text printed, before the line feed
  bool has_style = false;  // "OptionX2" present
  std::string_view style;  // its text
};

// Whether `object` has a member named exactly `name`.
bool JsonHasKey(const rapidjson::Value& object, std::string_view name);

class JobText {
 public:
  // Reads a job text. False when it is not a JSON object with a "prtLines"
  // array, or breaks the bounds above.
  bool Parse(std::string_view prt_json);
  // The lines to print, in order; elements that are not objects are left
  // out. Valid until the next Parse.
  const std::vector<JobLine>& Lines() const { return lines_; }

 private:
  // The document's memory starts in a buffer of its own, reused from one
  // job to the next; a larger job takes more from the heap.
  char pool_buffer_[16 * 1024];
  rapidjson::MemoryPoolAllocator<> pool_{pool_buffer_, sizeof pool_buffer_};
  rapidjson::Document document_{&pool_};
  rapidjson::Reader reader_;
  std::string text_;  // the job text, parsed in place
  std::vector<JobLine> lines_;
};

}  // namespace kx
