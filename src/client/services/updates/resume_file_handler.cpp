/*
 * Writes a response body to a partial file, choosing between appending and starting over by the
 * response status. The choice falls on the first non-empty chunk, so the status callback must give
 * the final status by then. Close flushes what is buffered and may record an error of its own, so
 * the write error is conclusive only after it.
 */
#include "client/services/updates/resume_file_handler.h"

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace tarvik {

namespace {

constexpr std::int64_t PartialContent = 206;

std::string ErrorText(const std::string& what, const std::string& path, int error) {
    return what + " " + path + ": " + std::strerror(error);
}

}  // namespace

ResumeFileHandler::ResumeFileHandler(std::string path, std::function<std::int64_t()> status)
    : _path(std::move(path)), _status(std::move(status)), _buffer(BufferBytes) {}

ResumeFileHandler::~ResumeFileHandler() {
    Close();
}

void ResumeFileHandler::SetError(std::string message) {
    // The first error wins, so a failing close cannot hide the write error that came before it.
    if (!_writeError) {
        _writeError = std::move(message);
    }
}

void ResumeFileHandler::Decide() {
    _decided = true;
    const std::int64_t status = _status ? _status() : 0;
    // Outside 2xx nothing is opened: ReceiveData then accepts the body and drops it, which keeps
    // an error page out of the partial file.
    if (status < 200 || status > 299) {
        return;
    }
    // A 206 continues the file; any other 2xx carries the whole body, so "wb" empties the file
    // first.
    _restarted = status != PartialContent;
    errno = 0;
    _file = std::fopen(_path.c_str(), _restarted ? "wb" : "ab");
    if (_file == nullptr) {
        SetError(ErrorText("cannot open", _path, errno != 0 ? errno : EIO));
        return;
    }
    // Must come before the first write. The stream uses this member's memory until it is closed,
    // which the destructor does before the members go.
    std::setvbuf(_file, _buffer.data(), _IOFBF, _buffer.size());
    _opened = true;
    if (!_restarted) {
        std::error_code error;
        // Measured before anything is appended, as the length Discard goes back to.
        const std::uintmax_t length = std::filesystem::file_size(_path, error);
        _startLength = error ? 0 : static_cast<std::int64_t>(length);
    }
    _write = true;
}

bool ResumeFileHandler::ReceiveData(std::span<const std::uint8_t> data) {
    if (data.empty()) {
        return true;
    }
    if (!_decided) {
        Decide();
    }
    // A file that could not be opened takes nothing: the transfer stops rather than run on into nowhere.
    if (_writeError) {
        return false;
    }
    if (!_write || _file == nullptr) {
        return true;
    }
    errno = 0;
    const std::size_t put = std::fwrite(data.data(), 1, data.size(), _file);
    if (put != data.size()) {
        SetError(ErrorText("cannot write", _path, errno != 0 ? errno : EIO));
        _write = false;
        return false;
    }
    _written += static_cast<std::int64_t>(put);
    return true;
}

void ResumeFileHandler::CompleteContent() {
    Close();
}

void ResumeFileHandler::Close() {
    _write = false;
    if (_file == nullptr) {
        return;
    }
    errno = 0;
    // Buffered bytes may meet a full disk only here, after fwrite had accepted them.
    const bool flushed = std::fflush(_file) == 0;
    const int flushError = errno;
    errno = 0;
    const bool closed = std::fclose(_file) == 0;
    const int closeError = errno;
    _file = nullptr;
    if (!flushed) {
        SetError(ErrorText("cannot write", _path, flushError != 0 ? flushError : EIO));
    } else if (!closed) {
        SetError(ErrorText("cannot close", _path, closeError != 0 ? closeError : EIO));
    }
}

void ResumeFileHandler::Discard() {
    Close();
    if (!_opened) {
        return;
    }
    _opened = false;
    if (_restarted) {
        std::filesystem::remove(_path);
    } else {
        // Drops only what this answer appended: a part of 4000 bytes that grew to 5500 is cut back
        // to 4000.
        std::filesystem::resize_file(_path, static_cast<std::uintmax_t>(_startLength));
    }
}

}  // namespace tarvik
