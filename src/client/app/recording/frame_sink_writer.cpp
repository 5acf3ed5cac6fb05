// The writer thread of a recording, where the platform has threads.
#include <pthread.h>

#include <string>
#include <string_view>
#include <thread>

#include "client/app/recording/frame_sink.h"

namespace tarvik {
namespace {

constexpr std::string_view WriterThreadName = "TarvikRecordWriter";
// The system keeps 15 characters of a thread's name.
constexpr std::size_t ThreadNameChars = 15;

}  // namespace

void FrameSink::StartWriter() {
    _thread = std::thread([this] { Run(); });
    const std::string name(WriterThreadName.substr(0, ThreadNameChars));
    pthread_setname_np(_thread.native_handle(), name.c_str());
}

}  // namespace tarvik
