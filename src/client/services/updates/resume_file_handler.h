#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace tarvik {

/// Streams a download's body into its partial file: appended for a 206, the file rewritten for any other 2xx, and
/// nothing written for an error status. The first file error is kept and stops the transfer. Main thread.
class ResumeFileHandler {
public:
    static constexpr std::size_t BufferBytes = 65536;

    /// `status` gives the response status of the request it serves, read on the first chunk.
    ResumeFileHandler(std::string path, std::function<std::int64_t()> status);
    ~ResumeFileHandler();
    ResumeFileHandler(const ResumeFileHandler&) = delete;
    ResumeFileHandler& operator=(const ResumeFileHandler&) = delete;

    /// One chunk; false aborts the transfer (after a file error).
    bool ReceiveData(std::span<const std::uint8_t> data);
    /// Looks at the status and opens the file; runs on the first chunk.
    void Decide();
    /// The body has ended: closes the file.
    void CompleteContent();
    /// Flushes and closes the file; an error there is kept unless an earlier one is.
    void Close();
    /// Closes the file and takes back what this response wrote: a rewritten file is removed, an appended one cut
    /// back to the length it had before (what earlier runs wrote stays for a resume). Throws filesystem_error when
    /// the file cannot be removed or cut.
    void Discard();

    /// Bytes written from this response.
    [[nodiscard]] std::int64_t Written() const { return _written; }
    /// This response replaces the file (a 2xx other than 206).
    [[nodiscard]] bool Restarted() const { return _restarted; }
    [[nodiscard]] const std::optional<std::string>& WriteError() const { return _writeError; }

private:
    void SetError(std::string message);

    std::string _path;
    std::function<std::int64_t()> _status;
    std::FILE* _file = nullptr;
    std::vector<char> _buffer;
    bool _decided = false;
    bool _write = false;
    std::int64_t _written = 0;
    bool _restarted = false;
    /// The file was opened for this response (and not yet discarded).
    bool _opened = false;
    /// The file's length when it was opened for appending.
    std::int64_t _startLength = 0;
    std::optional<std::string> _writeError;
};

}  // namespace tarvik
