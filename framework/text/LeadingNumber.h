#pragma once

#include <cstddef>
#include <string>

/// Whether a text begins with a number, read as std::stoi and std::stod read it: blanks in
/// front, a sign, and anything after the number ignored. Unlike those, nothing is thrown:
/// a file of bad records would spend most of its time unwinding one exception per record.
enum class LeadingNumber {
    Read,
    /// The text does not begin with a number (std::invalid_argument of the conversion).
    None,
    /// The number is beyond the type (std::out_of_range of the conversion).
    OutOfRange,
};

/// As std::stoi (base 10); `used`, when given, is set to the characters read.
LeadingNumber readLeadingInt(const std::string& text, int& value, std::size_t* used = nullptr);
/// As std::stod.
LeadingNumber readLeadingDouble(const std::string& text, double& value);
