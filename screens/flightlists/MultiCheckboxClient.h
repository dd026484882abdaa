#pragma once

namespace Gui {

class MultiCheckboxController;

/// A control in a card that a group box sets and watches. Owners hold clients
/// by shared ownership and attach one with setController, then the controller's
/// addClient. An excluded client (filtered out of the list) takes no part.
class MultiCheckboxClient {
public:
    virtual ~MultiCheckboxClient() = default;

    virtual bool isChecked() const = 0;
    /// Runs the client's own action only with notify; always tells the controller.
    virtual void setChecked(bool checked, bool notify) = 0;

    void setExcluded(bool excluded);
    bool isExcluded() const { return mExcluded; }
    void notifyController();
    /// Not owned; none detaches.
    void setController(MultiCheckboxController* controller) { mController = controller; }

private:
    bool mExcluded = false;
    MultiCheckboxController* mController = nullptr;
};

}  // namespace Gui
