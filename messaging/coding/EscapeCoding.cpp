/*
 * Writes bytes as printable ASCII with backslash escapes and reads them back. The encoder decides
 * byte by byte, while the decoder is a three-state machine that carries an escape from one
 * character to the next. Malformed input is reported by exception, with the offending character
 * made readable by describeCharacter.
 */
#include "messaging/coding/EscapeCoding.h"

#include <stdexcept>

namespace zuz::com {

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

// Takes both letter cases, although the encoder writes upper case. Returns -1 for a character that
// is no hex digit.
int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::string describeCharacter(char c) {
    // The unsigned view matters: a plain char may be negative above 127, and its shifted value
    // would then index outside the digit table.
    const auto code = static_cast<unsigned char>(c);
    if (code >= 32 && code <= 126) return std::string("'") + c + "'";
    return std::string("[0x") + kHexDigits[code >> 4] + kHexDigits[code & 0x0F] + "]";
}

bool escapeContent(const std::vector<char>& in, std::vector<char>& out) {
    out.clear();
    // A lower bound: an escaped byte grows to two or four characters.
    out.reserve(in.size());
    for (const char c : in) {
        const auto code = static_cast<unsigned char>(c);
        if (code == '\n') {
            out.push_back('\\');
            out.push_back('n');
        } else if (code == '\r') {
            out.push_back('\\');
            out.push_back('r');
        } else if (c == '"' || c == '\'' || c == '\\') {
            out.push_back('\\');
            // Example for the hex branch below: byte 0xE9 gives high digit 14 and low digit 9,
            // written as \xE9. A space lies below '!' and becomes \x20.
            out.push_back(c);
        } else if (code < '!' || code > '~') {
            out.push_back('\\');
            out.push_back('x');
            out.push_back(kHexDigits[code >> 4]);
            out.push_back(kHexDigits[code & 0x0F]);
        } else {
            out.push_back(c);
        }
    }
    return true;
}

bool DecodeContentEscaped(const std::vector<char>& in, std::vector<char>& out) {
    enum class State { Plain, Escape, Hex };
    out.clear();
    out.reserve(in.size());
    State state = State::Plain;
    int firstDigit = -1;
    char firstDigitChar = 0;
    for (const char c : in) {
        const auto code = static_cast<unsigned char>(c);
        // Checked before the state is looked at, so a raw control or high byte is refused inside
        // an escape as well.
        if (code < 32 || code > 127) {
            throw std::runtime_error("DecodeContentEscaped:: illegal character " + describeCharacter(c) + " on input");
        }
        switch (state) {
        case State::Plain:
            if (c == '"' || c == '\'') {
                throw std::runtime_error(std::string("DecodeContentEscaped:: character ") + c +
                                         " is not introduced by backslash \\");
            }
            if (c == '\\') {
                state = State::Escape;
            } else {
                out.push_back(c);
            }
            break;
        case State::Escape:
            if (c == '"' || c == '\'' || c == '\\') {
                out.push_back(c);
                state = State::Plain;
            } else if (c == 'n') {
                out.push_back('\n');
                state = State::Plain;
            } else if (c == 'r') {
                out.push_back('\r');
                state = State::Plain;
            } else if (c == 'x') {
                // Marks that no digit has been read yet. Without the reset, a second \x escape
                // would take the first digit of the previous one as its own.
                firstDigit = -1;
                state = State::Hex;
            } else {
                throw std::runtime_error("DecodeContentEscaped:: invalid character " + describeCharacter(c) +
                                         " follows backslash \\");
            }
            break;
        case State::Hex: {
            const int value = hexValue(c);
            if (value < 0) {
                std::string text = "DecodeContentEscaped:: non hexadecimal character " + describeCharacter(c) + " after \\x";
                // Shows the digit already read, so the message quotes the escape as it stood in
                // the input.
                if (firstDigit >= 0) text += firstDigitChar;
                throw std::runtime_error(text);
            }
            if (firstDigit < 0) {
                firstDigit = value;
                firstDigitChar = c;
            } else {
                // For \x41 the first digit is 4 and the second 1: 4 << 4 | 1 is 0x41, the letter
                // A.
                out.push_back(static_cast<char>(firstDigit << 4 | value));
                state = State::Plain;
            }
            break;
        }
        }
    }
    return true;
}

}  // namespace zuz::com
