/*
 * Converts customization text to cipher bytes and back with AES-256 in counter mode from OpenSSL.
 * Both public directions go through run, which turns the key text into a key block and makes one
 * pass over the input. Padding is added before encrypting and cut off again after decrypting, so
 * the two sides have to agree on the terminating zero. Calls share nothing but constants.
 */
#include "services/customization/CustomizationCipher.h"

#include <openssl/evp.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <vector>

namespace zuz {

namespace {

constexpr std::size_t kKeyBlockSize = 64;

// 32 bytes of key material, then zeros.
constexpr std::array<unsigned char, kKeyBlockSize> kDefaultKeyBlock = {
    0x4b, 0x69, 0x76, 0x2d, 0x9e, 0x37, 0x79, 0xb9, 0x7f, 0x4a, 0x7c, 0x15, 0xf3, 0x9c, 0xc0, 0x60,
    0x5c, 0xed, 0xc8, 0x34, 0x10, 0x82, 0x27, 0x6b, 0xf3, 0xa2, 0x72, 0x71, 0xc8, 0x5e, 0x2d, 0x31};

// Both directions start from this vector; with a changed byte, files already stored no longer
// decrypt.
constexpr std::array<unsigned char, 16> kInitialisationVector = {
    0x1f, 0x83, 0xd9, 0xab, 0xfb, 0x41, 0xbd, 0x6b, 0x5b, 0xe0, 0xcd, 0x19, 0x13, 0x7e, 0x21, 0x79};

// A stream mode: one update call turns any length into the same length, both ways.
const EVP_CIPHER* cipher() {
    static const EVP_CIPHER* const instance = EVP_aes_256_ctr();
    return instance;
}

// Key "abc" gives abcabc... up to index 62 and a zero at index 63. AES-256 takes its key from the
// first 32 bytes.
std::array<unsigned char, kKeyBlockSize> keyBlock(const std::string& key) {
    std::array<unsigned char, kKeyBlockSize> block = kDefaultKeyBlock;
    if (key.size() > 1) {
        for (std::size_t i = 0; i + 1 < kKeyBlockSize; ++i) {
            block[i] = static_cast<unsigned char>(key[i % key.size()]);
        }
        block[kKeyBlockSize - 1] = 0;
    }
    return block;
}

using ContextPtr = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

bool run(bool encrypting, const std::string& key, const std::vector<unsigned char>& in,
         std::vector<unsigned char>& out) {
    ContextPtr context(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    if (!context) {
        return false;
    }
    const auto block = keyBlock(key);
    if (EVP_CipherInit_ex(context.get(), cipher(), nullptr, block.data(), kInitialisationVector.data(),
                          encrypting ? 1 : 0) != 1) {
        return false;
    }
    // OpenSSL may write up to a block more than it is given, so the buffer has that much room; the
    // resize below trims it.
    out.assign(in.size() + static_cast<std::size_t>(EVP_CIPHER_block_size(cipher())), 0);
    int written = 0;
    if (EVP_CipherUpdate(context.get(), out.data(), &written, in.data(), static_cast<int>(in.size())) != 1) {
        return false;
    }
    out.resize(static_cast<std::size_t>(written));
    return true;
}

}  // namespace

std::size_t CustomizationCipher::encryptedSize(std::size_t textBytes) {
    const std::size_t blockSize = static_cast<std::size_t>(EVP_CIPHER_block_size(cipher()));
    // A stream cipher reports a block size of 1, so a text of 10 bytes gives n = 11 and a result
    // of 12.
    const std::size_t n = textBytes + 1;
    return n + (blockSize - n % blockSize);
}

std::string CustomizationCipher::encrypt(const std::string& text, const std::string& key) {
    // The zero-filled buffer supplies terminator and padding; only the text is copied in.
    std::vector<unsigned char> in(encryptedSize(text.size()), 0);
    std::memcpy(in.data(), text.data(), text.size());
    std::vector<unsigned char> out;
    if (!run(true, key, in, out)) {
        return std::string();
    }
    return std::string(out.begin(), out.end());
}

std::string CustomizationCipher::decrypt(const std::string& bytes, const std::string& key) {
    const std::vector<unsigned char> in(bytes.begin(), bytes.end());
    std::vector<unsigned char> out;
    if (!run(false, key, in, out)) {
        return std::string();
    }
    // Cuts off what encrypt appended; output without a zero byte is returned whole.
    const auto end = std::find(out.begin(), out.end(), 0);
    return std::string(out.begin(), end);
}

}  // namespace zuz
