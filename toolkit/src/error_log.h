// The toolkit's error log: entries on standard error, each a line with date, time and the
// message, a cause line when there is a cause, and a line with the reporting source location.
#pragma once

#include <functional>
#include <source_location>
#include <string_view>

namespace sprig {

void logError(std::string_view message, std::string_view cause = {},
              std::source_location where = std::source_location::current());

// Tests capture entries: the sink gets each complete entry (all its lines). An empty function
// restores standard error.
using ErrorSink = std::function<void(std::string_view entry)>;
void setErrorSink(ErrorSink sink);

}  // namespace sprig
