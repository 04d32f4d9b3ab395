#pragma once
// The default logger's messages (message text only) while a LogCapture lives; the logger it replaced
// comes back when it goes.
#include <spdlog/sinks/ostream_sink.h>
#include <spdlog/spdlog.h>

#include <memory>
#include <sstream>
#include <string>

namespace Process::Testing {

class LogCapture {
  public:
    LogCapture() : _previous(spdlog::default_logger()) {
        auto sink = std::make_shared<spdlog::sinks::ostream_sink_mt>(_stream);
        sink->set_pattern("%v");
        auto logger = std::make_shared<spdlog::logger>("capture", sink);
        logger->set_level(spdlog::level::trace);
        spdlog::set_default_logger(logger);
    }
    ~LogCapture() { spdlog::set_default_logger(_previous); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::string text() const { return _stream.str(); }

  private:
    std::ostringstream _stream;
    std::shared_ptr<spdlog::logger> _previous;
};

} // namespace Process::Testing
