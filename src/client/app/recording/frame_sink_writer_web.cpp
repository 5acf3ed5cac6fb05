// The browser has no threads, so a recording never gets a writer there: the recorder does not start on the web.
#include <stdexcept>

#include "client/app/recording/frame_sink.h"

namespace tarvik {

void FrameSink::StartWriter() {
    throw std::runtime_error("recording is not available in the browser");
}

}  // namespace tarvik
