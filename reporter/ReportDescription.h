#pragma once

#include <string>

namespace fennick {

/// The report to hand to the mail client; every field is empty until set.
struct ReportDescription {
    /// Plain address, without a scheme.
    std::string mailAddress;
    std::string subject;
    std::string body;
    /// Full path of a file to attach; empty for none.
    std::string attachZip;
    /// Why no archive is attached where one was meant to be, naming where it could not be
    /// written; empty otherwise.
    std::string archiveNote{};
};

}  // namespace fennick
