/*
 * Writes a file through C stdio and then forces it to the device with fsync, keeping the first
 * error so that one exception can report it once the stream is closed.
 */
#include "client/services/archive/durable_file.h"

#include <cerrno>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

namespace tarvik::DurableFile {
namespace {

std::string ErrnoText(int error) {
    return std::error_code(error != 0 ? error : EIO, std::generic_category()).message();
}

}  // namespace

void Write(const std::filesystem::path& path, std::string_view bytes) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        throw std::runtime_error(ErrnoText(errno));
    }
    int failure = 0;
    // Later steps still run after a failure, so the stream gets closed either way; EIO stands in
    // when errno is 0.
    auto step = [&failure](bool ok) {
        if (!ok && failure == 0) {
            failure = errno != 0 ? errno : EIO;
        }
    };
    errno = 0;
    step(std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size());
    step(std::fflush(file) == 0);
    // fsync sees only what the kernel holds, so it must follow fflush, which empties the stdio
    // buffer.
    step(::fsync(::fileno(file)) == 0);
    step(std::fclose(file) == 0);
    if (failure != 0) {
        throw std::runtime_error(ErrnoText(failure));
    }
}

void SyncFolder(const std::filesystem::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

}  // namespace tarvik::DurableFile
