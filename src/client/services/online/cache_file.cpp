/*
 * Loads, replaces and removes whole files, reporting stdio and filesystem failures as
 * CacheFileError. Replace has WriteWhole fill the temporary file and renames it only when that is
 * complete. Replace and Delete call Folders::FileCommitted last, after the change has succeeded.
 * Nothing here locks, and writers of one path share one temporary name, so they must not overlap.
 */
#include "client/services/online/cache_file.h"

#include <cerrno>
#include <cstdio>
#include <memory>

#include "host/system/folders.h"

namespace tarvik::CacheFile {

namespace {

struct FileCloser {
    // The result of closing is dropped here, so WriteWhole closes the file itself on success.
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

[[noreturn]] void Fail(const char* what, const std::filesystem::path& path, int error) {
    // A stdio call may fail without setting errno, and code 0 would read as success; EIO stands
    // in. Callers clear errno first so that no stale value is reported.
    throw CacheFileError(what, path, std::error_code(error != 0 ? error : EIO, std::generic_category()));
}

[[noreturn]] void Fail(const char* what, const std::filesystem::path& path, std::error_code code) {
    throw CacheFileError(what, path, code);
}

void WriteWhole(const std::filesystem::path& path, std::span<const uint8_t> bytes) {
    errno = 0;
    FileHandle file(std::fopen(path.c_str(), "wb"));
    if (file == nullptr) {
        Fail("cannot create the file", path, errno);
    }
    errno = 0;
    // Empty input skips the write, as its data pointer may be null, and leaves an empty file.
    if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), file.get()) != bytes.size()) {
        Fail("cannot write the file", path, errno);
    }
    // A full disk often shows only when the buffered bytes go out.
    errno = 0;
    if (std::fflush(file.get()) != 0) {
        Fail("cannot write the file", path, errno);
    }
    errno = 0;
    // Ownership is released before closing, so a failed close is not followed by a second one.
    if (std::fclose(file.release()) != 0) {
        Fail("cannot write the file", path, errno);
    }
}

}  // namespace

std::filesystem::path TemporaryOf(const std::filesystem::path& path) {
    std::filesystem::path temporary = path;
    // Appended to the full name ("a.bin" gives "a.bin.tmp"), which keeps both files in one folder
    // for the rename.
    temporary += ".tmp";
    return temporary;
}

std::optional<std::vector<uint8_t>> Read(const std::filesystem::path& path) {
    std::error_code code;
    const bool exists = std::filesystem::exists(path, code);
    if (code) {
        Fail("cannot look for the file", path, code);
    }
    if (!exists) {
        return std::nullopt;
    }
    errno = 0;
    FileHandle file(std::fopen(path.c_str(), "rb"));
    if (file == nullptr) {
        Fail("cannot open the file", path, errno);
    }
    std::vector<uint8_t> bytes;
    uint8_t buffer[64 * 1024];
    for (;;) {
        const size_t read = std::fread(buffer, 1, sizeof buffer, file.get());
        bytes.insert(bytes.end(), buffer, buffer + read);
        // A short read means end or error, told apart by ferror below. A file of exactly 64 KiB
        // takes a second read that returns 0.
        if (read < sizeof buffer) {
            break;
        }
    }
    if (std::ferror(file.get()) != 0) {
        Fail("cannot read the file", path, EIO);
    }
    return bytes;
}

void Replace(const std::filesystem::path& path, std::span<const uint8_t> bytes) {
    std::error_code code;
    std::filesystem::create_directories(path.parent_path(), code);
    if (code) {
        Fail("cannot create the folder", path.parent_path(), code);
    }
    const std::filesystem::path temporary = TemporaryOf(path);
    try {
        WriteWhole(temporary, bytes);
        // The move replaces the old file in one step, so there is no moment without a cache file.
        std::filesystem::rename(temporary, path, code);
        if (code) {
            Fail("cannot move the file into place", path, code);
        }
        Folders::FileCommitted(path);
    } catch (const CacheFileError&) {
        // A failed clean-up goes into its own code, so the caller still gets the original error.
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
        throw;
    }
}

void Delete(const std::filesystem::path& path) {
    std::error_code code;
    // A file that does not exist is no error; the commit call below still runs.
    std::filesystem::remove(path, code);
    if (code) {
        Fail("cannot delete the file", path, code);
    }
    Folders::FileCommitted(path);
}

}  // namespace tarvik::CacheFile
