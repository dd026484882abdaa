#include "platform/linux/ClosingSequence.h"

#include "Zava/Zava_Main/GuiManagerBase.h"
#include "platform/linux/IFramePresenter.h"
#include "platform/linux/IMainLoopApp.h"
#include "weather/download/WxDownloadSettings.h"

namespace kivplatform {

void runClosingSequence(GuiManagerBase& controller, IMainLoopApp& app, IFramePresenter& presenter) {
    controller.onClosing();
    if (WxDownloadSettings* settings = controller.getWxDownloadSettings()) {
        settings->save();
    }
    // Stopping takes a while: the notice must be on the screen meanwhile.
    if (presenter.hasGlContext()) {
        app.Draw();
        presenter.presentFrame();
    }
    app.stop();
}

}  // namespace kivplatform
