/*
 * Builds the subject line of an issue report and looks up the support address anew at each call,
 * so nothing here is kept between calls.
 */
#include "Zava/Zava_Main/IssueReportTexts.h"

#include "framework/config/IConfigManager.h"
#include "framework/config/ZavaXMLConfigManager.h"

std::string getSupportEmail(const zuz::IConfigManager& config) {
    std::string address;
    if (!config.getString("SupportEmail", address, "Internet")) {
        return {};
    }
    return address;
}

std::string getSupportEmail() {
    return getSupportEmail(*getAppConfigManager());
}

std::string makeIssueSubject(const std::optional<std::string>& userName) {
    return "Kiv feedback from user: " + userName.value_or("None");
}
