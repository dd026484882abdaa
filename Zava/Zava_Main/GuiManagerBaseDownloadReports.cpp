#include "Zava/Zava_Main/GuiManagerBase.h"

// Weather download reports, briefing requests and issue reports. These operations are not carried out by this build yet.

void GuiManagerBase::OnEfbWxDownloadStart(const std::string& /*name*/, const std::string& /*text*/) {
    notBuiltYet(__func__);
}

void GuiManagerBase::OnEfbWxDownloadProgress(const std::string& /*name*/, const std::string& /*text*/) {
    notBuiltYet(__func__);
}

void GuiManagerBase::OnEfbWxDownloadError(const std::string& /*name*/, const std::string& /*text*/) {
    notBuiltYet(__func__);
}

void GuiManagerBase::OnEfbWxDownloadSuppress(const std::string& /*name*/, const std::string& /*text*/) {
    notBuiltYet(__func__);
}

void GuiManagerBase::DataDownloadingWillStart() {
    notBuiltYet(__func__);
}

void GuiManagerBase::DataDownloadingDidFinish() {
    notBuiltYet(__func__);
}

void GuiManagerBase::DataDownloadingProgress(float /*fraction*/) {
    notBuiltYet(__func__);
}

void GuiManagerBase::DataDownloadingError(const std::string& /*error*/) {
    notBuiltYet(__func__);
}

void GuiManagerBase::DataDownloadingSupress() {
    notBuiltYet(__func__);
}

void GuiManagerBase::RequestPdfBriefing(const zuz::com::UniqueFlight& /*flight*/) {
    notBuiltYet(__func__);
}

void GuiManagerBase::DeleteAllPreflightBriefings() {
    notBuiltYet(__func__);
}

void GuiManagerBase::SendReport(const std::string& /*archivePath*/) {
    notBuiltYet(__func__);
}
