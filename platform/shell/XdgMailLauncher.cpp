#include "platform/shell/XdgMailLauncher.h"

#include "platform/shell/ProcessLauncher.h"

#include <filesystem>
#include <system_error>

namespace shell {

std::vector<std::string> XdgMailLauncher::composeArguments(const MailDraft& draft) {
    // "--utf8" must come first: it applies to the options after it.
    std::vector<std::string> args = {"xdg-email", "--utf8"};
    // xdg-email refuses an option with an empty text, so an empty field is left out.
    if (!draft.subject.empty()) {
        args.insert(args.end(), {"--subject", draft.subject});
    }
    if (!draft.body.empty()) {
        args.insert(args.end(), {"--body", draft.body});
    }
    std::error_code ec;
    if (!draft.attachment.empty() && std::filesystem::is_regular_file(draft.attachment, ec)) {
        args.insert(args.end(), {"--attach", draft.attachment});
    }
    if (!draft.address.empty()) {
        args.push_back(draft.address);
    }
    return args;
}

bool XdgMailLauncher::composeMail(const MailDraft& draft) {
    return ProcessLauncher::run(composeArguments(draft)) == 0;
}

bool XdgMailLauncher::openLink(const std::string& link) {
    return ProcessLauncher::run({"xdg-open", link}) == 0;
}

}  // namespace shell
