#pragma once

#include <cstdint>
#include <string>

/// Sample duration of a product in seconds: its table value, 450 for a listed
/// product without one, 0 for a product not in the table.
std::int64_t productSampleSeconds(const std::string& productName);
/// The name contains one of the text-product words (case-sensitive).
bool isTextProductName(const std::string& productName);
/// The name contains one of the observation-product words (case-sensitive).
bool isObservationProductName(const std::string& productName);
