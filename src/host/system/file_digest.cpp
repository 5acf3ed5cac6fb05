/*
 * Streams a file through OpenSSL's SHA-256 one piece at a time. The file and the digest context
 * belong to unique_ptrs, so each throw on the way releases both. The state is local to the call,
 * which lets threads hash at the same time.
 */
#include "host/system/file_digest.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <system_error>

#include <openssl/evp.h>

namespace tarvik::FileDigest {

namespace {

constexpr std::size_t PieceBytes = 65536;

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

struct DigestFree {
    void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};

}  // namespace

std::vector<std::uint8_t> Sha256(const std::string& path) {
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
    if (!file) {
        throw std::filesystem::filesystem_error("cannot open", path, std::error_code(errno, std::generic_category()));
    }
    std::unique_ptr<EVP_MD_CTX, DigestFree> context(EVP_MD_CTX_new());
    if (!context || EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr) != 1) {
        throw std::runtime_error("SHA-256 is not available");
    }
    std::vector<unsigned char> piece(PieceBytes);
    while (true) {
        const std::size_t got = std::fread(piece.data(), 1, piece.size(), file.get());
        if (got > 0 && EVP_DigestUpdate(context.get(), piece.data(), got) != 1) {
            throw std::runtime_error("SHA-256 failed");
        }
        // A short read means the end or an error, and only ferror tells which. A file of 70,000
        // bytes reads 65,536 and then 4,464; one of exactly 65,536 needs a second read of 0.
        if (got < piece.size()) {
            if (std::ferror(file.get())) {
                throw std::filesystem::filesystem_error("cannot read", path,
                                                        std::error_code(errno, std::generic_category()));
            }
            break;
        }
    }
    // Sized for OpenSSL's longest digest, then cut to the length actually written, 32 bytes here.
    std::vector<std::uint8_t> digest(EVP_MAX_MD_SIZE);
    unsigned int length = 0;
    if (EVP_DigestFinal_ex(context.get(), digest.data(), &length) != 1) {
        throw std::runtime_error("SHA-256 failed");
    }
    digest.resize(length);
    return digest;
}

}  // namespace tarvik::FileDigest
