#pragma once

#include <cstddef>
#include <string>

namespace zuz {

/// The symmetric cipher of the customization file and the default data. It keeps
/// the file from being edited casually; it is obfuscation, not protection: the
/// default key ships with the program.
///
/// A key text of two or more characters, repeated, fills the key block; a shorter
/// one leaves the built-in block, so files written before a key was configured
/// still read.
class CustomizationCipher {
public:
    /// The bytes of text, its terminating zero and zero padding to the cipher's block.
    static std::string encrypt(const std::string& text, const std::string& key);
    /// How many bytes encrypt gives for a text of textBytes.
    static std::size_t encryptedSize(std::size_t textBytes);
    /// The text up to the first zero byte of the plain bytes; empty when the cipher fails.
    static std::string decrypt(const std::string& bytes, const std::string& key);
};

}  // namespace zuz
