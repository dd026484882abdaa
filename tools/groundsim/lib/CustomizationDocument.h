#pragma once

#include <string>

namespace groundsim {

/// The customization document the simulated ground service hands out: every
/// feature switch the program reads, nested by the dots of its key. Its
/// "dispatch.mode" makes the client a crew's ("pilot"), a dispatcher's
/// ("dispatcher") or neither ("none", the program's own default).
std::string customizationDocument(const std::string& dispatchMode = "none");

/// The hash the client sends with a features request, over a document's text:
/// a one-at-a-time hash of the bytes taken as signed, blanks, tabs, line ends
/// and backspaces skipped, as unsigned decimal text. Equal hashes mean the
/// client holds the current document and gets an empty reply.
std::string customizationDocumentHash(const std::string& text);

/// The address the features replies name in their "AdminEmailAddress" header.
const std::string& adminEmailAddress();

}  // namespace groundsim
